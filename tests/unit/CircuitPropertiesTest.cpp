#include "support/ProcessorHarness.h"
#include "tools/loudness-table/LoudnessSweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace testing_support;

namespace
{
    const char* const pageNames[] = { "Rare", "Medium", "Well" };
    constexpr size_t latencySamples = 4;   // the 2x half-band IIR oversampler with integer latency

    std::vector<std::vector<float>> filled (int channels, int samples, const std::function<float (int, int)>& value)
    {
        std::vector<std::vector<float>> signal ((size_t) channels, std::vector<float> ((size_t) samples));
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                signal[(size_t) c][(size_t) i] = value (c, i);
        return signal;
    }

    float peak (const std::vector<std::vector<float>>& signal, size_t from, size_t to)
    {
        float p = 0.0f;
        for (const auto& x : signal)
            for (size_t i = from; i < std::min (to, x.size()); ++i)
                p = std::max (p, std::abs (x[i]));
        return p;
    }

    // The largest difference, in dB, between two renders' 10 ms levels (both channels
    // together, windows stepped by 2.5 ms) in [from, to).
    double largestLevelDifferenceDb (const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b,
                                     size_t from, size_t to)
    {
        double worst = 0.0;
        for (size_t start = from; start + 480 <= to; start += 120)
        {
            double pa = 0.0, pb = 0.0;
            for (size_t c = 0; c < a.size(); ++c)
            {
                for (size_t i = start; i < start + 480; ++i)
                {
                    pa += (double) a[c][i] * a[c][i];
                    pb += (double) b[c][i] * b[c][i];
                }
            }
            worst = std::max (worst, std::abs (10.0 * std::log10 ((pa + 1e-30) / (pb + 1e-30))));
        }
        return worst;
    }

    float largestStep (const std::vector<std::vector<float>>& signal, size_t from, size_t to)
    {
        float step = 0.0f;
        for (const auto& x : signal)
            for (size_t i = std::max<size_t> (from, 1); i < std::min (to, x.size()); ++i)
                step = std::max (step, std::abs (x[i] - x[i - 1]));
        return step;
    }

    // The makeup table a stage of this page gets in the harness's processor: the
    // calibration depends only on the voicing, rate, channels and block size.
    std::unique_ptr<PreampStage> referenceStage (int page, double rate = 48000.0, int block = 512, int channels = 2)
    {
        auto stage = std::make_unique<PreampStage>();
        stage->prepare (page, rate, block, channels);
        return stage;
    }

    float staticMakeup (const PreampStage& stage, float drive)
    {
        const float x = 47.0f * drive;
        const int i = std::min ((int) x, 46);
        const float f = x - (float) i;
        return std::pow (10.0f, ((1.0f - f) * stage.makeupTable[i] + f * stage.makeupTable[i + 1]) / 20.0f);
    }
}

TEST (CircuitProperties, OutputStaysBoundedUnderFullScaleInputAtEveryDrive)
{
    // Full-scale white noise, a 40 Hz square and a 30 Hz sine, each for 0.25 s at
    // every Drive step of 10 %. The loudness compensation holds the output near the
    // input's level; the bound leaves room for the crest of the shaped signal and
    // for the compensation settling after each Drive change (measured peaks: 3.1 on
    // Rare, 2.2 on Medium, 2.3 on Well).
    constexpr float bound = 4.0f;   // +12 dBFS
    const int segment = 12000;
    const int segments = 11 * 3;
    juce::Random random (11);
    const auto input = filled (2, segments * segment, [&] (int, int i) {
        const int kind = (i / segment) % 3;
        const double t = i / 48000.0;
        if (kind == 0)
            return 2.0f * random.nextFloat() - 1.0f;
        if (kind == 1)
            return std::fmod (t * 40.0, 1.0) < 0.5 ? 1.0f : -1.0f;
        return (float) std::sin (2.0 * juce::MathConstants<double>::pi * 30.0 * t);
    });

    for (int page = 0; page < 3; ++page)
    {
        Harness h;
        setParameter (h.processor, "page", (float) page);
        const auto out = h.runFixed (input, 512, {}, [&] (int start) {
            setParameter (h.processor, "drive", 10.0f * (float) (start / (3 * segment)));
        });
        EXPECT_LE (peak (out, 0, out[0].size()), bound) << pageNames[page];
        for (const auto& x : out)
            for (float v : x)
                ASSERT_TRUE (std::isfinite (v)) << pageNames[page];
    }
}

