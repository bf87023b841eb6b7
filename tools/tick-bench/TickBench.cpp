// Times one tick of the face (advanceAnimation with an injected 60 Hz clock),
// headless, on the embedded art. The processor's published meters are stored as
// the audio thread would store them, once per tick.
// Usage: tick-bench [ticks per run]

#include "editor/BrazierEditor.h"
#include "processor/BrazierProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
    void setParameter (BrazierProcessor& processor, const char* id, float plainValue)
    {
        auto* p = processor.valueTreeState.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    // Every slot alive, moving, and living far longer than the run.
    template <size_t slots>
    void fill (std::array<Particle, slots>& pool)
    {
        for (size_t i = 0; i < slots; ++i)
        {
            auto& p = pool[i];
            p = {};
            p.x = 100.0f + (float) i;
            p.y = 200.0f;
            p.vx = 5.0f;
            p.vy = -20.0f;
            p.age = 0.1f;
            p.life = 1.0e6f;
            p.spin = 1.0f;
            p.alive = true;
        }
    }

    struct Scenario
    {
        const char* name;
        int page;
        bool sounding;
        bool fullPools;
    };

    // Median and worst time of one tick over `ticks` ticks, in microseconds.
    void run (const Scenario& s, int ticks)
    {
        BrazierProcessor processor;
        setParameter (processor, "page", (float) s.page);
        setParameter (processor, "drive", 80.0f);
        BrazierEditor editor (processor);
        editor.animator.stopTimer();

        double now = 1000.0;
        std::vector<double> times;
        times.reserve ((size_t) ticks);
        for (int i = 0; i < ticks + 60; ++i)
        {
            if (s.fullPools)
            {
                fill (editor.sparks);
                fill (editor.fallingDrips);
                fill (editor.crackleGlows);
                fill (editor.cinders);
                fill (editor.embers);
            }
            if (s.sounding)
            {
                processor.heat.store (0.7f, std::memory_order_relaxed);
                processor.meterPeak.store (i % 20 == 0 ? 0.9f : 0.3f, std::memory_order_relaxed);
                processor.meterThermal.store (0.5f, std::memory_order_relaxed);
                processor.meterGridDepth.store (0.3f, std::memory_order_relaxed);
                processor.meterSlewRatio.store (0.4f, std::memory_order_relaxed);
                processor.meterSerial.fetch_add (1);
            }

            now += 1000.0 / 60.0;
            const auto start = std::chrono::steady_clock::now();
            editor.advanceAnimation (now);
            const auto elapsed = std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start);
            if (i >= 60)   // the first second settles the envelopes and pools
                times.push_back (elapsed.count());
        }

        std::sort (times.begin(), times.end());
        const auto at = [&times] (double q) { return times[(size_t) (q * (double) (times.size() - 1))]; };
        std::printf ("%-40s median %7.2f us   p99 %7.2f us   max %7.2f us   (%d ticks)\n", s.name, at (0.5), at (0.99),
                     times.back(), ticks);
    }
}

int main (int argc, char** argv)
{
    const int ticks = argc > 1 ? std::max (10, std::atoi (argv[1])) : 6000;
    juce::ScopedJuceInitialiser_GUI framework;

    const Scenario scenarios[] {
        { "full pools, sounding, Rare", 0, true, true },
        { "full pools, sounding, Medium", 1, true, true },
        { "full pools, sounding, Well", 2, true, true },
        { "spawning, sounding, Medium", 1, true, false },
        { "spawning, sounding, Well", 2, true, false },
        { "idle (no sound), Medium", 1, false, false },
    };
    for (const auto& s : scenarios)
        run (s, ticks);
    return 0;
}
