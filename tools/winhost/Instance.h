#pragma once

#include "AtomWriter.h"
#include "HostFeatures.h"
#include "UridMap.h"

#include <lv2/core/lv2.h>

#include <cstdint>
#include <string>
#include <vector>

// One property of a saved state: its key and type URIs and its bytes.
struct StateProperty
{
    std::string key, type, bytes;
};

// One instance of a stereo JUCE effect, with a buffer for every port.
//
// The port layout is the one JUCE's LV2 client writes for a stereo effect without
// MIDI (the checks compare the Windows bundle's description with the Linux one,
// which lilv reads): audio in 0-1, audio out 2-3, the control atom input 4 and
// output 5, latency 6, free-wheeling 7, enabled 8.
class Instance
{
public:
    static constexpr int maxBlock = 8192;

    // Instantiates; `error` is set and valid() false when the plug-in refuses.
    Instance (const LV2_Descriptor& descriptor, const std::string& bundlePath, double sampleRate,
              UridMap& urids, const HostFeatures& features, std::string& error);
    ~Instance();
    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    bool valid() const noexcept { return handle != nullptr; }
    LV2_Handle lv2Handle() const noexcept { return handle; }

    // Queues a patch:Set of the parameter <plugin URI>:`id` to `value` (atom:Float)
    // for the next block.
    void setParameter (const std::string& id, float value);
    void setEnabled (bool on) noexcept { enabled = on ? 1.0f : 0.0f; }

    // Runs one block of `frames` (1..maxBlock) stereo frames, planar in and out.
    void run (const float* const in[2], float* const out[2], int frames);

    float latency() const noexcept { return latencyValue; }

    // The state interface: the properties the instance saves, and a restore from
    // them (the LV2 status; -1 without a state interface).
    std::vector<StateProperty> saveState();
    int restoreState (const std::vector<StateProperty>& properties);

private:
    struct PendingSet { LV2_URID property; float value; };

    const LV2_Descriptor& descriptor;
    UridMap& urids;
    const HostFeatures& features;
    LV2_Handle handle = nullptr;
    AtomWriter writer;

    std::vector<float> audio[4];
    std::vector<std::uint64_t> atomIn, atomOut;   // 64-bit words keep atoms aligned
    float latencyValue = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    std::vector<PendingSet> pending;
};
