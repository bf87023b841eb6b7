#include "processor/PreampStage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    juce::AudioBuffer<float> noiseBuffer (int channels, int samples, int seed = 5)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        juce::Random random (seed);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (c, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
        return buffer;
    }

    float expectedCoefficient (float hz, float rate)
    {
        return std::tan (hz * juce::MathConstants<float>::pi / rate);
    }
}

TEST (PreampStage, UnpreparedStageLeavesAudioUntouched)
{
    PreampStage stage;
    auto buffer = noiseBuffer (2, 300);
    const auto original = buffer;
    stage.processInChunks (buffer, 0.5f, true);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ (buffer.getSample (c, i), original.getSample (c, i));
}

TEST (PreampStage, ChannelCountAndChunkSizeAreClamped)
{
    struct Case { int requestedChannels; int requestedBlock; int channels; int block; };
    for (const auto& c : { Case { 0, 512, 1, 512 }, Case { -3, 8, 1, 16 }, Case { 2, 16, 2, 16 }, Case { 5, 1024, 2, 1024 } })
    {
        PreampStage stage;
        stage.prepare (StageType::medium, 48000.0, c.requestedBlock, c.requestedChannels);
        EXPECT_EQ (stage.numChannels, c.channels);
        EXPECT_EQ (stage.maxBlockSize, c.block);
    }

    // Three channels in a stereo stage: the third is left as it came.
    PreampStage stage;
    stage.prepare (StageType::well, 48000.0, 64, 3);
    auto buffer = noiseBuffer (3, 1000);
    const auto original = buffer;
    stage.processInChunks (buffer, 0.7f, true);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (buffer.getSample (2, i), original.getSample (2, i));
    EXPECT_NE (buffer.getSample (0, 500), original.getSample (0, 500));
}

TEST (PreampStage, VoicingTableLoadsByType)
{
    struct Case { int type; int stored; float inputScale; float makeupOffsetDb; };
    for (const auto& c : { Case { 0, 0, 0.055f, 0.0f }, Case { 1, 1, 0.859f, 0.0f }, Case { 2, 2, 2.083f, 0.7f },
                           Case { 7, 2, 2.083f, 0.7f }, Case { -1, 2, 2.083f, 0.7f } })
    {
        PreampStage stage;
        stage.prepare (c.type, 44100.0, 256, 2);
        EXPECT_EQ (stage.voicing.type, c.stored);
        EXPECT_FLOAT_EQ (stage.voicing.inputScale, c.inputScale);
        EXPECT_FLOAT_EQ (stage.voicing.makeupOffsetDb, c.makeupOffsetDb);
    }
}

TEST (PreampStage, CornersAreDetunedAndLimitedPerChannel)
{
    // At mix 0 and 44.1 kHz, Rare's 20 kHz low-pass sits at 19600 Hz on channel 0
    // and is held at the 0.45 x 44100 = 19845 Hz ceiling on channel 1.
    PreampStage stage;
    stage.prepare (StageType::rare, 44100.0, 512, 2);
    stage.updateCoefficients (0.0f, 0.0f);
    EXPECT_FLOAT_EQ (stage.channels[0].lowPass.g, expectedCoefficient (19600.0f, 44100.0f));
    EXPECT_FLOAT_EQ (stage.channels[1].lowPass.g, expectedCoefficient (19845.0f, 44100.0f));
    EXPECT_FLOAT_EQ (stage.channels[0].dcBlocker.g, expectedCoefficient (8.0f, 44100.0f));

    // At mix 1 the corner is 9000 Hz before the detune.
    stage.updateCoefficients (1.0f, 1.0f);
    EXPECT_FLOAT_EQ (stage.channels[0].lowPass.g, expectedCoefficient (9000.0f * 0.98f, 44100.0f));

    // Medium's fixed 14 kHz peak: 13720 Hz on channel 0, 14280 Hz on channel 1.
    PreampStage medium;
    medium.prepare (StageType::medium, 44100.0, 512, 2);
    for (int c = 0; c < 2; ++c)
    {
        PreampStage::PeakingBiquad expected;
        designPeakingBiquad (expected, c == 0 ? 13720.0f : 14280.0f, 1.0f, 0.8f, 1.5f, 44100.0f);
        EXPECT_FLOAT_EQ (medium.channels[c].fixedPeak.b1, expected.b1) << c;
    }
    EXPECT_NE (medium.channels[0].fixedPeak.b1, medium.channels[1].fixedPeak.b1);
}

