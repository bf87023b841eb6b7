// Times the kit's art store build, PNG decoding and editor painting, headless.
// Usage: kiln-bench [repetitions]

#include "kiln/EditorBase.h"
#include "support/KilnFixtureArt.h"
#include "support/StubProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    // About the shape of a product table: layers at three densities, two documents.
    kiln::ArtSource makeSource (kiln_testing::FixtureArt& art, int layers)
    {
        art.json ("common_json", R"({"frames":{"button":2,"lamp":3},"knob":{"startDegrees":-150,"endDegrees":150}})");
        art.json ("art_json", R"({"layout":{"knob":[100,100,120,120],"content":[0,0,560,560]}})");

        const auto tiny = kiln_testing::solidPng (4, 4, juce::Colours::orange);
        for (int i = 0; i < layers; ++i)
            for (int scale = 1; scale <= 3; ++scale)
                art.bytes ("layer" + std::to_string (i) + std::to_string (scale) + "x_png", tiny);
        return art.source();
    }

    template <typename Function>
    void report (const char* what, int repetitions, Function&& body)
    {
        std::vector<double> times;
        for (int i = 0; i < repetitions; ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            body();
            times.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
        }
        std::sort (times.begin(), times.end());
        std::printf ("%-44s median %9.3f ms   min %9.3f ms   (%d runs)\n", what, times[times.size() / 2], times.front(),
                     repetitions);
    }

    struct EmptyEditor : kiln::EditorBase
    {
        EmptyEditor (juce::AudioProcessor& p, const kiln::ArtSource& art)
            : kiln::EditorBase (p, { "Bench", "Bench Maker", "1.0", "https://bench.example" }, art, 560, 560)
        {
            setUpResizing();
        }
    };
}

int main (int argc, char** argv)
{
    const int repetitions = argc > 1 ? std::max (1, std::atoi (argv[1])) : 20;
    juce::ScopedJuceInitialiser_GUI framework;

    kiln_testing::FixtureArt art;
    const auto source = makeSource (art, 100);
    std::printf ("table: %d entries\n", source.count);

    report ("build store (table above)", repetitions, [&] { kiln::ArtStore store (source); });

    for (int side : { 560, 1680 })
    {
        const auto png = kiln_testing::solidPng (side, side, juce::Colours::darkred);
        const auto label = "decode PNG " + std::to_string (side) + " x " + std::to_string (side);
        report (label.c_str(), repetitions, [&] {
            kiln::ImageSet set;
            set.setData (1, png.getData(), (int) png.getSize());
            if (! set.getImage (1.0f).isValid())
                std::printf ("decode failed\n");
        });
    }

    kiln_testing::StubProcessor processor;
    for (int side : { 560, 2000 })
    {
        EmptyEditor editor (processor, source);
        editor.setSize (side, side);
        juce::Image canvas (juce::Image::ARGB, side, side, true);
        const auto label = "paint empty EditorBase " + std::to_string (side) + " px";
        report (label.c_str(), repetitions, [&] {
            juce::Graphics g (canvas);
            editor.paintEntireComponent (g, true);
        });
    }
    return 0;
}
