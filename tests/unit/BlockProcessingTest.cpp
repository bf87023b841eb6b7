#include "processor/TransportJump.h"
#include "support/AllocationGuard.h"
#include "support/Measure.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <limits>

using namespace testing_support;

namespace
{
    constexpr int latency = 4;   // the 2x half-band IIR oversampler with integer latency

    // Varying block lengths, as hosts split their cycles.
    std::function<int (int)> randomLengths (int maxLength, int seed)
    {
        auto random = std::make_shared<juce::Random> (seed);
        return [random, maxLength] (int) { return 1 + random->nextInt (maxLength); };
    }

    float maxDifference (const std::vector<float>& a, const std::vector<float>& b, size_t from, size_t to)
    {
        float worst = 0.0f;
        for (size_t i = from; i < to; ++i)
            worst = std::max (worst, std::abs (a[i] - b[i]));
        return worst;
    }

    // The dry signal Blend mixes in: the input up- and down-sampled by an
    // oversampler of the stages' kind.
    std::vector<std::vector<float>> dryRoundTrip (const std::vector<std::vector<float>>& signal, int blockLength)
    {
        const int channels = (int) signal.size();
        juce::dsp::Oversampling<float> oversampler ((size_t) channels, 1,
                                                    juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
        oversampler.initProcessing (4096);
        auto out = signal;
        juce::AudioBuffer<float> block (channels, blockLength);
        for (size_t start = 0; start < signal[0].size(); start += (size_t) blockLength)
        {
            for (int c = 0; c < channels; ++c)
                block.copyFrom (c, 0, signal[(size_t) c].data() + start, blockLength);
            juce::dsp::AudioBlock<float> audio (block);
            oversampler.processSamplesUp (audio);
            oversampler.processSamplesDown (audio);
            for (int c = 0; c < channels; ++c)
                std::copy (block.getReadPointer (c), block.getReadPointer (c) + blockLength, out[(size_t) c].begin() + (long) start);
        }
        return out;
    }
}

TEST (BlockLoop, ReportsTheOversamplersLatencyAtEveryRate)
{
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        Harness h (rate, 256);
        EXPECT_EQ (h.processor.getLatencySamples(), latency) << rate;
    }
}

TEST (BlockLoop, BlocksItCannotProcessPassThroughAndPublishNothing)
{
    const auto signal = makeSignal (2, 9000);

    // Before preparation.
    {
        BrazierProcessor p;
        juce::AudioBuffer<float> block (2, 300);
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, signal[(size_t) c].data(), 300);
        juce::MidiBuffer midi;
        p.processBlock (block, midi);
        p.processBlockBypassed (block, midi);
        EXPECT_EQ (std::vector<float> (block.getReadPointer (0), block.getReadPointer (0) + 300),
                   std::vector<float> (signal[0].begin(), signal[0].begin() + 300));
        EXPECT_EQ (p.meterSerial.load(), 0);
        EXPECT_EQ (p.heat.load(), 0.0f);
    }

    // Empty and longer than capacity (max (4096, 2 x 512)).
    Harness h (48000.0, 512);
    for (int length : { 0, 4097 })
    {
        juce::AudioBuffer<float> block (2, length);
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, signal[(size_t) c].data(), length);
        juce::MidiBuffer midi;
        h.processor.processBlock (block, midi);
        h.processor.processBlockBypassed (block, midi);
        for (int i = 0; i < length; ++i)
            ASSERT_EQ (block.getSample (0, i), signal[0][(size_t) i]);
        EXPECT_EQ (h.processor.meterSerial.load(), 0);
    }
}

TEST (BlockLoop, BypassDelaysTheInputByExactlyTheLatencyAcrossVaryingBlocks)
{
    for (int channels : { 1, 2 })
    {
        Harness h (44100.0, 512, channels);
        const auto signal = makeSignal (channels, 20000);
        const auto out = h.run (signal, randomLengths (512, 3), [] (int) { return true; });

        for (int c = 0; c < channels; ++c)
        {
            for (int i = 0; i < latency; ++i)
                ASSERT_EQ (out[(size_t) c][(size_t) i], 0.0f);
            for (size_t i = latency; i < signal[0].size(); ++i)
                ASSERT_EQ (out[(size_t) c][i], signal[(size_t) c][i - latency]) << "sample " << i;
        }
        EXPECT_EQ (h.processor.heat.load(), 0.0f);
        EXPECT_EQ (h.processor.meterPeak.load(), 0.0f);
    }
}

