#include "InProcessPlugin.h"

// The LV2 SDK's object helpers (included by the forge) trip -Wparentheses in C++.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lv2/atom/forge.h>
#pragma GCC diagnostic pop
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>

#include <cmath>
#include <stdexcept>

extern "C" const LV2_Descriptor* lv2_descriptor (std::uint32_t index);
extern "C" const LV2UI_Descriptor* lv2ui_descriptor (std::uint32_t index);

namespace
{
    constexpr int maxBlock = 512;
    constexpr std::uint32_t atomCapacity = 16384;

    const LV2_Descriptor& pluginDescriptor()
    {
        const auto* descriptor = lv2_descriptor (0);
        if (descriptor == nullptr)
            throw std::runtime_error ("no plug-in descriptor");
        return *descriptor;
    }

    const LV2UI_Descriptor& uiDescriptor()
    {
        const auto* descriptor = lv2ui_descriptor (0);
        if (descriptor == nullptr)
            throw std::runtime_error ("no UI descriptor");
        return *descriptor;
    }
}

InProcessHost::InProcessHost()
    : features (urids, 48000.0f, BlockLimits { 1, maxBlock, maxBlock }, atomCapacity),
      plugin (pluginDescriptor()),
      ui (uiDescriptor())
{
}

//==============================================================================
InProcessInstance::InProcessInstance (InProcessHost& h) : host (h)
{
    handle = host.plugin.instantiate (&host.plugin, 48000.0, "", host.features.get());
    if (handle == nullptr)
        return;

    for (auto& channel : audio)
        channel.assign (maxBlock, 0.0f);
    atomIn.assign (atomCapacity / 8, 0);
    atomOut.assign (atomCapacity / 8, 0);

    // Ports in index order: audio in 1, 2, audio out 1, 2, control atom input and
    // output, latency, free-wheeling, enabled.
    for (std::uint32_t port = 0; port < 4; ++port)
        host.plugin.connect_port (handle, port, audio[port].data());
    host.plugin.connect_port (handle, 4, atomIn.data());
    host.plugin.connect_port (handle, 5, atomOut.data());
    host.plugin.connect_port (handle, 6, &latency);
    host.plugin.connect_port (handle, 7, &freeWheeling);
    host.plugin.connect_port (handle, 8, &enabled);
    host.plugin.activate (handle);
}

InProcessInstance::~InProcessInstance()
{
    free();
}

void InProcessInstance::run (int frames, float drive)
{
    auto& urids = host.urids;
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, urids.mapFeature());
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<std::uint8_t*> (atomIn.data()), atomCapacity);
    LV2_Atom_Forge_Frame sequence, object;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);
    lv2_atom_forge_frame_time (&forge, 0);
    lv2_atom_forge_object (&forge, &object, 0, urids.map (LV2_PATCH__Set));
    lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
    lv2_atom_forge_urid (&forge, urids.map (JucePlugin_LV2URI ":drive"));
    lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
    lv2_atom_forge_float (&forge, drive);
    lv2_atom_forge_pop (&forge, &object);
    lv2_atom_forge_pop (&forge, &sequence);

    auto* output = reinterpret_cast<LV2_Atom*> (atomOut.data());
    output->type = urids.map (LV2_ATOM__Chunk);
    output->size = atomCapacity - (std::uint32_t) sizeof (LV2_Atom);

    for (int i = 0; i < frames; ++i)
        audio[0][(size_t) i] = audio[1][(size_t) i] = 0.1f * std::sin (0.05f * (float) i);
    host.plugin.run (handle, (std::uint32_t) frames);
}

std::string savedStateOf (const InProcessHost& host, LV2_Handle handle)
{
    const auto* state = static_cast<const LV2_State_Interface*> (host.plugin.extension_data (LV2_STATE__interface));
    if (state == nullptr)
        return {};

    struct Stored
    {
        std::string text;
    } stored;
    const auto store = [] (LV2_State_Handle h, std::uint32_t, const void* value, size_t size, std::uint32_t,
                           std::uint32_t) -> LV2_State_Status
    {
        static_cast<Stored*> (h)->text.assign (static_cast<const char*> (value), size);
        return LV2_STATE_SUCCESS;
    };
    state->save (handle, store, &stored, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    return stored.text;
}

void InProcessInstance::free()
{
    if (handle == nullptr)
        return;
    host.plugin.deactivate (handle);
    host.plugin.cleanup (handle);
    handle = nullptr;
}
