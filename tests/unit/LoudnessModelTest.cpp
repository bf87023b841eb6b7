#include "processor/LoudnessModel.h"
#include "processor/PreampStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    LoudnessModel preparedModel (double rate, int channels, StageType type = StageType::medium)
    {
        const auto& v = voicingFor (type);
        LoudnessModel model;
        model.prepare (type, v.inputScale, v.maxDriveDb, v.driveCurve, PreampStage::stageGain, rate, channels);
        return model;
    }

    juce::AudioBuffer<float> noiseBlock (int channels, int samples, int seed, float amplitude = 0.3f)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        juce::Random random (seed);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (c, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
        return buffer;
    }

    // Odd and uneven block lengths, as hosts split their cycles.
    const int oddLengths[] = { 7, 1, 13, 2, 5, 31, 3, 64, 9, 1, 1, 17 };
}

TEST (LoudnessModel, DecimationAndAnalysisRateFollowTheHostRate)
{
    struct Case { double rate; int q; };
    for (const auto& c : { Case { 22050, 1 }, Case { 32000, 1 }, Case { 35999, 1 }, Case { 36000, 2 }, Case { 44100, 2 },
                           Case { 48000, 2 }, Case { 60000, 3 }, Case { 88200, 4 }, Case { 96000, 4 },
                           Case { 176400, 7 }, Case { 192000, 8 } })
    {
        const auto model = preparedModel (c.rate, 2);
        EXPECT_EQ (model.decimation, c.q) << c.rate;
        EXPECT_FLOAT_EQ (model.windowSamples, (float) (3.0 * c.rate / c.q)) << c.rate;
    }

    // Point k applies the stage's own pre-gain at Drive x_k; the output gain undoes
    // the input scale and the gain between the shapers.
    const auto& well = voicingFor (StageType::well);
    const auto model = preparedModel (48000.0, 2, StageType::well);
    EXPECT_FLOAT_EQ (model.pointGain[0], well.inputScale);
    EXPECT_NEAR (model.pointGain[7], well.inputScale * std::pow (10.0f, well.maxDriveDb / 20.0f), 1e-3f);
    EXPECT_NEAR (model.pointGain[4], well.inputScale * std::pow (10.0f, std::pow (0.5f, well.driveCurve) * well.maxDriveDb / 20.0f), 1e-4f);
    EXPECT_FLOAT_EQ (model.outputGain, 1.0f / (well.inputScale * PreampStage::stageGain));
    EXPECT_EQ (model.numChannels, 2);
    EXPECT_EQ (preparedModel (48000.0, 0).numChannels, 1);
    EXPECT_EQ (preparedModel (48000.0, 5).numChannels, 2);
}

TEST (LoudnessModel, KWeightingIsDesignedForTheAnalysisRate)
{
    // A 1 kHz sine through the input weighting reads what the sections designed
    // for the analysis rate r give at 1 kHz, and 20 Hz is cut. Golden values: the
    // designed shelf and high-pass evaluated in double at 1 kHz for each r
    // (20 log10 |H_shelf (e^jw) H_highpass (e^jw)|, w = 2 pi 1000 / r); warping
    // lowers the +0.44 dB of the full-rate design as r falls.
    struct Case { double rate; int channels; double analysisRate; double db; };
    for (const auto& c : { Case { 44100, 2, 11025, 0.364 }, Case { 22050, 2, 11025, 0.364 }, Case { 96000, 2, 12000, 0.376 },
                           Case { 48000, 1, 24000, 0.426 }, Case { 192000, 1, 24000, 0.426 } })
    {
        for (double hz : { 1000.0, 20.0 })
        {
            auto model = preparedModel (c.rate, c.channels);
            const int length = (int) c.rate * 2;
            juce::AudioBuffer<float> sine (c.channels, length);
            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < length; ++i)
                    sine.setSample (ch, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / c.rate));

            // Let the filters settle for a second, then read the mean power.
            juce::AudioBuffer<float> first (sine.getArrayOfWritePointers(), c.channels, 0, length / 2);
            juce::AudioBuffer<float> second (sine.getArrayOfWritePointers(), c.channels, length / 2, length / 2);
            model.analyseInput (first, c.channels, 0.0f, false);
            model.analyseInput (second, c.channels, 0.0f, false);
            const double db = 10.0 * std::log10 (model.blockInputSum / model.blockCount / 0.125);
            if (hz == 1000.0)
                EXPECT_NEAR (db, c.db, 0.01) << c.rate << " Hz, " << c.channels << " channels";
            else
                EXPECT_LT (db, -10.0) << c.rate << " Hz, " << c.channels << " channels";
        }
    }

    // At 6 kHz in stereo (analysis rate 3000 Hz) the shelf is held at 0.45 x 3000 =
    // 1350 Hz: still a shelf that lifts the top by about 4 dB, and stable.
    // The bilinear shelf reaches its full gain at the analysis Nyquist (z = -1).
    const auto low = preparedModel (6000.0, 2);
    const auto& s = low.shelf;
    const double num = s.b0 - s.b1 + s.b2, den = 1.0 - s.a1 + s.a2;
    EXPECT_NEAR (20.0 * std::log10 (std::abs (num / den)), 4.0, 0.3);
    EXPECT_LT (std::abs (s.a2), 1.0f);
}