TEST (BlockLoop, EveryProcessedOrBypassedBlockIncrementsTheSerialOnce)
{
    Harness h;
    const auto signal = makeSignal (2, 4096);
    int blocks = 0;
    h.run (signal, [&] (int) { ++blocks; return 256; }, [] (int start) { return (start / 256) % 3 == 1; });
    EXPECT_EQ (h.processor.meterSerial.load(), blocks);
}

TEST (BlockLoop, LeavingBypassFadesFromTheDelayedDrySignalToTheWetOne)
{
    // Silence until shortly before bypass ends, so a processor that never went
    // through bypass is the wet reference once the fade is over.
    const int length = 256, bypassEnd = 4096, fade = 1440;   // 30 ms at 48 kHz
    auto signal = makeSignal (2, 16384);
    for (auto& channel : signal)
        std::fill (channel.begin(), channel.begin() + bypassEnd - latency - 2, 0.0f);

    // Drive is set before preparation so neither starts with a ramp: a ramp runs
    // the stage in 32-sample steps and its thermal memory would remember that.
    Harness bypassed, reference;
    for (auto* h : { &bypassed, &reference })
    {
        setParameter (h->processor, "drive", 60.0f);
        h->processor.prepareToPlay (48000.0, 512);
    }
    const auto out = bypassed.runFixed (signal, length, [&] (int start) { return start < bypassEnd; });
    // The loudness model's running statistics and decimation grid start at a stage
    // reset; leaving bypass resets the stages, so the reference's stages are reset
    // at the same block by a transport jump (which resets without a fade).
    const auto wet = reference.runFixed (signal, length, {}, [&] (int start) {
        reference.playHead.timeInSamples = start < bypassEnd ? start : start + 1000000;
    });

    for (int c = 0; c < 2; ++c)
    {
        // First processed sample: dry only.
        EXPECT_EQ (out[(size_t) c][bypassEnd], signal[(size_t) c][bypassEnd - latency]);
        // During the fade the two differ; after it the bypassed one has caught up
        // but for the noise floor (about -80 dBFS here), whose generator does not
        // run while bypassed.
        EXPECT_GT (maxDifference (out[(size_t) c], wet[(size_t) c], bypassEnd, bypassEnd + fade), 1e-2f);
        EXPECT_LT (maxDifference (out[(size_t) c], wet[(size_t) c], bypassEnd + fade, out[0].size()), 1e-3f);
    }
}

TEST (BlockLoop, PageChangeStartsFromTheOldPageAlone)
{
    const auto signal = makeSignal (2, 8192);
    Harness changing, staying;
    for (auto* h : { &changing, &staying })
        setParameter (h->processor, "drive", 40.0f);

    const int changeAt = 2048;
    const auto out = changing.runFixed (signal, 256, {}, [&] (int start) {
        if (start == changeAt)
            setParameter (changing.processor, "page", 2.0f);
    });
    const auto rare = staying.runFixed (signal, 256);

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_LT (maxDifference (out[(size_t) c], rare[(size_t) c], 0, changeAt + 1), 1e-7f);
        EXPECT_GT (maxDifference (out[(size_t) c], rare[(size_t) c], changeAt + 1440, 8192), 1e-4f);
    }
}

TEST (BlockLoop, APageChangeWithADriveChangeFadesTheOldPageOutAtItsOldDrive)
{
    // The Drive change belongs to the new page: the old one fades out as it was
    // playing. Its share of the crossfade is then exactly what a processor that
    // stays on it plays, and the first sample, all old page, equals it.
    struct Case { int fromPage, toPage; float fromDrive, toDrive; };
    for (const auto& c : { Case { 0, 1, 0.0f, 100.0f }, Case { 1, 0, 100.0f, 0.0f }, Case { 2, 0, 30.0f, 70.0f } })
    {
        const auto signal = makeSignal (2, 4096);
        Harness changing, staying;
        for (auto* h : { &changing, &staying })
        {
            setParameter (h->processor, "page", (float) c.fromPage);
            setParameter (h->processor, "drive", c.fromDrive);
        }
        const int changeAt = 2048;
        const auto out = changing.runFixed (signal, 256, {}, [&] (int start) {
            if (start == changeAt)
            {
                setParameter (changing.processor, "page", (float) c.toPage);
                setParameter (changing.processor, "drive", c.toDrive);
            }
        });
        const auto old = staying.runFixed (signal, 256);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (out[(size_t) ch][changeAt], old[(size_t) ch][changeAt])
                << c.fromPage << " -> " << c.toPage << ", channel " << ch;
    }
}