TEST (PreampStage, ResetClearsRunningStateButKeepsCoefficientsAndTable)
{
    PreampStage stage;
    stage.prepare (StageType::rare, 48000.0, 256, 2);
    auto buffer = noiseBuffer (2, 4096);
    stage.processInChunks (buffer, 1.0f, true);
    const float g = stage.channels[0].lowPass.g;

    stage.reset();
    for (const auto& ch : stage.channels)
    {
        EXPECT_EQ (ch.preHighPass.s, 0.0f);
        EXPECT_EQ (ch.lowPass.s, 0.0f);
        EXPECT_EQ (ch.envelope, 0.0f);
        EXPECT_EQ (ch.shaper1.prevInput, 0.0f);
        EXPECT_EQ (ch.shaper2.prevIntegral, 0.0f);
    }
    EXPECT_EQ (stage.thermal, 0.0f);
    EXPECT_EQ (stage.channels[0].lowPass.g, g);
    EXPECT_LT (stage.loudness.smoothedGain, 0.0f);
}

TEST (PreampStage, ThermalMemoryRisesUnderLoadAndFallsInSilence)
{
    PreampStage stage;
    stage.prepare (StageType::rare, 48000.0, 480, 1);
    juce::AudioBuffer<float> loud (1, 480);
    for (int i = 0; i < 480; ++i)
        loud.setSample (0, i, (i % 2) ? 0.5f : -0.5f);   // RMS 0.5: full level

    for (int k = 0; k < 100; ++k)   // 1 s at full drive
    {
        auto chunk = loud;
        stage.process (chunk, 1.0f, false);
    }
    EXPECT_NEAR (stage.thermal, 1.0f - std::exp (-1.0f / 1.5f), 0.01f);

    const float hot = stage.thermal;
    juce::AudioBuffer<float> silence (1, 480);
    silence.clear();
    for (int k = 0; k < 100; ++k)
    {
        auto chunk = silence;
        stage.process (chunk, 1.0f, false);
    }
    EXPECT_NEAR (stage.thermal, hot * std::exp (-1.0f / 4.0f), 0.01f);
}

TEST (PreampStage, CompensationWaitsFor5msOfAnalysisBeforeTrustingTheModel)
{
    // Full Drive on Rare, whose static makeup (-12 dB or so) differs from what the
    // model makes of this noise. Frame by frame from a reset the stage keeps to the
    // static makeup until the model has 5 ms of input, then moves to the model's gain.
    PreampStage stage;
    stage.prepare (StageType::rare, 48000.0, 512, 2);
    const float staticGain = std::pow (10.0f, stage.makeupTable[PreampStage::makeupTableSize - 1] / 20.0f);
    auto input = noiseBuffer (2, 2048);
    int frame = 0;
    while (frame < input.getNumSamples())
    {
        juce::AudioBuffer<float> one (input.getArrayOfWritePointers(), 2, frame++, 1);
        stage.process (one, 1.0f, true);
        if (stage.loudness.hasInputEstimate())
            break;
        ASSERT_EQ (stage.loudness.smoothedGain, staticGain) << "frame " << frame;
    }
    EXPECT_EQ (frame, 239);   // the 120th analysed sample
    for (; frame < 1200; ++frame)
    {
        juce::AudioBuffer<float> one (input.getArrayOfWritePointers(), 2, frame, 1);
        stage.process (one, 1.0f, true);
    }
    EXPECT_GT (std::abs (std::log (stage.loudness.smoothedGain / staticGain)), 0.05f);

    // A stage whose model knows the input from background analysis but has measured
    // no output of its own yet: its gain leaves the prediction uncorrected until it has.
    PreampStage idle;
    idle.prepare (StageType::medium, 48000.0, 512, 2);
    const auto background = noiseBuffer (2, 512, 11);
    for (int k = 0; k < 40; ++k)
        idle.updateIdleModel (background, 2, 512);
    ASSERT_TRUE (idle.loudness.hasInputEstimate());
    auto chunk = noiseBuffer (2, 32, 12);
    idle.process (chunk, 0.6f, true);
    ASSERT_FALSE (idle.loudness.hasOutputEstimate());
    const auto& m = idle.loudness;
    const float predicted = m.pointPower[m.segment] + (m.pointPower[m.segment + 1] - m.pointPower[m.segment]) * m.segmentFraction;
    EXPECT_FLOAT_EQ (m.smoothedGain, std::sqrt (m.inputPower / predicted));
}

