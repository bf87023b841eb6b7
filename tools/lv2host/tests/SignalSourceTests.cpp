#include "Levels.h"
#include "SignalSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace
{
    std::vector<std::vector<float>> make (const std::string& shape, int channels = 2, std::size_t frames = 48000,
                                          std::uint64_t seed = 1)
    {
        return generateSignal (parseSignalShape (shape), channels, 48000.0, frames, seed);
    }
}

TEST (SignalShapes, ParseNamesFrequenciesAndLevels)
{
    const auto sine = parseSignalShape ("sine:440:-12");
    EXPECT_EQ (sine.kind, SignalShape::Kind::sine);
    EXPECT_DOUBLE_EQ (sine.frequency, 440.0);
    EXPECT_DOUBLE_EQ (sine.levelDb, -12.0);
    EXPECT_DOUBLE_EQ (parseSignalShape ("sine:1000").levelDb, -6.0);
    EXPECT_DOUBLE_EQ (parseSignalShape ("pink").levelDb, -20.0);
    EXPECT_DOUBLE_EQ (parseSignalShape ("noise:-3").levelDb, -3.0);
    EXPECT_EQ (parseSignalShape ("pluck").kind, SignalShape::Kind::pluck);
    EXPECT_DOUBLE_EQ (parseSignalShape ("pluck").defaultSeconds(), 4.0);
    EXPECT_DOUBLE_EQ (parseSignalShape ("silence").defaultSeconds(), 2.0);
    EXPECT_EQ (parseSignalShape ("dc").kind, SignalShape::Kind::dc);
    EXPECT_DOUBLE_EQ (parseSignalShape ("dc").levelDb, 0.0);
    // Absurd levels are allowed: a plug-in must survive them.
    EXPECT_DOUBLE_EQ (parseSignalShape ("noise:60").levelDb, 60.0);
    EXPECT_DOUBLE_EQ (parseSignalShape ("dc:120").levelDb, 120.0);
}

TEST (SignalShapes, RejectMalformedText)
{
    for (const char* bad : { "sine", "sine:", "sine:abc", "sine:-5", "sine:440:loud", "noise:1:2", "silence:3",
                             "square:100", "", "pink:-20dB",
                             "dc:1:2", "noise:121", "dc:inf" })
        EXPECT_THROW (parseSignalShape (bad), std::invalid_argument) << bad;
}

TEST (GeneratedSignals, HaveTheRequestedLevels)
{
    const auto sine = make ("sine:1000:-12");
    EXPECT_NEAR (measureLevel (sine[0]).peakDb, -12.0, 0.01);
    EXPECT_NEAR (measureLevel (sine[0]).rmsDb, -12.0 - 3.0103, 0.01);

    for (const char* noise : { "noise:-20", "pink:-20" })
    {
        const auto signal = make (noise);
        const double rms = std::sqrt (0.5 * (std::pow (10.0, measureLevel (signal[0]).rmsDb / 10.0)
                                           + std::pow (10.0, measureLevel (signal[1]).rmsDb / 10.0)));
        EXPECT_NEAR (20.0 * std::log10 (rms), -20.0, 1e-3) << noise;
    }

    const auto pluck = make ("pluck:-3", 2, 4 * 48000);
    EXPECT_NEAR (std::max (measureLevel (pluck[0]).peakDb, measureLevel (pluck[1]).peakDb), -3.0, 1e-3);

    const auto impulse = make ("impulse", 2, 100);
    EXPECT_EQ (impulse[0][0], 1.0f);
    EXPECT_EQ (impulse[1][0], 1.0f);
    EXPECT_EQ (measureLevel (std::vector<float> (impulse[0].begin() + 1, impulse[0].end())).peakDb,
               -std::numeric_limits<double>::infinity());

    EXPECT_EQ (measureLevel (make ("silence")[1]).peakDb, -std::numeric_limits<double>::infinity());

    for (const auto& channel : make ("dc:20", 2, 100))
        for (float x : channel)
            EXPECT_FLOAT_EQ (x, 10.0f);
    const auto loud = make ("noise:60");
    EXPECT_NEAR (measureLevel (loud[0]).rmsDb, 60.0, 0.1);
}

TEST (GeneratedSignals, AreReproducibleFromTheSeedAlone)
{
    for (const char* shape : { "noise", "pink", "pluck" })
    {
        EXPECT_EQ (make (shape, 2, 20000, 7), make (shape, 2, 20000, 7)) << shape;
        EXPECT_NE (make (shape, 2, 20000, 7), make (shape, 2, 20000, 8)) << shape;
    }
}

TEST (GeneratedSignals, ChannelLayout)
{
    // Noise channels are independent; a sine is the same on every channel.
    const auto noise = make ("noise", 2);
    EXPECT_NE (noise[0], noise[1]);
    const auto sine = make ("sine:100", 2);
    EXPECT_EQ (sine[0], sine[1]);

    // The strum is panned: its channels differ, but both carry every string.
    const auto pluck = make ("pluck", 2, 4 * 48000);
    EXPECT_NE (pluck[0], pluck[1]);
    EXPECT_GT (measureLevel (pluck[1]).rmsDb, measureLevel (pluck[0]).rmsDb - 6.0);

    const auto mono = make ("pluck", 1, 1000);
    ASSERT_EQ (mono.size(), 1u);
    EXPECT_EQ (mono[0].size(), 1000u);
}

TEST (GeneratedSignals, PluckHasItsStrumsWhereExpected)
{
    // Three strums at 0, 1.2 and 2.4 s: each starts with a jump in level.
    const auto pluck = make ("pluck", 1, 4 * 48000);
    const auto windowRms = [&] (double at)
    {
        const auto start = (std::size_t) (at * 48000);
        return measureLevel (std::vector<float> (pluck[0].begin() + (long) start,
                                                 pluck[0].begin() + (long) start + 2400)).rmsDb;
    };
    EXPECT_GT (windowRms (0.0), -40.0);
    EXPECT_GT (windowRms (1.2), windowRms (1.15) + 3.0);
    EXPECT_GT (windowRms (2.4), windowRms (2.35) + 3.0);
    EXPECT_LT (windowRms (3.9), windowRms (2.45));
}