TEST (LoudnessModel, SegmentAndFractionLocateTheDriveBetweenPoints)
{
    struct Case { float drive; int segment; float fraction; };
    for (const auto& c : { Case { -0.5f, 0, 0.0f }, Case { 0.0f, 0, 0.0f }, Case { 0.05f, 0, 0.5f }, Case { 0.1f, 0, 1.0f },
                           Case { 0.35f, 2, 1.0f }, Case { 0.36f, 3, 0.0667f }, Case { 0.5f, 3, 1.0f },
                           Case { 0.9f, 6, 0.5f }, Case { 1.0f, 6, 1.0f }, Case { 1.2f, 6, 1.0f } })
    {
        auto model = preparedModel (48000.0, 2);
        const auto block = noiseBlock (2, 16, 1);
        model.analyseInput (block, 2, c.drive, false);
        EXPECT_EQ (model.segment, c.segment) << c.drive;
        EXPECT_NEAR (model.segmentFraction, c.fraction, 1e-4f) << c.drive;
    }
}

TEST (LoudnessModel, AnalysedSamplesFollowOneGridAndAlternateChannelsAcrossOddBlocks)
{
    // Index j of the stream (counted from the reset) is analysed exactly when j is a
    // multiple of q; in stereo the analysed samples alternate left, right, ...
    // An impulse placed at one (channel, index) shows whether that sample was read.
    struct Case { double rate; int channels; int q; };
    for (const auto& c : { Case { 48000, 2, 2 }, Case { 48000, 1, 2 }, Case { 96000, 2, 4 }, Case { 22050, 2, 1 } })
    {
        int total = 0;
        for (int length : oddLengths)
            total += length;

        for (int channel = 0; channel < c.channels; ++channel)
        {
            for (int j = 0; j < total; ++j)
            {
                auto model = preparedModel (c.rate, c.channels);
                bool seen = false;
                int start = 0, analysed = 0;
                for (int length : oddLengths)
                {
                    juce::AudioBuffer<float> block (c.channels, length);
                    block.clear();
                    if (j >= start && j < start + length)
                        block.setSample (channel, j - start, 1.0f);
                    model.analyseInput (block, c.channels, 0.5f, true);
                    seen = seen || model.blockInputSum > 0.0f;

                    // measureOutput walks the same grid with the same channels.
                    model.measureOutput (block, c.channels);
                    EXPECT_EQ (model.blockMeasuredSum, model.blockInputSum);

                    int expected = 0;
                    for (int i = start; i < start + length; ++i)
                        expected += (i % c.q) == 0 ? 1 : 0;
                    ASSERT_EQ (model.blockCount, expected) << "block at " << start;
                    analysed += expected;
                    start += length;
                }

                const bool onGrid = j % c.q == 0;
                const int expectedChannel = c.channels == 2 ? (j / c.q) % 2 : 0;
                EXPECT_EQ (seen, onGrid && expectedChannel == channel)
                    << c.rate << " Hz, " << c.channels << " ch: channel " << channel << ", index " << j;
                EXPECT_EQ (model.sampleCounter, (std::uint32_t) total);
                EXPECT_EQ (model.channelCounter, c.channels == 2 ? (std::uint32_t) analysed : 0u);
            }
        }
    }
}