TEST (PreampStage, ComingIntoPlayStartsFromRestButKeepsWhatTheModelLearnt)
{
    PreampStage stage;
    stage.prepare (StageType::rare, 48000.0, 256, 2);
    auto buffer = noiseBuffer (2, 8192);
    stage.processInChunks (buffer, 1.0f, true);
    const auto learnt = stage.loudness;
    ASSERT_GT (stage.thermal, 0.0f);
    ASSERT_NE (stage.channels[0].dcBlocker.s, 0.0f);

    stage.comeIntoPlay();
    for (const auto& ch : stage.channels)
    {
        for (const auto* f : { &ch.preHighPass, &ch.postHighPass, &ch.interStageHighPass, &ch.lowPass, &ch.dcBlocker })
            EXPECT_EQ (f->s, 0.0f);
        EXPECT_EQ (ch.envelope, 0.0f);
        EXPECT_EQ (ch.shaper1.prevInput, 0.0f);
        EXPECT_EQ (ch.shaper2.prevIntegral, 0.0f);
    }
    EXPECT_EQ (stage.thermal, 0.0f);
    // Its gain is taken afresh, its output is measured from rest...
    EXPECT_EQ (stage.loudness.smoothedGain, -1.0f);
    for (const auto& states : stage.loudness.outputState)
        for (float s : states)
            EXPECT_EQ (s, 0.0f);
    // ...on what its model has learnt of the input and of its output.
    EXPECT_EQ (stage.loudness.inputTotal, learnt.inputTotal);
    EXPECT_EQ (stage.loudness.inputPower, learnt.inputPower);
    EXPECT_EQ (stage.loudness.outputTotal, learnt.outputTotal);
    EXPECT_EQ (stage.loudness.measuredPower, learnt.measuredPower);
    EXPECT_EQ (stage.loudness.pointPower[7], learnt.pointPower[7]);
    EXPECT_EQ (stage.loudness.sampleCounter, learnt.sampleCounter);

    // From rest, silence in gives only the noise floor out.
    juce::AudioBuffer<float> silence (2, 256);
    silence.clear();
    stage.processInChunks (silence, 1.0f, true);
    EXPECT_LT (silence.getMagnitude (0, 256), 1e-4f);
}

TEST (PreampStage, AChunkWhoseInputWasBoundedIsLeftOutOfTheModel)
{
    // The block loop bounds absurd input to the model's own ceiling, where the
    // model's sample check sees nothing wrong: only the caller's word keeps such a
    // chunk out. Its first sample (analysed: the chunks start on the grid) sits at
    // the ceiling; told, the model keeps its means and restarts its weighting, while
    // the circuit still plays the chunk. Untold, the same chunk would count.
    for (bool live : { true, false })
    {
        for (bool bounded : { true, false })
        {
            PreampStage stage;
            stage.prepare (StageType::medium, 48000.0, 256, 2);
            auto music = noiseBuffer (2, 2048, 21);
            for (int start = 0; start < 2048; start += 256)
            {
                juce::AudioBuffer<float> chunk (music.getArrayOfWritePointers(), 2, start, 256);
                if (live)
                    stage.process (chunk, 0.5f, true);
                else
                    stage.updateIdleModel (chunk, 2, 256);
            }
            const auto before = stage.loudness;

            auto chunk = noiseBuffer (2, 256, 22);
            for (int c = 0; c < 2; ++c)
                chunk.setSample (c, 0, LoudnessModel::analysisCeiling);
            if (live)
                stage.process (chunk, 0.5f, true, bounded);
            else
                stage.updateIdleModel (chunk, 2, 256, bounded);

            const auto& after = stage.loudness;
            const auto label = juce::String (live ? "playing" : "idle") + (bounded ? ", bounded" : ", not bounded");
            ASSERT_GT (after.sampleCounter, before.sampleCounter) << label;   // the chunk was analysed
            if (bounded)
            {
                EXPECT_EQ (after.inputTotal, before.inputTotal) << label;
                EXPECT_EQ (after.inputPower, before.inputPower) << label;
                EXPECT_EQ (after.pointPower[7], before.pointPower[7]) << label;
                EXPECT_EQ (after.outputTotal, before.outputTotal) << label;
                EXPECT_EQ (after.measuredPower, before.measuredPower) << label;
                for (float s : after.inputState[0])
                    EXPECT_EQ (s, 0.0f) << label;
            }
            else
            {
                EXPECT_GT (after.inputTotal, before.inputTotal) << label;
                EXPECT_NE (after.inputPower, before.inputPower) << label;
            }
        }
    }
}
