#include "Bench.h"
#include "BlockPlan.h"
#include "Levels.h"
#include "NumberText.h"
#include "Parameters.h"
#include "Renderer.h"
#include "UridMap.h"
#include "WavIO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>

TEST (BlockPlans, RandomLengthsStayWithinOneToMaximumAndEndExactly)
{
    for (int maximum : { 1, 7, 512 })
    {
        auto plan = BlockPlan::random (42, maximum);
        std::uint64_t remaining = 100000, blocks = 0;
        int longest = 0, shortest = maximum;
        while (remaining > 0)
        {
            const int n = plan.next (remaining);
            ASSERT_GE (n, 1);
            ASSERT_LE (n, maximum);
            ASSERT_LE ((std::uint64_t) n, remaining);
            longest = std::max (longest, n);
            shortest = std::min (shortest, n);
            remaining -= (std::uint64_t) n;
            ++blocks;
        }
        EXPECT_EQ (longest, maximum);   // the whole range is used
        if (maximum > 1)
        {
            EXPECT_LT (shortest, maximum / 2 + 1);
        }
        EXPECT_GE (blocks, 100000u / (std::uint64_t) maximum);
    }
}

TEST (BlockPlans, AreReproducibleAndFixedOnesPad)
{
    auto a = BlockPlan::random (3, 512), b = BlockPlan::random (3, 512), c = BlockPlan::random (4, 512);
    bool differs = false;
    for (int i = 0; i < 50; ++i)
    {
        const int n = a.next (1u << 20);
        EXPECT_EQ (n, b.next (1u << 20));
        differs = differs || n != c.next (1u << 20);
    }
    EXPECT_TRUE (differs);

    auto fixed = BlockPlan::fixed (256);
    EXPECT_EQ (fixed.next (1000), 256);
    EXPECT_EQ (fixed.next (10), 256);   // the renderer pads the last block
    EXPECT_EQ (fixed.minimum(), 256);
    EXPECT_EQ (BlockPlan::random (1, 64).minimum(), 1);
}

TEST (Schedules, TransportPositionFollowsJumps)
{
    Schedule schedule;
    schedule.transportStart = 1000;
    schedule.transportJumps = { { 500, 0 }, { 200, 90000 } };
    schedule.sort();
    EXPECT_EQ (schedule.transportAt (0), 1000);
    EXPECT_EQ (schedule.transportAt (199), 1199);
    EXPECT_EQ (schedule.transportAt (200), 90000);
    EXPECT_EQ (schedule.transportAt (499), 90299);
    EXPECT_EQ (schedule.transportAt (500), 0);
    EXPECT_EQ (schedule.transportAt (600), 100);
}

TEST (Levels, RmsAndPeakInDbfs)
{
    std::vector<float> square (1000);
    for (std::size_t i = 0; i < square.size(); ++i)
        square[i] = i % 2 == 0 ? 0.5f : -0.5f;
    const auto level = measureLevel (square);
    EXPECT_NEAR (level.rmsDb, -6.0206, 1e-3);
    EXPECT_NEAR (level.peakDb, -6.0206, 1e-3);

    std::vector<float> spike (100, 0.0f);
    spike[50] = -1.0f;
    EXPECT_NEAR (measureLevel (spike).peakDb, 0.0, 1e-9);
    EXPECT_NEAR (measureLevel (spike).rmsDb, -20.0, 1e-9);

    EXPECT_TRUE (std::isinf (measureLevel (std::vector<float> (10, 0.0f)).rmsDb));
    EXPECT_EQ (formatDb (measureLevel ({}).peakDb), "-inf");
}

TEST (NumberText, StrictParsingAndExactShortPrinting)
{
    EXPECT_EQ (parseDouble ("37.5"), 37.5);
    EXPECT_EQ (parseDouble ("-1e3"), -1000.0);
    EXPECT_FALSE (parseDouble ("37.5x"));
    EXPECT_FALSE (parseDouble (" 1"));
    EXPECT_FALSE (parseDouble (""));
    EXPECT_EQ (parseInt64 ("-9000000000"), -9000000000LL);
    EXPECT_FALSE (parseInt64 ("1.0"));
    EXPECT_FALSE (parseInt64 ("99999999999999999999"));

    EXPECT_EQ (formatFloat (100.0f), "100");
    EXPECT_EQ (formatFloat (37.5f), "37.5");
    EXPECT_EQ (formatFloat (0.1f), "0.1");
    EXPECT_EQ (formatFloat (-0.25f), "-0.25");
    EXPECT_EQ (formatFloat (std::nanf ("")), "nan");
    EXPECT_EQ (formatFloat (-INFINITY), "-inf");
    for (float x : { 1e-7f, 3.14159274f, 123456792.0f, 1.0f / 3.0f })
        EXPECT_EQ (std::strtof (formatFloat (x).c_str(), nullptr), x);
    EXPECT_EQ (formatDb (-6.02059991), "-6.021");
}

TEST (UridMaps, MapIsStableAndUnmapInverts)
{
    UridMap map;
    const auto a = map.map ("urn:a");
    const auto b = map.map ("urn:b");
    EXPECT_NE (a, 0u);
    EXPECT_NE (a, b);
    EXPECT_EQ (map.map ("urn:a"), a);
    const char* text = map.unmap (a);
    for (int i = 0; i < 1000; ++i)
        map.map (("urn:x" + std::to_string (i)).c_str());
    EXPECT_EQ (map.unmap (a), text);   // still the same storage after growth
    EXPECT_STREQ (map.unmap (b), "urn:b");
    EXPECT_EQ (map.unmap (0), nullptr);
    EXPECT_EQ (map.unmap (999999), nullptr);

    // Through the feature structs, as a plug-in calls them.
    auto* feature = map.mapFeature();
    EXPECT_EQ (feature->map (feature->handle, "urn:b"), b);
    auto* reverse = map.unmapFeature();
    EXPECT_STREQ (reverse->unmap (reverse->handle, a), "urn:a");
}

