#pragma once

#include "SignalSource.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A command line the host cannot act on (exit code 2).
struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

struct Assignment
{
    std::string name;    // a control port symbol or a parameter's name
    std::string value;
};

struct TimedAssignment
{
    std::uint64_t frame = 0;
    Assignment assignment;
};

struct TimedSwitch
{
    std::uint64_t frame = 0;
    float enabled = 1.0f;   // the value of the lv2:enabled port: 1 processing, 0 bypassed
};

// A patch:Get sent in the block containing `frame`: for one parameter, or for all
// when `name` is empty.
struct TimedGet
{
    std::uint64_t frame = 0;
    std::string name;
};

struct TransportJump
{
    std::uint64_t frame = 0;
    std::int64_t position = 0;
};

struct Settings
{
    std::string pluginUri;

    std::string inputFile;
    std::optional<SignalShape> signal;
    std::optional<double> seconds;
    std::uint64_t seed = 1;
    std::string outputFile;
    std::optional<double> sampleRate;

    int blockSize = 512;
    std::optional<std::uint64_t> randomBlocksSeed;
    std::optional<int> maxBlock;

    std::vector<Assignment> sets;
    std::vector<TimedAssignment> timedSets;
    std::optional<float> enabled;             // the lv2:enabled port's first value, when given
    std::vector<TimedSwitch> enabledChanges;
    std::vector<TimedGet> gets;

    std::optional<std::int64_t> transportStart;
    bool transportEveryBlock = false;
    std::vector<TransportJump> transportJumps;

    std::string saveStateDir;
    std::string loadStatePath;
    std::string stateStringFile;
    std::optional<std::uint64_t> restoreFrame;   // restore before the run containing it, not before processing

    bool printState = false;
    bool printLatency = false;
    bool printLevels = false;
    bool printParams = false;
    bool printPorts = false;
    bool printReports = false;

    bool countAllocations = false;
    bool requireNoAllocations = false;
    int warmupBlocks = 0;

    bool bench = false;
    int benchInstances = 5;
    int benchRuns = 7;
    std::string benchAgainstUri;              // a second plug-in timed in the same run
    std::vector<Assignment> benchAgainstSets;  // its --set values

    bool signalOnly = false;   // write the input signal to the output, no plug-in
    bool help = false;

    // The largest block the plug-in is promised (bufsz:maxBlockLength).
    int maximumBlock() const noexcept;
    double rateOr (double fallback) const noexcept { return sampleRate.value_or (fallback); }
};

// Reads the arguments after the program name. Throws UsageError.
Settings parseCommandLine (const std::vector<std::string>& args);

std::string helpText();
