#include "support/Measure.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace testing_support;

// What the block loop does to the sound around resets, page changes and Drive
// changes, measured on the output against the specified lengths and steps (48 kHz:
// 30 ms = 1440 samples, 5 ms = 240, 20 ms = 960; latency 4 samples).
namespace
{
    constexpr int latency = 4, resetFade = 1440, inputFade = 240;

    std::vector<std::vector<float>> sines (int samples, double hz, float amplitude)
    {
        std::vector<std::vector<float>> x (2, std::vector<float> ((size_t) samples));
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < samples; ++i)
                x[(size_t) c][(size_t) i] = amplitude * (float) std::sin (twoPi * hz * i / 48000.0 + c);
        return x;
    }

    // Well on a faint 3 kHz tone, its circuit then a straight wire times its drive
    // gain: a processor whose Drive moves from 0 at sample 2048, and one that stays.
    struct WellDriveChange
    {
        explicit WellDriveChange (float drive)
        {
            const auto signal = sines (4096, 3000.0, 1e-3f);
            Harness ramping, staying;
            for (auto* h : { &ramping, &staying })
                setParameter (h->processor, "page", 2.0f);
            out = ramping.runFixed (signal, 256, {}, [&] (int start) {
                if (start == at)
                    setParameter (ramping.processor, "drive", drive);
            });
            still = staying.runFixed (signal, 256);
        }

        // Their magnitude ratio over 13 samples from `from` samples after the change
        // reaches the output (the latency later).
        double ratio (int from) const
        {
            const int i = at + latency + from;
            return meanMagnitude (out[0].data(), i, 13) / meanMagnitude (still[0].data(), i, 13);
        }

        static constexpr int at = 2048;
        std::vector<std::vector<float>> out, still;
    };

    // Where the output sits between two signals it fades between, sample by sample:
    // (out - from) / (to - from), averaged over [begin, end) where they differ enough.
    double fadePosition (const std::vector<float>& out, const std::vector<float>& from, const std::vector<float>& to,
                         int begin, int end)
    {
        double sum = 0.0;
        int count = 0;
        for (int i = begin; i < end; ++i)
        {
            const double span = (double) to[(size_t) i] - from[(size_t) i];
            if (std::abs (span) > 0.05)
            {
                sum += ((double) out[(size_t) i] - from[(size_t) i]) / span;
                ++count;
            }
        }
        return count > 0 ? sum / count : -1.0;
    }
}

TEST (AudibleBehaviour, LeavingBypassFadesLinearlyFromDryToWetOver30ms)
{
    // The bypassed processor and a reference whose stages a transport jump resets
    // at the same block: after the fade they agree but for the noise floor.
    const int bypassEnd = 4096;
    auto signal = makeSignal (2, 12288);
    Harness bypassed, reference;
    for (auto* h : { &bypassed, &reference })
        setParameter (h->processor, "drive", 60.0f);
    const auto out = bypassed.runFixed (signal, 256, [&] (int start) { return start < bypassEnd; });
    const auto wet = reference.runFixed (signal, 256, {}, [&] (int start) {
        reference.playHead.timeInSamples = start < bypassEnd ? start : start + 1000000;
    });
    std::vector<float> dry (signal[0].size());
    for (size_t i = latency; i < dry.size(); ++i)
        dry[i] = signal[0][i - latency];

    // The linear fade is at m / 1440 at sample m of it: a quarter, half, three
    // quarters, then wet.
    for (const auto& [m, expected] : { std::pair { 360, 0.25 }, { 720, 0.5 }, { 1080, 0.75 }, { 1600, 1.0 } })
        EXPECT_NEAR (fadePosition (out[0], dry, wet[0], bypassEnd + m - 24, bypassEnd + m + 24), expected, 0.02)
            << "sample " << m << " of the fade";
}

TEST (AudibleBehaviour, ANewPagesInputFadesInOver5msUnderThe30msCrossfade)
{
    // Rare to Medium at Drive 0 on a quiet sine: both circuits are then close to
    // straight wires. The old page's share of the output is exactly what a
    // processor that stays on it plays; what remains is the new page's output,
    // whose input fades in from 0 over 240 samples while the crossfade gives it
    // m / 1440 of the output at sample m.
    const int change = 2048;
    const auto signal = sines (6144, 1000.0, 0.1f);
    Harness changing, staying;
    const auto out = changing.runFixed (signal, 256, {}, [&] (int start) {
        if (start == change)
            setParameter (changing.processor, "page", 1.0f);
    });
    const auto old = staying.runFixed (signal, 256);

    std::vector<float> newPage (signal[0].size());
    for (int m = 1; m < 1440; ++m)
    {
        const auto i = (size_t) (change + m);
        const float share = (float) m / 1440.0f;
        newPage[i] = (out[0][i] - (1.0f - share) * old[0][i]) / share;
    }
    // Its envelope over whole periods of the sine (48 samples), relative to after
    // the fade-in: the mean fade gain over each period, the latency later.
    const double full = meanMagnitude (newPage.data(), change + 600, 480);
    const auto envelope = [&] (int from) { return meanMagnitude (newPage.data(), change + from, 48) / full; };
    for (const auto& [from, expected] : { std::pair { latency + 24, 48.0 / 240.0 }, { latency + 96, 120.0 / 240.0 },
                                          { latency + 168, 192.0 / 240.0 }, { latency + 300, 1.0 } })
        EXPECT_NEAR (envelope (from), expected, 0.04) << "from sample " << from << " after the change";
}

