#pragma once

#include "BlockPlan.h"
#include "CommandLine.h"
#include "HostFeatures.h"
#include "Parameters.h"
#include "PluginHost.h"
#include "PortSet.h"
#include "UridMap.h"
#include "WavIO.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The command line's generated signal (pink noise at -20 dBFS RMS for a
// benchmark) with `channels` channels.
AudioData generatedInput (const Settings& settings, int channels, double sampleRate, bool pinkNoise);

// A failure with the exit code it maps to (1 file/state, 2 usage, 4 plug-in).
struct HostError : std::runtime_error
{
    HostError (int code, const std::string& message) : std::runtime_error (message), exitCode (code) {}
    int exitCode;
};

namespace ExitCode
{
    constexpr int ok = 0, fileError = 1, usage = 2, allocations = 3, plugin = 4;
}

// Everything about one plug-in that does not depend on an instance: the world,
// the plug-in, its ports and parameters, the block lengths and the host features
// that promise them, and the input signal.
class Session
{
public:
    // Throws HostError.
    explicit Session (const Settings& settings);

    const Settings& settings;
    BlockPlan blockPlan;      // the run() lengths; each render starts from a copy
    PluginWorld world;
    const LilvPlugin* plugin = nullptr;
    AudioData input;          // the signal, already fitted to the plug-in's inputs
    std::uint64_t frames = 0;
    double sampleRate = 48000.0;
    UridMap urids;
    std::vector<ParameterInfo> parameters;
    std::unique_ptr<PortSet> ports;
    std::unique_ptr<HostFeatures> features;

    // A new instance; throws HostError (exit 4) when the plug-in does not instantiate.
    std::unique_ptr<PluginInstance> instantiate() const;

    // The command line's signal: a file, a generated signal, or pink noise for a benchmark.
    void prepareInput (bool forBench);
};