TEST (LoudnessModel, FirstNonSilentBlockSetsTheMeansThenTheyAverage)
{
    auto model = preparedModel (48000.0, 2);

    // Silence changes nothing and leaves the totals at 0.
    juce::AudioBuffer<float> silence (2, 256);
    silence.clear();
    model.analyseInput (silence, 2, 0.4f, true);
    model.measureOutput (silence, 2);
    model.integrate (true);
    EXPECT_EQ (model.inputTotal, 0.0);
    EXPECT_EQ (model.outputTotal, 0.0);
    EXPECT_EQ (model.inputPower, 0.0f);

    const auto block = noiseBlock (2, 300, 7);
    auto processed = block;
    processed.applyGain (1.5f);
    model.analyseInput (block, 2, 0.4f, true);
    model.measureOutput (processed, 2);
    model.integrate (true);

    const auto n = (float) model.blockCount;
    EXPECT_EQ (model.inputTotal, (double) model.blockCount);
    EXPECT_EQ (model.inputPower, model.blockInputSum / n);
    for (int k = 0; k < LoudnessModel::numPoints; ++k)
        EXPECT_EQ (model.pointPower[k], model.blockPointSum[k] / n) << k;
    // The measured and predicted powers are scaled to the input's power: the
    // prediction lands on it, and the measurement keeps its ratio to the prediction.
    EXPECT_NEAR (model.predictedPower / model.inputPower, 1.0f, 1e-4f);
    EXPECT_NEAR (model.measuredPower / model.predictedPower, model.blockMeasuredSum / model.blockPredictedSum, 1e-4f);
    // The output measured 1.5 x the input: 2.25 x its power, at the same samples.
    EXPECT_NEAR (model.blockMeasuredSum / model.blockInputSum, 2.25f, 1e-4f);

    // Points rise with Drive: more drive, more shaped output power.
    for (int k = 1; k < LoudnessModel::numPoints; ++k)
        EXPECT_GT (model.pointPower[k], model.pointPower[k - 1]) << k;

    // A second, quieter block is averaged in by its share of the samples so far.
    auto quiet = noiseBlock (2, 300, 8, 0.1f);
    const float before = model.inputPower;
    const double totalBefore = model.inputTotal;
    model.analyseInput (quiet, 2, 0.4f, false);
    model.integrate (false);
    const float share = (float) model.blockCount / (float) (totalBefore + model.blockCount);
    EXPECT_FLOAT_EQ (model.inputPower, before + (model.blockInputSum / (float) model.blockCount - before) * share);
    EXPECT_EQ (model.outputTotal, (double) n);   // not live: the output pair keeps still

    // Reset forgets the measurements but keeps the design.
    const float b0 = model.shelf.b0;
    model.reset();
    EXPECT_EQ (model.inputTotal, 0.0);
    EXPECT_EQ (model.inputPower, 0.0f);
    EXPECT_EQ (model.sampleCounter, 0u);
    EXPECT_EQ (model.smoothedGain, -1.0f);
    EXPECT_EQ (model.shelf.b0, b0);
}

TEST (LoudnessModel, IdleStagesAnalyseOnTheFirstAndEveryFourthCall)
{
    PreampStage stage;
    stage.prepare (StageType::well, 48000.0, 128, 2);
    const auto input = noiseBlock (2, 1000, 3);

    // Lengths vary, some calls carry no samples at all: they still count.
    const int lengths[] = { 300, 0, 77, 1000, 0, 5, 512, 129, 1, 640, 3, 0, 999 };
    std::uint32_t previousCounter = 0;
    for (int call = 0; call < (int) std::size (lengths); ++call)
    {
        const int n = lengths[call];
        stage.updateIdleModel (input, 2, n);
        const bool works = call % 4 == 0;
        const std::uint32_t expected = previousCounter + (works ? (std::uint32_t) n : 0u);
        EXPECT_EQ (stage.loudness.sampleCounter, expected) << "call " << call + 1;
        previousCounter = stage.loudness.sampleCounter;
    }
    EXPECT_GT (stage.loudness.inputTotal, 0.0);
    EXPECT_EQ (stage.loudness.outputTotal, 0.0);
    EXPECT_EQ (stage.loudness.smoothedGain, -1.0f);

    // The counter wraps without breaking the rhythm (2^32 is a multiple of 4).
    stage.idleBlockCounter = 0xfffffffeu;
    for (int call = 0; call < 6; ++call)
    {
        const auto before = stage.loudness.sampleCounter;
        stage.updateIdleModel (input, 2, 100);
        EXPECT_EQ (stage.loudness.sampleCounter - before, call == 2 ? 100u : 0u) << call;
    }
}

