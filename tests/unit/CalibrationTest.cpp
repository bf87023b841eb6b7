#include "processor/PreampStage.h"
#include "processor/StageCalibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
    const double rates[] = { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };

    // The calibration's test signal, rebuilt here: seeded pink noise at -18 dBFS
    // RMS over samples 2048 to 6143, on `channels` identical channels.
    juce::AudioBuffer<float> calibrationNoise (int channels)
    {
        juce::AudioBuffer<float> noise (channels, 6144);
        juce::Random random (908449);
        PinkNoiseFilter pink;
        for (int i = 0; i < 6144; ++i)
        {
            const float sample = pink.next (2.0f * random.nextFloat() - 1.0f);
            for (int c = 0; c < channels; ++c)
                noise.setSample (c, i, sample);
        }
        double sum = 0.0;
        for (int i = 2048; i < 6144; ++i)
            sum += (double) (noise.getSample (0, i) * noise.getSample (0, i));
        noise.applyGain (0.1259f / (float) std::sqrt (sum / 4096));
        return noise;
    }
}

TEST (Calibration, FirstEntryIsTheVoicingOffsetAndAllEntriesAreBounded)
{
    for (double rate : rates)
    {
        for (int channels : { 1, 2 })
        {
            for (int type : { 0, 1, 2 })
            {
                PreampStage stage;
                stage.prepare (type, rate, 512, channels);
                EXPECT_EQ (stage.makeupTable[0], stage.voicing.makeupOffsetDb) << rate << " Hz, type " << type;
                for (int t = 0; t < PreampStage::makeupTableSize; ++t)
                {
                    ASSERT_TRUE (std::isfinite (stage.makeupTable[t])) << rate << " Hz, type " << type << ", entry " << t;
                    ASSERT_LE (std::abs (stage.makeupTable[t]), 36.0f) << rate << " Hz, type " << type << ", entry " << t;
                }
                // Every circuit gets louder as it is driven: the compensation attenuates.
                EXPECT_LT (stage.makeupTable[47], stage.makeupTable[0]) << rate << " Hz, type " << type;
            }
        }
    }
}

TEST (Calibration, TablesRepeatExactlyAndChannelOneDoesNotCount)
{
    for (int type : { 0, 1, 2 })
    {
        PreampStage first, second, mono;
        first.prepare (type, 48000.0, 256, 2);
        second.prepare (type, 48000.0, 256, 2);
        mono.prepare (type, 48000.0, 256, 1);
        EXPECT_EQ (std::memcmp (first.makeupTable, second.makeupTable, sizeof first.makeupTable), 0) << type;
        // Only channel 0 is measured, and it runs the same in mono and stereo.
        EXPECT_EQ (std::memcmp (first.makeupTable, mono.makeupTable, sizeof first.makeupTable), 0) << type;

        // The chunk size changes how often the coefficients follow the level, so
        // it may change the table, but only slightly.
        PreampStage small;
        small.prepare (type, 48000.0, 64, 2);
        for (int t = 0; t < PreampStage::makeupTableSize; ++t)
            EXPECT_NEAR (small.makeupTable[t], first.makeupTable[t], 0.25f) << type << ", entry " << t;
    }
}

TEST (Calibration, EntriesUndoTheStereoChainsLevelChangeOnTheTestNoise)
{
    // Run the prepared stage's own stereo chain on the test noise at a few Drive
    // steps and measure channel 0: entry t is the gain back to the Drive 0 level.
    for (int type : { 0, 1, 2 })
    {
        PreampStage stage;
        stage.prepare (type, 44100.0, 512, 2);
        auto filters = designKWeighting (44100.0f);

        auto levelAt = [&] (int t)
        {
            auto work = calibrationNoise (2);
            stage.reset();
            stage.processInChunks (work, (float) t / 47.0f, false);
            return measureKWeightedRms (filters, work, 2048, 4096);
        };

        const float atZero = levelAt (0);
        for (int t : { 12, 30, 47 })
        {
            const float expected = -20.0f * std::log10 (levelAt (t) / atZero) + stage.voicing.makeupOffsetDb;
            EXPECT_NEAR (stage.makeupTable[t], expected, 1e-4f) << "type " << type << ", entry " << t;
        }
    }
}

TEST (Calibration, LeavesTheStageAtRest)
{
    PreampStage stage;
    stage.prepare (StageType::rare, 48000.0, 512, 2);
    EXPECT_EQ (stage.thermal, 0.0f);
    EXPECT_EQ (stage.loudness.inputTotal, 0.0);
    EXPECT_EQ (stage.loudness.sampleCounter, 0u);
    EXPECT_LT (stage.loudness.smoothedGain, 0.0f);
    for (const auto& ch : stage.channels)
    {
        EXPECT_EQ (ch.envelope, 0.0f);
        EXPECT_EQ (ch.shaper1.prevInput, 0.0f);
        EXPECT_EQ (ch.interStageHighPass.s, 0.0f);
        EXPECT_EQ (ch.lowPass.s, 0.0f);
    }
    // The oversampler too: silence in, exact silence out.
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    stage.processInChunks (silence, 1.0f, false);
    EXPECT_EQ (silence.getMagnitude (0, 512), 0.0f);
}

TEST (KWeighting, SineLevelsFollowTheDesignedResponse)
{
    // The sections as designed (an RBJ high shelf of Q 0.7071 at 1681.97 Hz, then
    // the 38.13 Hz high-pass) lift 1 kHz by +0.44 dB at 44.1 to 96 kHz; the
    // standard's published 48 kHz coefficients read +0.69 dB there, as their
    // shelf has a slightly different shape. Golden values: |H| of both designed
    // sections in double at each frequency (regenerate by evaluating
    // 20 log10 |H_shelf (e^jw) H_highpass (e^jw)| for w = 2 pi f / rate).
    struct Case { double hz; double db; double tolerance; };
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto& c : { Case { 1000.0, 0.44, 0.02 }, Case { 10000.0, 4.00, 0.02 }, Case { 20.0, -13.32, 0.3 } })
        {
            const int length = (int) rate * 2;
            juce::AudioBuffer<float> sine (1, length);
            for (int i = 0; i < length; ++i)
                sine.setSample (0, i, (float) std::sin (2.0 * juce::MathConstants<double>::pi * c.hz * i / rate));
            auto filters = designKWeighting ((float) rate);
            // Each measurement starts from rest; over a second the start-up of the
            // 38 Hz high-pass hardly counts.
            const float rms = measureKWeightedRms (filters, sine, length / 2, length / 2);
            EXPECT_NEAR (20.0 * std::log10 (rms / std::sqrt (0.5)), c.db, c.tolerance) << c.hz << " Hz at " << rate;
        }
    }

    // Each call measures from rest: the same range reads the same twice.
    juce::AudioBuffer<float> noise (1, 4000);
    juce::Random random (1);
    for (int i = 0; i < 4000; ++i)
        noise.setSample (0, i, random.nextFloat() - 0.5f);
    auto filters = designKWeighting (48000.0f);
    const float once = measureKWeightedRms (filters, noise, 100, 3000);
    EXPECT_EQ (measureKWeightedRms (filters, noise, 100, 3000), once);
}
