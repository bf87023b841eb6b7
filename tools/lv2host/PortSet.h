#pragma once

#include "UridMap.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class PortKind { audioIn, audioOut, controlIn, controlOut, atomIn, atomOut, cvIn, cvOut, other };
enum class PortRole { none, enabled, freeWheeling, latency, sideChain };

struct PortInfo
{
    std::uint32_t index = 0;
    std::string symbol;
    PortKind kind = PortKind::other;
    PortRole role = PortRole::none;
    float defaultValue = 0.0f;        // control ports
    std::uint32_t atomCapacity = 0;   // atom ports, in bytes
};

// Every port of one plug-in with a buffer for each, built from its description.
//
// The first two main audio inputs and outputs carry the signal (a mono plug-in
// has one); further audio ports, side chains, CV and unknown ports get buffers of
// their own (zeros in, ignored out), so every port is always connected.
// Control inputs start at their defaults; the designated lv2:enabled port at 1,
// lv2:freeWheeling at 0. Events go to one "control" atom input: the one
// designated lv2:control, else the first supporting patch:Message or
// time:Position, else the first atom input.
class PortSet
{
public:
    // `maxBlock` frames per run at most; atom buffers hold at least `atomFloor`
    // bytes, more when the plug-in asks for it with rsz:minimumSize.
    PortSet (LilvWorld* world, const LilvPlugin* plugin, UridMap& urids, int maxBlock, std::uint32_t atomFloor);
    PortSet (const PortSet&) = delete;
    PortSet& operator= (const PortSet&) = delete;

    void connectAll (LilvInstance* instance);

    const std::vector<PortInfo>& ports() const noexcept { return infos; }

    int numAudioInputs() const noexcept { return (int) audioInputs.size(); }
    int numAudioOutputs() const noexcept { return (int) audioOutputs.size(); }
    float* audioInput (int channel) noexcept { return floatBuffer (audioInputs[(std::size_t) channel]); }
    const float* audioOutput (int channel) noexcept { return floatBuffer (audioOutputs[(std::size_t) channel]); }

    // The control port with this symbol (input or output), or nullptr.
    const PortInfo* findControl (const std::string& symbol) const;
    float& controlValue (std::uint32_t portIndex) noexcept { return controls[portIndex]; }

    // A designated port's value, or nullptr when the plug-in has no such port.
    float* roleValue (PortRole role) noexcept;

    // The control atom input's buffer and capacity (nullptr/0 without one).
    LV2_Atom_Sequence* eventInput() noexcept;
    std::uint32_t eventInputCapacity() const noexcept;
    // The first atom output, holding what the last run wrote (nullptr without one).
    const LV2_Atom_Sequence* eventOutput() noexcept;

    // Before each run: empty the atom inputs other than the control one and hand
    // every atom output its full capacity again.
    void prepareForRun() noexcept;

    // The largest capacity of any atom port.
    std::uint32_t largestAtomCapacity() const noexcept;

private:
    float* floatBuffer (std::uint32_t portIndex) noexcept { return reinterpret_cast<float*> (storage[portIndex].data()); }
    LV2_Atom* atomBuffer (std::uint32_t portIndex) noexcept { return reinterpret_cast<LV2_Atom*> (storage[portIndex].data()); }

    LV2_URID sequenceType, chunkType;
    std::vector<PortInfo> infos;
    std::vector<float> controls;                       // one cell per port index
    std::vector<std::vector<std::uint64_t>> storage;   // per port; 64-bit words keep atoms aligned
    std::vector<std::uint32_t> audioInputs, audioOutputs;
    std::uint32_t eventIn = UINT32_MAX, eventOut = UINT32_MAX;
};

const char* portKindName (PortKind kind) noexcept;
