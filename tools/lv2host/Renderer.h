#pragma once

#include "AtomWriter.h"
#include "BlockPlan.h"
#include "Changes.h"
#include "CommandLine.h"
#include "Parameters.h"
#include "PortSet.h"

#include <lilv/lilv.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What happens when during a render, resolved against the plug-in.
struct Schedule
{
    struct TimedChange { std::uint64_t frame; Change change; };
    struct TimedGet { std::uint64_t frame; LV2_URID property; };   // property 0: all

    std::vector<Change> initial;               // before / in the first block
    std::vector<TimedChange> timed;            // in the block containing the frame
    std::vector<TimedSwitch> enabledChanges;   // the lv2:enabled port from the block containing the frame
    std::vector<TimedGet> gets;                // patch:Get in the block containing the frame
    std::optional<std::uint64_t> restoreFrame; // restore the state before the run containing it
    std::optional<std::int64_t> transportStart;
    bool transportEveryBlock = false;
    std::vector<TransportJump> transportJumps;

    // Sorts the timed lists by frame, keeping the given order for equal frames.
    void sort();

    // Where the transport is at render frame `frame`, counting jumps up to it.
    std::int64_t transportAt (std::uint64_t frame) const noexcept;
};

struct RenderResult
{
    std::vector<std::vector<float>> output;   // one per plug-in audio output, as long as the input
    std::size_t runs = 0;
    std::size_t allocations = 0;              // counted runs only: heap allocations
    std::size_t releases = 0;                 // counted runs only: heap releases
    double runSeconds = 0.0;                  // wall clock inside run()
    std::uint64_t framesRun = 0;              // including padding
    bool lostEvents = false;                  // an atom input buffer overflowed

    // With Renderer::keepReports: every patch:Set the plug-in wrote, in order.
    struct Report { std::size_t run; std::string uri; std::string value; };
    std::vector<Report> reports;
};

// Feeds an input through an instance block by block: the signal into the audio
// inputs, scheduled changes into control ports and patch:Set events, transport
// positions, and reads back what the plug-in reports on its atom output.
class Renderer
{
public:
    Renderer (LilvInstance* instance, PortSet& ports, UridMap& urids, ParameterView& view);

    // `input` holds one vector per plug-in audio input (all `frames` long).
    // When `countAllocations`, runs from `warmupBlocks` on are counted.
    // `restoreState` is called between runs at the schedule's restoreFrame.
    RenderResult render (const std::vector<std::vector<float>>& input, std::uint64_t frames, BlockPlan plan,
                         const Schedule& schedule, bool countAllocations, int warmupBlocks,
                         const std::function<void()>& restoreState = {});

    // Whether render() lists the plug-in's reports in its result (off by default).
    void keepReports (bool keep) noexcept { keepingReports = keep; }

    // Applies control-port changes now, between runs (parameters are left for a block).
    void applyPortChanges (const std::vector<Change>& changes);

private:
    struct Event
    {
        enum class Kind { set, get, position };
        std::uint32_t offset;
        Kind kind;
        const Change* change;        // set
        LV2_URID property;           // get (0: all)
        std::int64_t position;       // position
    };

    void readReports (RenderResult& result);

    LilvInstance* instance;
    PortSet& ports;
    UridMap& urids;
    ParameterView& view;
    AtomWriter writer;
    std::vector<Event> events;
    bool keepingReports = false;
};