TEST (CircuitProperties, SilenceInGivesOnlyTheNoiseFloorOut)
{
    const auto silence = filled (2, 48000, [] (int, int) { return 0.0f; });
    for (int page = 0; page < 3; ++page)
    {
        const auto reference = referenceStage (page);
        const auto& v = reference->voicing;
        for (float drive : { 0.0f, 0.5f, 1.0f })
        {
            Harness h;
            setParameter (h.processor, "page", (float) page);
            setParameter (h.processor, "drive", 100.0f * drive);
            const auto out = h.runFixed (silence, 480);

            // The stage's own output of silence is exactly 0; what comes out is the
            // low-passed noise floor, at most 2 x its level x the static makeup.
            const float level = std::pow (10.0f, (v.noiseDbAtZero + (v.noiseDbAtFull - v.noiseDbAtZero) * drive) / 20.0f);
            const float ceiling = 2.0f * level * staticMakeup (*reference, drive);
            const float p = peak (out, 24000, 48000);
            EXPECT_LE (p, ceiling * 1.0001f) << pageNames[page] << " at Drive " << drive;
            EXPECT_GT (p, 0.05f * ceiling) << pageNames[page] << " at Drive " << drive;
            EXPECT_NE (out[0][30000], out[1][30000]);   // each channel has its own noise
        }
    }
}

TEST (CircuitProperties, NoInputLeavesNonFiniteValuesBehind)
{
    // Blocks of non-finite, huge and subnormal samples at full Drive, then music:
    // every output sample is finite and the processor plays on.
    const std::vector<float> hostile = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(), 1.0e30f, -1.0e30f, 3.0e38f,
                                         1.0e-40f, -1.0e-42f, 1.0e20f, -1.0e20f, 0.0f };
    const int hostileLength = 256 * (int) hostile.size();
    const auto music = makeSignal (2, 48000);
    const auto input = filled (2, hostileLength + 48000, [&] (int c, int i) {
        if (i < hostileLength)
            return (i / 7) % 2 ? hostile[(size_t) (i / 256)] : -hostile[(size_t) (i / 256)];
        return music[(size_t) c][(size_t) (i - hostileLength)];
    });

    for (int page = 0; page < 3; ++page)
    {
        Harness h;
        setParameter (h.processor, "page", (float) page);
        setParameter (h.processor, "drive", 100.0f);
        const auto out = h.runFixed (input, 256);
        for (const auto& x : out)
            for (size_t i = 0; i < x.size(); ++i)
                ASSERT_TRUE (std::isfinite (x[i])) << pageNames[page] << " at " << i;
        EXPECT_GT (peak (out, (size_t) hostileLength + 24000, out[0].size()), 0.05f) << pageNames[page];
    }
}