TEST (Parameters, NamesAndTheHostsView)
{
    EXPECT_EQ (localNameOf ("https://tinwhistle.example/lv2/brazier:drive"), "drive");
    EXPECT_EQ (localNameOf ("http://example.org/p#gain"), "gain");
    EXPECT_EQ (localNameOf ("http://example.org/p/level"), "level");

    std::vector<ParameterInfo> declared (3);
    declared[0].uri = "urn:x:drive";
    declared[0].name = "drive";
    declared[0].defaultText = "0";
    declared[1].uri = "urn:x:mix";
    declared[1].name = "mix";
    declared[1].symbol = "wet";
    declared[2].uri = "urn:y:drive";
    declared[2].name = "drive";
    EXPECT_EQ (findParameter (declared, "urn:y:drive"), &declared[2]);
    EXPECT_EQ (findParameter (declared, "drive"), &declared[0]);
    EXPECT_EQ (findParameter (declared, "wet"), &declared[1]);
    EXPECT_EQ (findParameter (declared, "dry"), nullptr);

    // Defaults where known, then whatever came last; unknown reports are added.
    ParameterView view (declared);
    auto entries = view.entries();
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].name, "drive");
    EXPECT_EQ (entries[0].value, "0");
    view.set ("urn:x:mix", "20");
    view.set ("urn:x:drive", "50");
    view.set ("urn:x:drive", "51");
    view.set ("urn:z#meter", "-3");
    entries = view.entries();
    ASSERT_EQ (entries.size(), 3u);
    EXPECT_EQ (entries[0].value, "51");
    EXPECT_EQ (entries[1].name, "mix");
    EXPECT_EQ (entries[2].name, "meter");
}

TEST (AudioFiles, FloatWavRoundTripAndChannelFitting)
{
    const auto dir = std::filesystem::temp_directory_path() / ("brazier-host-wav-" + std::to_string (::getpid()));
    std::filesystem::create_directories (dir);
    const auto path = (dir / "x.wav").string();

    AudioData audio;
    audio.sampleRate = 44100;
    audio.channels = { { 0.5f, -1.5f, 1e-9f, 0.0f }, { 1.0f, 2.0f, 3.0f, 4.0f } };
    std::string error;
    ASSERT_TRUE (writeFloatWav (path, audio, error)) << error;
    AudioData back;
    ASSERT_TRUE (readAudioFile (path, back, error)) << error;
    EXPECT_EQ (back.sampleRate, 44100);
    EXPECT_EQ (back.channels, audio.channels);   // exact: 32-bit float, nothing clipped

    EXPECT_FALSE (readAudioFile ((dir / "missing.wav").string(), back, error));
    EXPECT_NE (error.find ("missing.wav"), std::string::npos);

    // ".f32": the Windows test host's headerless interleaved stereo floats, exact both ways.
    const auto raw = (dir / "x.f32").string();
    ASSERT_TRUE (writeFloatWav (raw, audio, error)) << error;
    ASSERT_EQ (std::filesystem::file_size (raw), 8u * sizeof (float));
    std::vector<float> bytes (8);
    std::FILE* file = std::fopen (raw.c_str(), "rb");
    ASSERT_NE (file, nullptr);
    EXPECT_EQ (std::fread (bytes.data(), sizeof (float), 8, file), 8u);
    std::fclose (file);
    EXPECT_EQ (bytes, (std::vector<float> { 0.5f, 1.0f, -1.5f, 2.0f, 1e-9f, 3.0f, 0.0f, 4.0f }));
    ASSERT_TRUE (readAudioFile (raw, back, error)) << error;
    EXPECT_EQ (back.sampleRate, 48000);
    EXPECT_EQ (back.channels, audio.channels);
    AudioData monoAudio;
    monoAudio.sampleRate = 48000;
    monoAudio.channels = { { 0.25f } };
    EXPECT_FALSE (writeFloatWav ((dir / "mono.f32").string(), monoAudio, error));
    std::filesystem::remove_all (dir);

    const std::vector<std::vector<float>> mono { { 1, 2 } }, three { { 1 }, { 2 }, { 3 } };
    EXPECT_EQ (fitChannels (mono, 2), (std::vector<std::vector<float>> { { 1, 2 }, { 1, 2 } }));
    EXPECT_EQ (fitChannels (three, 2), (std::vector<std::vector<float>> { { 1 }, { 2 } }));
    EXPECT_EQ (fitChannels (three, 1), (std::vector<std::vector<float>> { { 1 } }));
    EXPECT_TRUE (fitChannels (mono, 0).empty());
}

TEST (BenchFigures, MedianAndMinimum)
{
    EXPECT_EQ (summarise ({ 5, 1, 3 }).median, 3);
    EXPECT_EQ (summarise ({ 5, 1, 3 }).minimum, 1);
    EXPECT_EQ (summarise ({ 4, 1, 3, 10 }).median, 3.5);
    EXPECT_EQ (summarise ({}).median, 0);
}