TEST (BlockLoop, APageThatComesBackStartsFromRest)
{
    // Rare driven hard, then Medium, then Rare again. Within the oversampler's
    // latency of the return, a Rare stage at rest has nothing to give but its
    // noise floor: whatever it held from before must not reach the output. Its
    // share is what remains of the output once Medium's share (what a processor
    // that stays on Medium plays) is taken away.
    const auto signal = makeSignal (2, 8192, 48000.0, 0.8f);
    Harness returning, staying;
    for (auto* h : { &returning, &staying })
        setParameter (h->processor, "drive", 100.0f);
    const int away = 2048, back = 4096;
    const auto run = [&] (Harness& h, bool comesBack) {
        return h.runFixed (signal, 256, {}, [&] (int start) {
            if (start == away)
                setParameter (h.processor, "page", 1.0f);
            if (start == back && comesBack)
                setParameter (h.processor, "page", 0.0f);
        });
    };
    const auto out = run (returning, true);
    const auto medium = run (staying, false);
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int m = 1; m <= latency; ++m)
        {
            const auto i = (size_t) (back + m);
            const float share = (float) m / 1440.0f;
            const float rare = (out[(size_t) ch][i] - (1.0f - share) * medium[(size_t) ch][i]) / share;
            EXPECT_LT (std::abs (rare), 0.01f) << "channel " << ch << ", sample " << m << " after the return";
        }
    }
}

TEST (BlockLoop, SettledBlendMixesTheDryRoundTrip)
{
    const auto signal = makeSignal (2, 8192);
    const auto dry = dryRoundTrip (signal, 256);

    Harness full;
    const auto wet = full.runFixed (signal, 256);

    struct Case { float blend; float dryShare; };
    for (const auto& c : { Case { 100.0f, 0.0f }, Case { 99.9f, 0.0f }, Case { 99.8f, 0.002f }, Case { 0.0f, 1.0f } })
    {
        Harness h;
        setParameter (h.processor, "blend", c.blend);
        const auto out = h.runFixed (signal, 256);
        for (int ch = 0; ch < 2; ++ch)
            for (size_t i = 2048; i < signal[0].size(); ++i)
                ASSERT_NEAR (out[(size_t) ch][i], (1.0f - c.dryShare) * wet[(size_t) ch][i] + c.dryShare * dry[(size_t) ch][i], 2e-6f)
                    << "blend " << c.blend << " sample " << i;
    }
}

TEST (BlockLoop, NonFiniteInputEntersAsSilence)
{
    auto signal = makeSignal (2, 8192);
    auto zeroed = signal;
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    for (size_t i = 1000; i < 1030; ++i)
    {
        signal[i % 2][i] = bad[i % 3];
        zeroed[i % 2][i] = 0.0f;
    }

    for (bool bypass : { false, true })
    {
        Harness poisoned, clean;
        setParameter (poisoned.processor, "drive", 80.0f);
        setParameter (clean.processor, "drive", 80.0f);
        const auto bypassAt = [bypass] (int start) { return bypass && start < 2048; };
        const auto out = poisoned.runFixed (signal, 128, bypassAt);
        const auto expected = clean.runFixed (zeroed, 128, bypassAt);
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (out[(size_t) c], expected[(size_t) c]);
    }
}

TEST (BlockLoop, BypassPassesAbsurdInputOnExactly)
{
    // Bypass is the input delayed by the latency at any level: only processed blocks
    // bound their input.
    auto signal = makeSignal (2, 4096);
    const float largest = std::numeric_limits<float>::max();
    const float huge[] = { 1.0e8f, -1.0e30f, largest, -largest, 20.0f };
    for (size_t i = 1000; i < 1040; ++i)
        signal[i % 2][i] = huge[i % 5];

    Harness h;
    const auto out = h.runFixed (signal, 128, [] (int) { return true; });
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = latency; i < signal[0].size(); ++i)
            ASSERT_EQ (out[c][i], signal[c][i - latency]) << "channel " << c << ", sample " << i;
}