TEST (LoudnessModel, EstimatesCountFrom5msOfAnalysedSamples)
{
    // Blocks of one frame, as some hosts give them: each adds at most one analysed
    // sample (one frame in q is analysed). The estimates stand from the frame that
    // brings the analysed samples to 5 ms worth, both at once on live blocks.
    struct Case { double rate; int channels; float minimum; int frames; };
    for (const auto& c : { Case { 48000, 2, 120.0f, 239 }, Case { 48000, 1, 120.0f, 239 },
                           Case { 44100, 2, 110.25f, 221 }, Case { 96000, 2, 120.0f, 477 },
                           Case { 22050, 2, 110.25f, 111 } })
    {
        auto model = preparedModel (c.rate, c.channels);
        EXPECT_FLOAT_EQ (model.minimumSamples(), c.minimum) << c.rate;
        const auto input = noiseBlock (c.channels, 1000, 9);
        int frames = 0;
        while (! model.hasInputEstimate() && frames < input.getNumSamples())
        {
            EXPECT_FALSE (model.hasOutputEstimate()) << c.rate;
            juce::AudioBuffer<float> frame (const_cast<float* const*> (input.getArrayOfReadPointers()),
                                            c.channels, frames++, 1);
            model.analyseInput (frame, c.channels, 0.3f, true);
            model.measureOutput (frame, c.channels);
            model.integrate (true);
        }
        EXPECT_EQ (frames, c.frames) << c.rate << " Hz, " << c.channels << " channels";
        EXPECT_TRUE (model.hasOutputEstimate()) << c.rate;
        model.reset();
        EXPECT_FALSE (model.hasInputEstimate());
        EXPECT_FALSE (model.hasOutputEstimate());
    }
}

TEST (LoudnessModel, ABlockWithInputBeyondPlus24dBFSChangesNothingAndRestartsTheWeighting)
{
    // One analysed sample (index 0 of a block that starts on the grid) beyond
    // +24 dBFS drops the whole block; one just inside it counts as any other.
    struct Case { float sample; bool dropped; };
    for (const auto& c : { Case { 16.0f, true }, Case { -16.0f, true }, Case { 1.0e30f, true },
                           Case { std::numeric_limits<float>::infinity(), true },
                           Case { std::numeric_limits<float>::quiet_NaN(), true },
                           Case { 15.8f, false }, Case { -15.8f, false } })
    {
        auto model = preparedModel (48000.0, 2);
        for (int k = 0; k < 8; ++k)
        {
            const auto block = noiseBlock (2, 256, 20 + k);
            model.analyseInput (block, 2, 0.5f, true);
            model.measureOutput (block, 2);
            model.integrate (true);
        }
        const auto before = model;

        auto absurd = noiseBlock (2, 256, 40);
        absurd.setSample (0, 0, c.sample);
        model.analyseInput (absurd, 2, 0.5f, true);
        model.measureOutput (absurd, 2);
        model.integrate (true);

        if (c.dropped)
        {
            EXPECT_EQ (model.inputTotal, before.inputTotal) << c.sample;
            EXPECT_EQ (model.outputTotal, before.outputTotal) << c.sample;
            EXPECT_EQ (model.inputPower, before.inputPower) << c.sample;
            EXPECT_EQ (model.measuredPower, before.measuredPower) << c.sample;
            EXPECT_EQ (model.predictedPower, before.predictedPower) << c.sample;
            for (int k = 0; k < LoudnessModel::numPoints; ++k)
                EXPECT_EQ (model.pointPower[k], before.pointPower[k]) << c.sample;
            for (int ch = 0; ch < 2; ++ch)
            {
                for (float s : model.inputState[ch])
                    EXPECT_EQ (s, 0.0f) << c.sample;
                for (float s : model.outputState[ch])
                    EXPECT_EQ (s, 0.0f) << c.sample;
                for (float s : model.pointState[ch])
                    EXPECT_EQ (s, 0.0f) << c.sample;
            }
        }
        else
        {
            EXPECT_GT (model.inputTotal, before.inputTotal) << c.sample;
            EXPECT_GT (model.inputPower, before.inputPower) << c.sample;
        }
        // The grid runs on either way.
        EXPECT_EQ (model.sampleCounter, before.sampleCounter + 256u) << c.sample;
    }
}
