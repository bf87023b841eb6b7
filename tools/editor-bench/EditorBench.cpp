// Times the editor face on the embedded art with the software renderer, headless:
// opening (art store build plus first paint), one frame in each situation at
// several window sizes, the repaint of the eyes alone, and the resident memory
// after every page has been shown at 3x. The tick has its own bench (tick-bench).
//
// Usage: editor-bench [repetitions] [--size <px>] [--memory-window <px>] [--write <dir>]
// (memory is measured for a 560 px window on a 3x display, or for the given window
// on a 1x display)
// Run it on one core (taskset -c 2 ...) in a Release build; --write saves the
// frames it times, as PNGs, for a look at what was measured.

#include "editor/BrazierEditor.h"
#include "processor/BrazierProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;

    double millisecondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    struct Figures
    {
        double median, best;
    };

    Figures measure (int repetitions, const std::function<void()>& body)
    {
        std::vector<double> times;
        for (int i = 0; i < repetitions; ++i)
        {
            const auto start = Clock::now();
            body();
            times.push_back (millisecondsSince (start));
        }
        std::sort (times.begin(), times.end());
        return { times[times.size() / 2], times.front() };
    }

    void report (const std::string& what, const Figures& f, const char* unit = "ms", double factor = 1.0)
    {
        std::printf ("%-52s median %8.3f %s   best %8.3f %s\n", what.c_str(), f.median * factor, unit, f.best * factor,
                     unit);
    }

    // Resident memory of this process in MB.
    double residentMegabytes()
    {
        std::ifstream status ("/proc/self/status");
        std::string line;
        while (std::getline (status, line))
            if (line.rfind ("VmRSS:", 0) == 0)
                return std::atof (line.c_str() + 6) / 1024.0;
        return 0.0;
    }

    void setParameter (BrazierProcessor& processor, const char* id, float plainValue)
    {
        auto* parameter = processor.valueTreeState.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    template <size_t N>
    void fillPool (std::array<Particle, N>& pool, juce::Random& random, int frames)
    {
        for (auto& q : pool)
        {
            q = {};
            q.x = 40.0f + 480.0f * random.nextFloat();
            q.y = 40.0f + 480.0f * random.nextFloat();
            q.life = 1.0f;
            q.age = 0.05f + 0.9f * random.nextFloat();
            q.size = 0.6f + 0.6f * random.nextFloat();
            q.angle = 6.28f * random.nextFloat();
            q.frame = random.nextInt (juce::jmax (1, frames));
            q.alive = true;
        }
    }

    void emptyPools (BrazierEditor& e)
    {
        for (auto& q : e.sparks) q.alive = false;
        for (auto& q : e.fallingDrips) q.alive = false;
        for (auto& q : e.crackleGlows) q.alive = false;
        for (auto& q : e.cinders) q.alive = false;
        for (auto& q : e.embers) q.alive = false;
    }

    // Every moving part of a page on: level, heat, warmth, valves, mouth between
    // two frames, squinting eyes looking aside, smoke half in and every pool full;
    // or, when dissolving, the page change half way, with the pools empty, as the
    // tick leaves them during a dissolve.
    void animate (BrazierEditor& e, int page, bool dissolving)
    {
        juce::Random random (7);
        e.currentPage = page;
        e.previousPage = dissolving ? (page + 1) % 3 : page;
        e.dissolveProgress = dissolving ? 0.5f : 1.0f;
        e.clock = 12.345f;
        e.envelope = 0.9f;
        e.fastEnvelope = 0.8f;
        e.heatGlow = 0.7f;
        e.warmth = page == 0 ? 0.6f : 0.0f;
        e.gulp = page == 1 ? 0.5f : 0.0f;
        e.flash = 0.4f;
        e.squint = 0.5f;
        e.eyeWeight = 1.0f;
        e.eyeFollowX = 0.4f;
        e.eyeFollowY = -0.3f;
        e.mouthPosition = 0.63f;
        e.smoke = 0.5f;
        e.smokePhase = 0.37f;
        fillPool (e.sparks, random, 4);
        fillPool (e.fallingDrips, random, juce::jmax (1, e.dripCount[(size_t) page]));
        fillPool (e.crackleGlows, random, 1);
        fillPool (e.cinders, random, 1);
        fillPool (e.embers, random, 1);
        if (dissolving)
            emptyPools (e);
    }

    // No sound: the face at rest with its eyes open and the mouth at the drive.
    void quiet (BrazierEditor& e, int page)
    {
        e.currentPage = e.previousPage = page;
        e.dissolveProgress = 1.0f;
        e.envelope = e.fastEnvelope = e.heatGlow = e.warmth = e.gulp = e.flash = e.squint = e.smoke = 0.0f;
        e.eyeWeight = 1.0f;
        e.mouthPosition = 0.4f;
        emptyPools (e);
    }

    // Paints the editor and its controls as a host repaint does, at a display scale.
    void paintInto (juce::Image& canvas, BrazierEditor& editor, float displayScale,
                    juce::Rectangle<int> area = {})
    {
        juce::Graphics g (canvas);
        if (displayScale != 1.0f)
            g.addTransform (juce::AffineTransform::scale (displayScale));
        if (! area.isEmpty())
            g.reduceClipRegion (area);
        editor.paintEntireComponent (g, true);
    }

    void write (const juce::Image& image, const juce::File& folder, const std::string& name)
    {
        if (folder == juce::File())
            return;
        folder.createDirectory();
        const auto file = folder.getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}

int main (int argc, char** argv)
{
    int repetitions = 30;
    std::vector<int> sizes { 560, 1120, 2000 };
    int memoryWindow = 560;
    float memoryScale = 3.0f;
    juce::File folder;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--write" && i + 1 < argc)
            folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (arg == "--memory-window" && i + 1 < argc)
        {
            memoryWindow = std::max (560, std::atoi (argv[++i]));
            memoryScale = 1.0f;
        }
        else if (arg == "--size" && i + 1 < argc)
            sizes = { std::max (560, std::atoi (argv[++i])) };
        else
            repetitions = std::max (1, std::atoi (argv[i]));
    }

    juce::ScopedJuceInitialiser_GUI framework;
    BrazierProcessor processor;
    setParameter (processor, "drive", 70.0f);

    // Memory first, in a fresh process: every page shown with every layer on (each
    // decodes its art; between densities each keeps display-sized copies), and the
    // growth of the resident set over the process before the editor opened.
    {
        const double before = residentMegabytes();
        BrazierEditor editor (processor);
        editor.animator.stopTimer();
        editor.setSize (memoryWindow, memoryWindow);
        const int side = (int) std::lround (memoryWindow * memoryScale);
        juce::Image canvas (juce::Image::ARGB, side, side, true);
        for (int page = 0; page < 3; ++page)
        {
            animate (editor, page, false);
            paintInto (canvas, editor, memoryScale);
        }
        const double after = residentMegabytes();
        const auto label = "memory: all three pages, " + std::to_string (memoryWindow) + " px at "
                           + juce::String (memoryScale).toStdString() + "x display";
        std::printf ("%-52s %8.1f MB (resident %.1f -> %.1f MB, canvas %.1f MB)\n", label.c_str(), after - before, before,
                     after, side * side * 4.0 / 1048576.0);
    }

    // Opening: the first editor of the process builds the shared art store; each
    // editor decodes what its first paint needs. Closing the last editor frees it all.
    for (const float displayScale : { 1.0f, 3.0f })
    {
        juce::Image canvas (juce::Image::ARGB, (int) (560 * displayScale), (int) (560 * displayScale), true);
        const auto f = measure (juce::jmax (3, repetitions / 5), [&] {
            BrazierEditor editor (processor);
            paintInto (canvas, editor, displayScale);
        });
        report ("open: art store, editor, first paint at " + std::to_string ((int) displayScale) + "x", f);
    }

    // One frame at each window size (display scale 1: the window is the pixels).
    const char* const pageWords[3] { "Rare", "Medium", "Well" };
    for (const int side : sizes)
    {
        BrazierEditor editor (processor);
        editor.animator.stopTimer();
        editor.setSize (side, side);
        juce::Image canvas (juce::Image::ARGB, side, side, true);

        for (int page = 0; page < 3; ++page)
        {
            struct Situation { const char* name; std::function<void()> set; };
            const Situation situations[] {
                { "every layer, full pools", [&] { animate (editor, page, false); } },
                { "every layer, mid-dissolve", [&] { animate (editor, page, true); } },
                { "quiet", [&] { quiet (editor, page); } },
            };

            for (const auto& situation : situations)
            {
                situation.set();
                paintInto (canvas, editor, 1.0f);   // decodes what it needs first
                const auto f = measure (repetitions, [&] { paintInto (canvas, editor, 1.0f); });
                report ("frame " + std::to_string (side) + " px, " + pageWords[page] + ", " + situation.name, f);
                write (canvas, folder, std::to_string (side) + "-" + pageWords[page] + "-" + situation.name);
            }
        }

        // The eyes alone, as the tick repaints them when only the pupils move.
        quiet (editor, 0);
        auto eyes = editor.designToScreen (editor.designRect ("eyeRare0"))
                        .getUnion (editor.designToScreen (editor.designRect ("eyeRare1")))
                        .expanded (2.0f)
                        .getSmallestIntegerContainer();
        const auto f = measure (repetitions, [&] { paintInto (canvas, editor, 1.0f, eyes); });
        report ("eyes only " + std::to_string (side) + " px, Rare", f);
    }

    return 0;
}