TEST (CircuitProperties, OneAbsurdInputSampleSoundsAtMostAsAClick)
{
    // One sample far beyond any real signal on both channels, in the middle of a
    // block, on every page at Drive 0, 50 and 100 %: from 30 ms after it on, every
    // 10 ms level is within 1 dB of the same input without it. Taken in whole, such
    // a sample held the circuits' level-dependent states (envelopes, grid, slew
    // limiter, thermal memory, filters) off for up to half a second: the level fell
    // by up to 90 dB, or rose by up to 12 dB.
    const float largest = std::numeric_limits<float>::max();
    const size_t at = 24000 + 100, settled = at + 1440;
    const auto music = makeSignal (2, 48000, 48000.0, 0.25f);
    for (int page = 0; page < 3; ++page)
    {
        for (float drive : { 0.0f, 50.0f, 100.0f })
        {
            const auto render = [&] (const std::vector<std::vector<float>>& input) {
                Harness h;
                setParameter (h.processor, "page", (float) page);
                setParameter (h.processor, "drive", drive);
                return h.runFixed (input, 512);
            };
            const auto reference = render (music);
            for (float value : { 1.0e4f, -1.0e8f, 1.0e16f, -1.0e30f, largest, -largest })
            {
                auto input = music;
                input[0][at] = input[1][at] = value;
                const auto out = render (input);
                EXPECT_LE (largestLevelDifferenceDb (out, reference, settled, music[0].size()), 1.0)
                    << pageNames[page] << " at Drive " << drive << ", one sample of " << value;
            }
        }
    }
}

TEST (CircuitProperties, NoProcessedBlockPutsOutMoreThanPlus30dBFS)
{
    // Whatever comes in, at Blend 100 and 50 %: half a second in which one sample in
    // a hundred is non-finite or huge, or a bypass whose last input samples are the
    // largest float, which the next processed block fades in from. Every processed
    // block's output is finite and within +30 dBFS (the largest float came out
    // before), and 30 ms after the last absurd sample the level is back within 3 dB
    // of playing without it (1 dB after the bypass; the mix is a loud half second
    // that Rare's thermal memory keeps for a while). Absurd input in a bypass used to
    // overflow the dry oversampler's filters, silencing any Blend below 100 % for good.
    const float largest = std::numeric_limits<float>::max();
    const float hostile[] = { largest, -largest, 1.0e30f, -1.0e30f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };
    constexpr int bypassFrom = 47 * 512, bypassTo = 71 * 512;   // block starts
    const auto music = makeSignal (2, 48000, 48000.0, 0.5f);
    auto mix = music, afterBypass = music;
    for (size_t i = 0; i < 24000; i += 100)
        for (auto& x : mix)
            x[i] = hostile[(i / 100) % 7];
    for (auto& x : afterBypass)
        for (size_t i = bypassTo - latencySamples; i < (size_t) bypassTo; ++i)
            x[i] = i % 2 ? largest : -largest;

    struct Case { const char* name; const std::vector<std::vector<float>>& input; bool bypass; size_t last; double limit; };
    for (const auto& c : { Case { "1 % absurd", mix, false, 23900, 3.0 },
                           Case { "absurd bypass", afterBypass, true, bypassTo, 1.0 } })
    {
        for (int page = 0; page < 3; ++page)
        {
            for (float drive : { 0.0f, 100.0f })
            {
                for (float blend : { 100.0f, 50.0f })
                {
                    const auto bypassed = [&] (int start) { return c.bypass && start >= bypassFrom && start < bypassTo; };
                    const auto render = [&] (const std::vector<std::vector<float>>& input) {
                        Harness h;
                        setParameter (h.processor, "page", (float) page);
                        setParameter (h.processor, "drive", drive);
                        setParameter (h.processor, "blend", blend);
                        return h.runFixed (input, 512, bypassed);
                    };
                    const auto out = render (c.input);
                    const auto label = juce::String (c.name) + ", " + pageNames[page] + " at Drive " + juce::String (drive)
                                       + ", Blend " + juce::String (blend);
                    for (const auto& x : out)
                    {
                        for (size_t i = 0; i < x.size(); ++i)
                        {
                            if (bypassed ((int) i / 512 * 512))
                                continue;
                            ASSERT_TRUE (std::isfinite (x[i]) && std::abs (x[i]) <= 31.62f)
                                << label << ": " << x[i] << " at sample " << i;
                        }
                    }
                    EXPECT_LE (largestLevelDifferenceDb (out, render (music), c.last + 1440, music[0].size()), c.limit)
                        << label;
                }
            }
        }
    }
}