TEST (BlockLoop, AbsurdInputEntersAProcessedBlockAtTheBound)
{
    // Samples beyond +-24 dBFS in a processed block: the circuits, the dry signal that
    // Blend mixes in, a page crossfade and the idle pages' models take them at the
    // bound, so 1e3 and the largest float sound alike. Taken in whole, 1e8 held the
    // circuits' detectors and filters off for tens of milliseconds, larger samples for
    // hundreds, and the largest float overflowed the path.
    const float largest = std::numeric_limits<float>::max();
    for (float blend : { 100.0f, 50.0f })
    {
        std::vector<std::vector<std::vector<float>>> outputs;
        for (float value : { 1.0e3f, 1.0e8f, 1.0e30f, largest })
        {
            auto signal = makeSignal (2, 8192);
            signal[0][3000] = value;
            signal[1][3000] = -value;
            signal[0][3001] = -value;
            Harness h;
            setParameter (h.processor, "drive", 70.0f);
            setParameter (h.processor, "blend", blend);
            outputs.push_back (h.runFixed (signal, 256, {}, [&] (int start) {
                if (start == 2816)   // the crossfade to Medium runs over the samples
                    setParameter (h.processor, "page", 1.0f);
            }));
        }
        for (size_t k = 1; k < outputs.size(); ++k)
            for (size_t c = 0; c < 2; ++c)
                EXPECT_EQ (outputs[k][c], outputs[0][c]) << "Blend " << blend << ", value " << k << ", channel " << c;
        for (const auto& x : outputs[0])
            for (float v : x)
                ASSERT_LE (std::abs (v), 31.6f) << "Blend " << blend;
    }
}

TEST (BlockLoop, ABurstOfAbsurdInputIsLeftOutOfEveryPagesModel)
{
    // Half a second of noise at +60 dBFS on Rare, then Medium. The burst enters at
    // +24 dBFS, the models' own ceiling, where their sample check cannot tell it from
    // a signal: the block loop's word keeps it out of the playing page's model and of
    // the models the idle pages keep up in the background. After it, on either page,
    // the level is that of playing without it.
    const int rate = 48000;
    const auto music = makeSignal (2, 3 * rate, rate, 0.25f);
    auto burst = music;
    juce::Random random (17);
    for (auto& x : burst)
        for (int i = rate / 4; i < 3 * rate / 4; ++i)
            x[(size_t) i] = 1000.0f * (2.0f * random.nextFloat() - 1.0f);

    constexpr int pageChange = 141 * 512;   // 1.5 s in, where a block starts
    static_assert (pageChange % 512 == 0);
    for (float drive : { 0.0f, 100.0f })
    {
        std::vector<std::vector<float>> outputs[2];
        for (int k = 0; k < 2; ++k)
        {
            Harness h;
            setParameter (h.processor, "drive", drive);
            outputs[k] = h.runFixed (k == 0 ? music : burst, 512, {}, [&] (int start) {
                if (start == pageChange)
                    setParameter (h.processor, "page", 1.0f);
            });
        }
        // Level changes over a quarter of a second, half a second after the burst
        // (Rare) and a second after the page change (Medium).
        for (size_t c = 0; c < 2; ++c)
        {
            const auto change = [&] (int from) {
                return toDb (rms (outputs[1][c].data(), from, rate / 4) / rms (outputs[0][c].data(), from, rate / 4));
            };
            EXPECT_NEAR (change (5 * rate / 4), 0.0, 1.0) << "Rare, Drive " << drive << ", channel " << c;
            EXPECT_NEAR (change (pageChange + rate), 0.0, 1.0) << "Medium, Drive " << drive << ", channel " << c;
        }
    }
}

TEST (BlockLoop, OutOfMemoryWhilePreparingLeavesItUnpreparedAndPassingThrough)
{
    SKIP_UNLESS_ALLOCATIONS_ARE_COUNTED();
    // Fail the k-th allocation of preparation and every later one, for every k,
    // counted on the preparing thread and then on all threads (stages are prepared
    // on helper threads too); nothing may escape and every block must pass through
    // untouched. What runs out: everything through operator new and every C request
    // of 1 KiB or more, the audio buffers among them. The framework's small arrays
    // and strings use malloc without checking the result, so failing those would
    // test the framework's crash instead of the processor.
    using Scope = AllocationFailure::Scope;
    constexpr size_t smallestFailing = 1024;
    const auto signal = makeSignal (2, 512);
    for (const auto scope : { Scope::thisThread, Scope::allThreads })
    {
        size_t total = 0;
        {
            BrazierProcessor probe;
            AllocationFailure never (std::numeric_limits<size_t>::max(), scope, smallestFailing);
            probe.prepareToPlay (48000.0, 512);
            total = never.attempts();
        }
        ASSERT_GT (total, 10u);

        for (size_t k = 0; k < total; ++k)
        {
            BrazierProcessor p;
            {
                AllocationFailure failure (k, scope, smallestFailing);
                EXPECT_NO_THROW (p.prepareToPlay (48000.0, 512)) << "allocation " << k;
            }
            juce::AudioBuffer<float> block (2, 512);
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, signal[(size_t) c].data(), 512);
            juce::MidiBuffer midi;
            p.processBlock (block, midi);
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (block.getSample (1, i), signal[1][(size_t) i]) << "allocation " << k;
            EXPECT_EQ (p.meterSerial.load(), 0);

            // A later successful preparation works normally.
            p.prepareToPlay (48000.0, 512);
            p.processBlock (block, midi);
            EXPECT_EQ (p.meterSerial.load(), 1);
        }
    }
}

