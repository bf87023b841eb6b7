#include "Instance.h"

#include <lv2/atom/atom.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <cstring>

namespace
{
    constexpr std::uint32_t atomBytes = 16384;   // above the plug-in's rsz:minimumSize

    enum Port : std::uint32_t { audioIn0, audioIn1, audioOut0, audioOut1, atomInPort, atomOutPort,
                                latencyPort, freeWheelingPort, enabledPort };
}

Instance::Instance (const LV2_Descriptor& d, const std::string& bundlePath, double sampleRate,
                    UridMap& map, const HostFeatures& hostFeatures, std::string& error)
    : descriptor (d), urids (map), features (hostFeatures), writer (map),
      atomIn (atomBytes / 8), atomOut (atomBytes / 8)
{
    for (auto& buffer : audio)
        buffer.assign (maxBlock, 0.0f);

    handle = descriptor.instantiate (&descriptor, sampleRate, bundlePath.c_str(), features.get());
    if (handle == nullptr)
    {
        error = "the plug-in refused to instantiate";
        return;
    }

    for (std::uint32_t port = audioIn0; port <= audioOut1; ++port)
        descriptor.connect_port (handle, port, audio[port].data());
    descriptor.connect_port (handle, atomInPort, atomIn.data());
    descriptor.connect_port (handle, atomOutPort, atomOut.data());
    descriptor.connect_port (handle, latencyPort, &latencyValue);
    descriptor.connect_port (handle, freeWheelingPort, &freeWheeling);
    descriptor.connect_port (handle, enabledPort, &enabled);

    if (descriptor.activate != nullptr)
        descriptor.activate (handle);
}

Instance::~Instance()
{
    if (handle == nullptr)
        return;
    if (descriptor.deactivate != nullptr)
        descriptor.deactivate (handle);
    descriptor.cleanup (handle);
}

void Instance::setParameter (const std::string& id, float value)
{
    pending.push_back ({ urids.map ((std::string (descriptor.URI) + ":" + id).c_str()), value });
}

void Instance::run (const float* const in[2], float* const out[2], int frames)
{
    writer.begin (reinterpret_cast<LV2_Atom_Sequence*> (atomIn.data()), atomBytes);
    for (const auto& set : pending)
        writer.patchSet (0, set.property, AtomValue { ValueType::floatValue, set.value, {} });
    writer.end();
    pending.clear();

    // The output sequence is offered as a chunk of its full capacity before each run.
    auto* output = reinterpret_cast<LV2_Atom*> (atomOut.data());
    output->size = atomBytes - sizeof (LV2_Atom);
    output->type = urids.map (LV2_ATOM__Chunk);

    for (int c = 0; c < 2; ++c)
        std::copy (in[c], in[c] + frames, audio[audioIn0 + c].begin());

    descriptor.run (handle, (std::uint32_t) frames);

    for (int c = 0; c < 2; ++c)
        std::copy_n (audio[audioOut0 + c].begin(), frames, out[c]);
}

std::vector<StateProperty> Instance::saveState()
{
    std::vector<StateProperty> saved;
    const auto* iface = descriptor.extension_data != nullptr
        ? static_cast<const LV2_State_Interface*> (descriptor.extension_data (LV2_STATE__interface)) : nullptr;
    if (iface == nullptr || iface->save == nullptr)
        return saved;

    struct Sink { UridMap& urids; std::vector<StateProperty>& properties; } sink { urids, saved };
    const auto store = [] (LV2_State_Handle h, std::uint32_t key, const void* value, std::size_t size,
                           std::uint32_t type, std::uint32_t) -> LV2_State_Status
    {
        auto& s = *static_cast<Sink*> (h);
        const char* keyUri = s.urids.unmap (key);
        const char* typeUri = s.urids.unmap (type);
        if (keyUri == nullptr || typeUri == nullptr)
            return LV2_STATE_ERR_UNKNOWN;
        s.properties.push_back ({ keyUri, typeUri, std::string (static_cast<const char*> (value), size) });
        return LV2_STATE_SUCCESS;
    };

    iface->save (handle, store, &sink, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.get());
    return saved;
}

int Instance::restoreState (const std::vector<StateProperty>& properties)
{
    const auto* iface = descriptor.extension_data != nullptr
        ? static_cast<const LV2_State_Interface*> (descriptor.extension_data (LV2_STATE__interface)) : nullptr;
    if (iface == nullptr || iface->restore == nullptr)
        return -1;

    struct Source { UridMap& urids; const std::vector<StateProperty>& properties; } source { urids, properties };
    const auto retrieve = [] (LV2_State_Handle h, std::uint32_t key, std::size_t* size, std::uint32_t* type,
                              std::uint32_t* flags) -> const void*
    {
        auto& s = *static_cast<Source*> (h);
        for (const auto& property : s.properties)
        {
            if (s.urids.map (property.key.c_str()) != key)
                continue;
            *size = property.bytes.size();
            *type = s.urids.map (property.type.c_str());
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return property.bytes.data();
        }
        return nullptr;
    };

    return (int) iface->restore (handle, retrieve, &source, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.get());
}
