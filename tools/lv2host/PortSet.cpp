#include "PortSet.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
    struct NodeDeleter { void operator() (LilvNode* node) const { lilv_node_free (node); } };
    using Node = std::unique_ptr<LilvNode, NodeDeleter>;

    Node uri (LilvWorld* world, const char* text) { return Node (lilv_new_uri (world, text)); }

    std::size_t words (std::size_t bytes) { return (bytes + sizeof (std::uint64_t) - 1) / sizeof (std::uint64_t); }
}

PortSet::PortSet (LilvWorld* world, const LilvPlugin* plugin, UridMap& urids, int maxBlock, std::uint32_t atomFloor)
    : sequenceType (urids.map (LV2_ATOM__Sequence)),
      chunkType (urids.map (LV2_ATOM__Chunk))
{
    const auto inputClass = uri (world, LV2_CORE__InputPort);
    const auto outputClass = uri (world, LV2_CORE__OutputPort);
    const auto audioClass = uri (world, LV2_CORE__AudioPort);
    const auto controlClass = uri (world, LV2_CORE__ControlPort);
    const auto cvClass = uri (world, LV2_CORE__CVPort);
    const auto atomClass = uri (world, LV2_ATOM__AtomPort);
    const auto designation = uri (world, LV2_CORE__designation);
    const auto enabledDesignation = uri (world, LV2_CORE__enabled);
    const auto freeWheelingDesignation = uri (world, LV2_CORE__freeWheeling);
    const auto controlDesignation = uri (world, LV2_CORE__control);
    const auto sideChain = uri (world, LV2_CORE_PREFIX "isSideChain");
    const auto minimumSize = uri (world, LV2_RESIZE_PORT__minimumSize);
    const auto supports = uri (world, LV2_ATOM__supports);
    const auto patchMessage = uri (world, LV2_PATCH__Message);
    const auto timePosition = uri (world, LV2_TIME__Position);

    const auto count = lilv_plugin_get_num_ports (plugin);
    infos.resize (count);
    controls.assign (count, 0.0f);
    storage.resize (count);

    // A control input starts at its default, else at its minimum.
    std::vector<float> minimums (count), defaults (count);
    lilv_plugin_get_port_ranges_float (plugin, minimums.data(), nullptr, defaults.data());

    const auto latencyIndex = lilv_plugin_has_latency (plugin) ? lilv_plugin_get_latency_port_index (plugin) : UINT32_MAX;
    const auto audioBytes = (std::size_t) std::max (maxBlock, 1) * sizeof (float);
    std::uint32_t firstAtomIn = UINT32_MAX, supportingAtomIn = UINT32_MAX, designatedAtomIn = UINT32_MAX;

    for (std::uint32_t i = 0; i < count; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, i);
        auto& info = infos[i];
        info.index = i;
        info.symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));

        const bool isInput = lilv_port_is_a (plugin, port, inputClass.get());
        const bool isOutput = lilv_port_is_a (plugin, port, outputClass.get());
        const Node designated (lilv_port_get (plugin, port, designation.get()));
        const auto isDesignated = [&] (const Node& what) { return designated && lilv_node_equals (designated.get(), what.get()); };

        if (lilv_port_is_a (plugin, port, audioClass.get()))
        {
            info.kind = isInput ? PortKind::audioIn : PortKind::audioOut;
            storage[i].assign (words (audioBytes), 0);
            if (lilv_port_has_property (plugin, port, sideChain.get()))
                info.role = PortRole::sideChain;
            else if (isInput && audioInputs.size() < 2)
                audioInputs.push_back (i);
            else if (isOutput && audioOutputs.size() < 2)
                audioOutputs.push_back (i);
        }
        else if (lilv_port_is_a (plugin, port, controlClass.get()))
        {
            info.kind = isInput ? PortKind::controlIn : PortKind::controlOut;
            info.defaultValue = ! std::isnan (defaults[i]) ? defaults[i]
                              : ! std::isnan (minimums[i]) ? minimums[i]
                              : 0.0f;
            if (i == latencyIndex && isOutput)
                info.role = PortRole::latency;
            else if (isInput && isDesignated (enabledDesignation))
            {
                info.role = PortRole::enabled;
                info.defaultValue = 1.0f;
            }
            else if (isInput && isDesignated (freeWheelingDesignation))
            {
                info.role = PortRole::freeWheeling;
                info.defaultValue = 0.0f;
            }
            controls[i] = isInput ? info.defaultValue : 0.0f;
        }
        else if (lilv_port_is_a (plugin, port, atomClass.get()))
        {
            info.kind = isInput ? PortKind::atomIn : PortKind::atomOut;
            std::uint32_t capacity = atomFloor;
            if (const Node asked { lilv_port_get (plugin, port, minimumSize.get()) }; asked && lilv_node_is_int (asked.get()))
                capacity = std::max (capacity, (std::uint32_t) std::max (lilv_node_as_int (asked.get()), 0));
            info.atomCapacity = (std::uint32_t) (words (capacity) * sizeof (std::uint64_t));
            storage[i].assign (words (info.atomCapacity), 0);

            if (isInput)
            {
                if (firstAtomIn == UINT32_MAX)
                    firstAtomIn = i;
                if (designatedAtomIn == UINT32_MAX && isDesignated (controlDesignation))
                    designatedAtomIn = i;
                if (supportingAtomIn == UINT32_MAX
                    && (lilv_port_supports_event (plugin, port, patchMessage.get())
                        || lilv_port_supports_event (plugin, port, timePosition.get())))
                    supportingAtomIn = i;
            }
            else if (eventOut == UINT32_MAX)
            {
                eventOut = i;
            }
        }
        else if (lilv_port_is_a (plugin, port, cvClass.get()))
        {
            info.kind = isInput ? PortKind::cvIn : PortKind::cvOut;
            storage[i].assign (words (audioBytes), 0);
        }
        else
        {
            // An unknown port type: a zeroed buffer large enough for any sensible use.
            info.kind = PortKind::other;
            storage[i].assign (words (std::max<std::size_t> (audioBytes, 65536)), 0);
        }
    }

    eventIn = designatedAtomIn != UINT32_MAX ? designatedAtomIn
            : supportingAtomIn != UINT32_MAX ? supportingAtomIn
            : firstAtomIn;

    prepareForRun();
}