TEST (TransportJump, ComparesWithWhereThePreviousBlockLeads)
{
    struct Case { std::int64_t last; int lastLength; std::int64_t now; int length; bool jump; const char* what; };
    const Case cases[] = {
        { -1, 0, 123456, 512, false, "first time never jumps" },
        { 1000, 512, 1512, 512, false, "contiguous" },
        { 1000, 512, 1000, 64, false, "stopped transport repeats its time" },
        { 1000, 512, 1512, 64, false, "short block after a long one" },
        { 1000, 64, 1064, 512, false, "long block after a short one" },
        { 1000, 512, 1512 + 64, 64, false, "within the block length ahead" },
        { 1000, 512, 1512 + 65, 64, true, "beyond the block length ahead" },
        { 1000, 512, 1512 - 64, 64, false, "within the block length behind" },
        { 1000, 512, 1512 - 65, 64, true, "beyond the block length behind" },
        { 1000, 512, 999, 512, true, "backwards" },
        { 1000, 64, 600, 512, true, "behind the previous start, within this block's length of where it led" },
        { 1000, 64, 1000 - 1, 2048, true, "one sample behind the previous start, long block" },
        { 1000, 512, 48000000, 512, true, "far ahead" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isTransportJump (c.last, c.lastLength, c.now, c.length), c.jump) << c.what;
}

TEST (TransportJump, DecidesTheSameUpToTheLargestHostTime)
{
    // Host times near the 64-bit limit: where the previous block leads lies beyond
    // the largest time, yet the decisions are those of ordinary times.
    constexpr auto top = std::numeric_limits<std::int64_t>::max();
    struct Case { std::int64_t last; int lastLength; std::int64_t now; int length; bool jump; const char* what; };
    const Case cases[] = {
        { top - 100, 1024, top - 50, 1024, false, "within the block length behind where it leads" },
        { top - 2048, 1024, top - 1024, 1024, false, "contiguous up to the largest time" },
        { top - 1024, 1024, top, 1024, false, "contiguous, ending at the largest time" },
        { top - 1000, 64, top - 1000 + 64 + 65, 64, true, "beyond the block length ahead" },
        { top - 1000, 512, top - 1000 + 512 - 65, 64, true, "beyond the block length behind" },
        { top - 1000, 512, top - 1000 + 512 - 64, 64, false, "within the block length behind" },
        { top - 1, 512, top, 512, false, "one sample on" },
        { top, 512, top, 512, false, "stopped at the largest time" },
        { top, 512, 0, 512, true, "from the largest time back to the start" },
        { 0, 512, top, 512, true, "from the start to the largest time" },
        { 1000, std::numeric_limits<int>::max(), top, std::numeric_limits<int>::max(), true,
          "longest blocks, far ahead" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isTransportJump (c.last, c.lastLength, c.now, c.length), c.jump) << c.what;
}

TEST (TransportJump, ShortBlocksInRollingPlaybackDoNotReset)
{
    // A rolling transport whose host splits cycles: the output must equal that
    // of a processor that sees no host time at all.
    const auto signal = makeSignal (2, 16384);
    Harness timed, untimed;
    for (auto* h : { &timed, &untimed })
        setParameter (h->processor, "drive", 70.0f);

    auto lengths = randomLengths (512, 11);
    std::vector<int> plan;
    for (int total = 0; total < 16384;)
        total += plan.emplace_back (lengths (0));

    size_t index = 0;
    const auto out = timed.run (signal, [&] (int) { return plan[index++]; }, {},
                                [&] (int start) { timed.playHead.timeInSamples = 48000 + start; });
    index = 0;
    const auto expected = untimed.run (signal, [&] (int) { return plan[index++]; });
    EXPECT_EQ (out[0], expected[0]);

    // A real jump does reset: the output departs from the untimed one.
    Harness jumping;
    setParameter (jumping.processor, "drive", 70.0f);
    index = 0;
    const auto jumped = jumping.run (signal, [&] (int) { return plan[index++]; }, {},
                                     [&] (int start) { jumping.playHead.timeInSamples = start < 8000 ? start : start + 96000; });
    EXPECT_NE (jumped[0], expected[0]);
}