TEST (AudibleBehaviour, HeatEasesAQuarterOfTheWayPerBlock)
{
    // Steady full Drive from the first block: heat's target is constant, and heat
    // covers a quarter of the remaining way in each block.
    Harness h;
    setParameter (h.processor, "drive", 100.0f);
    const auto signal = makeSignal (2, 512);
    std::vector<float> heat;
    for (int block = 0; block < 80; ++block)
    {
        h.runFixed (signal, 512);
        heat.push_back (h.processor.heat.load());
    }
    const float target = heat.back();
    ASSERT_GT (target, 0.1f);
    EXPECT_NEAR (heat[0] / target, 0.25f, 1e-4f);
    EXPECT_NEAR (heat[1] / target, 1.0f - 0.75f * 0.75f, 1e-4f);
    EXPECT_NEAR (heat[9] / target, 1.0f - std::pow (0.75f, 10.0f), 1e-4f);
}

TEST (AudibleBehaviour, ADriveChangeRampsIn32SampleSteps)
{
    // Against a processor that stays at Drive 0, the output's ratio rises in steps,
    // each 32 samples long and flat within, from where the change's block starts.
    const WellDriveChange change (100.0f);
    for (int step = 0; step < 6; ++step)
    {
        const int p = 32 * step;
        // Flat within a step: its two halves (the edges left out) agree, but for
        // the loudness compensation, which drifts a few percent to meet the rise...
        EXPECT_NEAR (change.ratio (p + 16) / change.ratio (p + 3), 1.0, 0.05) << "step " << step;
        // ...and the next step is clearly louder.
        EXPECT_GT (change.ratio (p + 35) / change.ratio (p + 16), 1.1) << "step " << step;
    }
}

TEST (AudibleBehaviour, TheDriveRampLasts20ms)
{
    // To Drive 20 %: a ramp of 960 samples takes 30 steps, so the first step plays
    // at 1/30 of the way, Drive 0.2 / 30. Well's drive gain there is
    // 40 dB x (0.2 / 30)^0.55 above Drive 0 (the compensation has barely begun to
    // answer in those first samples).
    const WellDriveChange change (20.0f);
    EXPECT_NEAR (toDb (change.ratio (-20)), 0.0, 1e-3);
    EXPECT_NEAR (toDb (change.ratio (3)), 40.0 * std::pow (0.2 / 30.0, 0.55), 0.15);
}

TEST (AudibleBehaviour, BlendMovesLinearlyOver20ms)
{
    // Blend from 100 % to 0 on a driven Rare: the output goes from the wet signal
    // (a processor that stays at 100 %) to the dry one (the input through the same
    // kind of 2x up-and-down pass) in a straight line over 960 samples.
    const int change = 2048;
    const auto signal = makeSignal (2, 6144);
    Harness blending, wetOnly;
    for (auto* h : { &blending, &wetOnly })
        setParameter (h->processor, "drive", 100.0f);
    const auto out = blending.runFixed (signal, 256, {}, [&] (int start) {
        if (start == change)
            setParameter (blending.processor, "blend", 0.0f);
    });
    const auto wet = wetOnly.runFixed (signal, 256);

    juce::dsp::Oversampling<float> oversampler (1, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                true, true);
    oversampler.initProcessing (256);
    auto dry = signal[0];
    for (size_t start = 0; start < dry.size(); start += 256)
    {
        float* channel = dry.data() + start;
        juce::dsp::AudioBlock<float> block (&channel, 1, 256);
        oversampler.processSamplesUp (block);
        oversampler.processSamplesDown (block);
    }

    for (const auto& [m, expected] : { std::pair { 240, 0.25 }, { 480, 0.5 }, { 720, 0.75 }, { 1200, 1.0 } })
        EXPECT_NEAR (fadePosition (out[0], wet[0], dry, change + m - 24, change + m + 24), expected, 0.02)
            << "sample " << m << " after the change";
}