void PortSet::connectAll (LilvInstance* instance)
{
    for (const auto& info : infos)
    {
        void* data = info.kind == PortKind::controlIn || info.kind == PortKind::controlOut
                         ? static_cast<void*> (&controls[info.index])
                         : static_cast<void*> (storage[info.index].data());
        lilv_instance_connect_port (instance, info.index, data);
    }
}

const PortInfo* PortSet::findControl (const std::string& symbol) const
{
    for (const auto& info : infos)
        if ((info.kind == PortKind::controlIn || info.kind == PortKind::controlOut) && info.symbol == symbol)
            return &info;
    return nullptr;
}

float* PortSet::roleValue (PortRole role) noexcept
{
    for (const auto& info : infos)
        if (info.role == role && (info.kind == PortKind::controlIn || info.kind == PortKind::controlOut))
            return &controls[info.index];
    return nullptr;
}

LV2_Atom_Sequence* PortSet::eventInput() noexcept
{
    return eventIn == UINT32_MAX ? nullptr : reinterpret_cast<LV2_Atom_Sequence*> (atomBuffer (eventIn));
}

std::uint32_t PortSet::eventInputCapacity() const noexcept
{
    return eventIn == UINT32_MAX ? 0 : infos[eventIn].atomCapacity;
}

const LV2_Atom_Sequence* PortSet::eventOutput() noexcept
{
    return eventOut == UINT32_MAX ? nullptr : reinterpret_cast<const LV2_Atom_Sequence*> (atomBuffer (eventOut));
}

void PortSet::prepareForRun() noexcept
{
    for (const auto& info : infos)
    {
        if (info.kind == PortKind::atomIn && info.index != eventIn)
        {
            // An empty sequence: just the body header, frame time stamps.
            auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (atomBuffer (info.index));
            sequence->atom.size = sizeof (LV2_Atom_Sequence_Body);
            sequence->atom.type = sequenceType;
            sequence->body.unit = 0;
            sequence->body.pad = 0;
        }
        else if (info.kind == PortKind::atomOut)
        {
            // The plug-in may write up to the buffer's capacity: a Chunk of that size.
            auto* atom = atomBuffer (info.index);
            atom->size = info.atomCapacity - (std::uint32_t) sizeof (LV2_Atom);
            atom->type = chunkType;
        }
    }
}

std::uint32_t PortSet::largestAtomCapacity() const noexcept
{
    std::uint32_t largest = 0;
    for (const auto& info : infos)
        largest = std::max (largest, info.atomCapacity);
    return largest;
}

const char* portKindName (PortKind kind) noexcept
{
    switch (kind)
    {
        case PortKind::audioIn:    return "audio-in";
        case PortKind::audioOut:   return "audio-out";
        case PortKind::controlIn:  return "control-in";
        case PortKind::controlOut: return "control-out";
        case PortKind::atomIn:     return "atom-in";
        case PortKind::atomOut:    return "atom-out";
        case PortKind::cvIn:       return "cv-in";
        case PortKind::cvOut:      return "cv-out";
        case PortKind::other:      return "other";
    }
    return "other";
}
