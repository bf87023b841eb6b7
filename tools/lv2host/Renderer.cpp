#include "Renderer.h"

#include "AllocationCounter.h"
#include "AtomReader.h"

#include <algorithm>
#include <chrono>

void Schedule::sort()
{
    std::stable_sort (timed.begin(), timed.end(), [] (const auto& a, const auto& b) { return a.frame < b.frame; });
    std::stable_sort (enabledChanges.begin(), enabledChanges.end(),
                      [] (const auto& a, const auto& b) { return a.frame < b.frame; });
    std::stable_sort (transportJumps.begin(), transportJumps.end(),
                      [] (const auto& a, const auto& b) { return a.frame < b.frame; });
    std::stable_sort (gets.begin(), gets.end(), [] (const auto& a, const auto& b) { return a.frame < b.frame; });
}

std::int64_t Schedule::transportAt (std::uint64_t frame) const noexcept
{
    std::int64_t position = transportStart.value_or (0) + (std::int64_t) frame;
    for (const auto& jump : transportJumps)
        if (jump.frame <= frame)
            position = jump.position + (std::int64_t) (frame - jump.frame);
    return position;
}

Renderer::Renderer (LilvInstance* inst, PortSet& p, UridMap& map, ParameterView& v)
    : instance (inst), ports (p), urids (map), view (v), writer (map)
{
}

void Renderer::applyPortChanges (const std::vector<Change>& changes)
{
    for (const auto& change : changes)
        if (change.target == Change::Target::controlPort)
            ports.controlValue (change.portIndex) = change.portValue;
}

void Renderer::readReports (RenderResult& result)
{
    forEachPatchSet (urids, ports.eventOutput(), [this, &result] (LV2_URID property, const LV2_Atom& value)
    {
        const char* uri = urids.unmap (property);
        if (uri == nullptr)
            return;
        if (const auto text = atomText (urids, &value))
        {
            view.set (uri, *text);
            if (keepingReports)
                result.reports.push_back ({ result.runs - 1, uri, *text });
        }
    });
}

RenderResult Renderer::render (const std::vector<std::vector<float>>& input, std::uint64_t frames, BlockPlan plan,
                               const Schedule& schedule, bool countAllocations, int warmupBlocks,
                               const std::function<void()>& restoreState)
{
    using Clock = std::chrono::steady_clock;

    RenderResult result;
    const int inputs = ports.numAudioInputs();
    const int outputs = ports.numAudioOutputs();
    result.output.assign ((std::size_t) outputs, std::vector<float> (frames, 0.0f));

    float* enabled = ports.roleValue (PortRole::enabled);
    std::size_t nextTimed = 0, nextSwitch = 0, nextJump = 0, nextGet = 0;
    bool restored = false;
    events.clear();
    events.reserve (schedule.initial.size() + schedule.timed.size() + schedule.transportJumps.size()
                    + schedule.gets.size() + 1);
    Clock::duration inRun {};

    for (std::uint64_t start = 0; start < frames;)
    {
        const auto n = (std::uint32_t) plan.next (frames - start);
        const std::uint64_t end = start + n;
        const auto real = (std::uint32_t) std::min<std::uint64_t> (n, frames - start);
        const bool first = start == 0;

        for (int c = 0; c < inputs; ++c)
        {
            float* buffer = ports.audioInput (c);
            const auto* source = input[(std::size_t) c].data() + start;
            std::copy (source, source + real, buffer);
            std::fill (buffer + real, buffer + n, 0.0f);
        }

        // Changes that take a whole block: control ports and the enabled port.
        events.clear();
        if (first)
            for (const auto& change : schedule.initial)
                if (change.target == Change::Target::parameter)
                    events.push_back ({ 0, Event::Kind::set, &change, 0, 0 });

        for (; nextTimed < schedule.timed.size() && schedule.timed[nextTimed].frame < end; ++nextTimed)
        {
            const auto& timed = schedule.timed[nextTimed];
            if (timed.change.target == Change::Target::controlPort)
                ports.controlValue (timed.change.portIndex) = timed.change.portValue;
            else
                events.push_back ({ (std::uint32_t) (timed.frame - start), Event::Kind::set, &timed.change, 0, 0 });
        }

        for (; nextGet < schedule.gets.size() && schedule.gets[nextGet].frame < end; ++nextGet)
            events.push_back ({ (std::uint32_t) (schedule.gets[nextGet].frame - start), Event::Kind::get, nullptr,
                                schedule.gets[nextGet].property, 0 });

        for (; nextSwitch < schedule.enabledChanges.size() && schedule.enabledChanges[nextSwitch].frame < end; ++nextSwitch)
            if (enabled != nullptr)
                *enabled = schedule.enabledChanges[nextSwitch].enabled;

        if (schedule.transportStart)
        {
            const bool sendAtStart = first || schedule.transportEveryBlock;
            if (sendAtStart)
                events.push_back ({ 0, Event::Kind::position, nullptr, 0, schedule.transportAt (start) });
            for (; nextJump < schedule.transportJumps.size() && schedule.transportJumps[nextJump].frame < end; ++nextJump)
            {
                const auto& jump = schedule.transportJumps[nextJump];
                const auto offset = (std::uint32_t) (jump.frame - start);
                if (offset > 0 || ! sendAtStart)
                    events.push_back ({ offset, Event::Kind::position, nullptr, 0, jump.position });
            }
        }

        std::stable_sort (events.begin(), events.end(), [] (const Event& a, const Event& b) { return a.offset < b.offset; });

        writer.begin (ports.eventInput(), ports.eventInputCapacity());
        for (const auto& event : events)
        {
            switch (event.kind)
            {
                case Event::Kind::set:
                    writer.patchSet (event.offset, event.change->property, event.change->value);
                    view.set (event.change->uri, valueText (event.change->value));
                    break;
                case Event::Kind::get:
                    writer.patchGet (event.offset, event.property);
                    break;
                case Event::Kind::position:
                    writer.position (event.offset, { event.position, 1.0f });
                    break;
            }
        }
        writer.end();
        result.lostEvents = result.lostEvents || writer.overflowed();
        ports.prepareForRun();

        // A restore is the host's business between runs, outside the counted run.
        if (! restored && schedule.restoreFrame && *schedule.restoreFrame < end && restoreState)
        {
            restoreState();
            restored = true;
        }

        const bool counted = countAllocations && result.runs >= (std::size_t) warmupBlocks;
        const auto before = Clock::now();
        if (counted)
        {
            AllocationCounter::reset();
            AllocationCounter::arm();
        }
        lilv_instance_run (instance, n);
        if (counted)
        {
            AllocationCounter::disarm();
            result.allocations += AllocationCounter::count();
            result.releases += AllocationCounter::releases();
        }
        inRun += Clock::now() - before;

        ++result.runs;
        result.framesRun += n;

        for (int c = 0; c < outputs; ++c)
        {
            const float* buffer = ports.audioOutput (c);
            std::copy (buffer, buffer + real, result.output[(std::size_t) c].data() + start);
        }
        readReports (result);
        start = end;
    }

    result.runSeconds = std::chrono::duration<double> (inRun).count();
    return result;
}
