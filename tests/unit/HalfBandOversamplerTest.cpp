#include "processor/HalfBandOversampler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <utility>
#include <memory>

// The vector oversampler against the framework's juce::dsp::Oversampling<float>
// of the same kind, sample for sample and bit for bit.
namespace
{
    using FrameworkOversampler = juce::dsp::Oversampling<float>;

    std::unique_ptr<FrameworkOversampler> frameworkOversampler (int channels, int maxBlock)
    {
        auto os = std::make_unique<FrameworkOversampler> ((size_t) channels, 1, FrameworkOversampler::filterHalfBandPolyphaseIIR,
                                                          true, true);
        os->initProcessing ((size_t) maxBlock);
        return os;
    }

    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof a) == 0;
    }

    // A signal with loud and quiet stretches, silence (where the states decay
    // toward the snap-to-zero threshold) and steps.
    float signalAt (juce::Random& random, int channel, long i)
    {
        const long phase = (i / 700) % 4;
        if (phase == 3)
            return 0.0f;
        const float level = phase == 0 ? 1.5f : (phase == 1 ? 0.01f : 0.3f);
        return level * (2.0f * random.nextFloat() - 1.0f) + (channel == 1 ? 0.1f * (float) (phase == 2) : 0.0f);
    }

    // Something non-linear between up and down, as the kernels are.
    void bend (juce::dsp::AudioBlock<float>& block)
    {
        for (size_t c = 0; c < block.getNumChannels(); ++c)
        {
            float* x = block.getChannelPointer (c);
            for (size_t i = 0; i < block.getNumSamples(); ++i)
                x[i] = std::tanh (3.0f * x[i]) + 0.25f * x[i] * x[i];
        }
    }

    struct Mode
    {
        const char* name;
        int oversamplerChannels;
        bool oneChannelCalls;   // every third block processes channel 0 only
        bool roundTrip;         // up and down with nothing between (the dry path)
    };

    void PrintTo (const Mode& mode, std::ostream* os) { *os << mode.name; }

    class HalfBandOversamplerModes : public testing::TestWithParam<Mode> {};
}

TEST_P (HalfBandOversamplerModes, EqualsTheFrameworkOversamplerBitForBit)
{
    const auto mode = GetParam();
    constexpr int maxBlock = 512;
    const int channels = mode.oversamplerChannels;
    auto framework = frameworkOversampler (channels, maxBlock);
    auto reference = frameworkOversampler (channels, maxBlock);
    HalfBandOversampler ours;
    ours.prepare (*framework, channels, maxBlock);

    juce::Random blockLengths (5), signal (6);
    juce::AudioBuffer<float> a (channels, maxBlock), b (channels, maxBlock);
    long position = 0, compared = 0;
    for (int block = 0; block < 400; ++block)
    {
        const int n = block % 50 == 7 ? maxBlock : blockLengths.nextInt ({ 1, maxBlock + 1 });
        const int callChannels = mode.oneChannelCalls && block % 3 == 2 ? 1 : channels;
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                a.setSample (c, i, signalAt (signal, c, position + i));
        for (int c = 0; c < channels; ++c)
            b.copyFrom (c, 0, a, c, 0, n);
        position += n;

        juce::dsp::AudioBlock<float> blockA (a.getArrayOfWritePointers(), (size_t) callChannels, (size_t) n);
        juce::dsp::AudioBlock<float> blockB (b.getArrayOfWritePointers(), (size_t) callChannels, (size_t) n);
        if (mode.roundTrip)
        {
            reference->processSamplesUp (blockA);
            reference->processSamplesDown (blockA);
            ours.roundTrip (blockB);
        }
        else
        {
            auto upA = reference->processSamplesUp (blockA);
            auto upB = ours.processSamplesUp (blockB);
            ASSERT_EQ (upA.getNumSamples(), upB.getNumSamples());
            ASSERT_EQ (upA.getNumChannels(), upB.getNumChannels());
            for (size_t c = 0; c < upA.getNumChannels(); ++c)
                for (size_t i = 0; i < upA.getNumSamples(); ++i)
                    ASSERT_TRUE (sameBits (upA.getSample ((int) c, (int) i), upB.getSample ((int) c, (int) i)))
                        << "up, block " << block << " channel " << c << " sample " << i;
            bend (upA);
            bend (upB);
            reference->processSamplesDown (blockA);
            ours.processSamplesDown (blockB);
        }

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i, ++compared)
                ASSERT_TRUE (sameBits (a.getSample (c, i), b.getSample (c, i)))
                    << "block " << block << " (" << n << " samples, " << callChannels << " channels) channel " << c
                    << " sample " << i << ": " << a.getSample (c, i) << " against " << b.getSample (c, i);

        if (block == 200)
        {
            reference->reset();
            ours.reset();
        }
    }
    EXPECT_GT (compared, 100000);
}

INSTANTIATE_TEST_SUITE_P (HalfBandOversampler, HalfBandOversamplerModes,
    testing::Values (Mode { "Stereo", 2, false, false }, Mode { "StereoWithMonoCalls", 2, true, false },
                     Mode { "Mono", 1, false, false }, Mode { "StereoRoundTrip", 2, false, true },
                     Mode { "StereoRoundTripWithMonoCalls", 2, true, true }),
    [] (const testing::TestParamInfo<Mode>& param) { return std::string (param.param.name); });

TEST (HalfBandOversampler, KeepsTheFrameworkLatencyAndFitsItsDesigns)
{
    // The latency stays the framework object's: 4 whole samples with the inline
    // fractional delay, which this object must reproduce (the test above).
    auto framework = frameworkOversampler (2, 64);
    EXPECT_EQ (framework->getLatencyInSamples(), 4.0f);
    HalfBandOversampler ours;
    EXPECT_FALSE (ours.isPrepared());
    ours.prepare (*framework, 2, 64);
    EXPECT_TRUE (ours.isPrepared());

    // The designs the framework makes for this oversampler fit the fixed stage arrays.
    using Design = juce::dsp::FilterDesign<float>;
    for (const auto& [width, stopband] : { std::pair { 0.10f * 0.5f, -90.0f }, std::pair { 0.12f * 0.5f, -75.0f } })
    {
        const auto design = Design::designIIRLowpassHalfBandPolyphaseAllpassMethod (width, stopband);
        EXPECT_LE (design.directPath.size(), HalfBandOversampler::maxStages);
        EXPECT_LE (design.delayedPath.size() - 1, design.directPath.size());
        std::printf ("half-band design %.2f, %.0f dB: %d + %d all-pass stages\n", (double) width, (double) stopband,
                     design.directPath.size(), design.delayedPath.size() - 1);
    }
}