TEST (CircuitProperties, DriveSweepsMoveTheOutputWithoutJumps)
{
    // A sweep of Drive from 0 to 100 % over two seconds, a parameter change every
    // block, moves no sample further than the same signal does at a steady Drive
    // somewhere on the way, with a little room for the in-between Drives (measured
    // ratios: 0.84 on Rare, 0.96 on Medium, 1.01 on Well).
    const int length = 96000;
    const auto input = makeSignal (2, length, 48000.0, 0.4f);
    for (int page = 0; page < 3; ++page)
    {
        float steadyStep = 0.0f;
        for (float drive : { 0.0f, 25.0f, 50.0f, 75.0f, 100.0f })
        {
            Harness h;
            setParameter (h.processor, "page", (float) page);
            setParameter (h.processor, "drive", drive);
            h.processor.prepareToPlay (48000.0, 512);
            const auto out = h.runFixed (input, 512);
            steadyStep = std::max (steadyStep, largestStep (out, 4800, (size_t) length));
        }

        Harness h;
        setParameter (h.processor, "page", (float) page);
        const auto out = h.runFixed (input, 512, {}, [&] (int start) {
            setParameter (h.processor, "drive", 100.0f * (float) start / (float) length);
        });
        EXPECT_LE (largestStep (out, 4800, (size_t) length), 1.2f * steadyStep) << pageNames[page];
    }
}

TEST (CircuitProperties, HeatFollowsTheMakeupAtFullDriveAndMetersStayOnTheirPages)
{
    const auto input = makeSignal (2, 48000, 48000.0, 0.7f);
    for (int page = 0; page < 3; ++page)
    {
        Harness h;
        setParameter (h.processor, "page", (float) page);
        setParameter (h.processor, "drive", 100.0f);
        h.processor.prepareToPlay (48000.0, 512);
        h.runFixed (input, 512);

        // Heat: 12 dB of attenuation by the static makeup at full Drive is full heat.
        const auto reference = referenceStage (page);
        const float expectedHeat = juce::jlimit (0.0f, 1.0f, -reference->makeupTable[47] / 12.0f);
        EXPECT_NEAR (h.processor.heat.load(), expectedHeat, 1e-4f) << pageNames[page];
        EXPECT_GT (expectedHeat, 0.1f) << pageNames[page];

        EXPECT_EQ (h.processor.meterThermal.load() > 0.0f, page == StageType::rare) << pageNames[page];
        EXPECT_EQ (h.processor.meterGridDepth.load() > 0.0f, page == StageType::medium) << pageNames[page];
        EXPECT_EQ (h.processor.meterSlewRatio.load() > 0.0f, page == StageType::well) << pageNames[page];
        EXPECT_LE (h.processor.meterSlewRatio.load(), 1.0f);
    }
}

TEST (Loudness, LevelHoldsAcrossTheDriveSweep)
{
    // Steady material, Blend 100 %, 48 kHz stereo: after 3 s the K-weighted output
    // level stays close to the input level at every page and Drive step. Measured
    // with the design's constants (docs/loudness.md, brazier-loudness-table): pink
    // noise within 0.3 dB, the plucked string within 0.7 dB (always slightly
    // quieter; the largest gaps on Well and at full Drive). The tolerances keep
    // some room above those figures and stay within the 1 dB a listener can just
    // notice.
    using namespace loudness_sweep;
    struct Case { Material material; double tolerance; };
    for (const auto& c : { Case { Material::pinkNoise, 0.5 }, Case { Material::pluckedString, 1.0 } })
    {
        for (int page = 0; page < 3; ++page)
        {
            for (int drive = 0; drive <= 100; drive += 10)
            {
                const double change = levelChangeDb (page, (float) drive, c.material);
                EXPECT_NEAR (change, 0.0, c.tolerance) << materialName (c.material) << ", " << pageNames[page]
                                                       << " at Drive " << drive << " %";
            }
        }
    }
}
