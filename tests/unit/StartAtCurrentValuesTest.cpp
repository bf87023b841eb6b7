#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace testing_support;

// Nothing has been heard before the first block after preparation, nor at the
// values a restored state replaces: that block starts at the current values, as if
// the processor had been prepared with them. Changes while playing still ramp.
namespace
{
    struct Values { float drive, blend, page; };

    void setValues (BrazierProcessor& p, const Values& v)
    {
        setParameter (p, "drive", v.drive);
        setParameter (p, "blend", v.blend);
        setParameter (p, "page", v.page);
    }

    juce::MemoryBlock stateWith (const Values& v)
    {
        BrazierProcessor source;
        setValues (source, v);
        juce::MemoryBlock block;
        source.getStateInformation (block);
        return block;
    }

    const Values hotSettings[] = { { 100.0f, 100.0f, 0.0f }, { 100.0f, 60.0f, 1.0f }, { 85.0f, 100.0f, 2.0f } };
}

TEST (StartAtCurrentValues, ValuesSetOrRestoredBeforeTheFirstBlockTakeEffectAtOnce)
{
    const auto signal = makeSignal (2, 4096);
    for (const auto& v : hotSettings)
    {
        // The reference is prepared with the values already set.
        Harness prepared;
        setValues (prepared.processor, v);
        prepared.processor.prepareToPlay (48000.0, 512);
        const auto expected = prepared.runFixed (signal, 256);

        // Prepared at the defaults (as the LV2 client does inside instantiation),
        // then the host sets the values, or restores a state holding them.
        Harness set, restored;
        setValues (set.processor, v);
        const auto block = stateWith (v);
        restored.processor.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (set.runFixed (signal, 256), expected) << "set, page " << v.page;
        EXPECT_EQ (restored.runFixed (signal, 256), expected) << "restored, page " << v.page;
    }
}

TEST (StartAtCurrentValues, ABypassedStartStillStartsAtTheCurrentValues)
{
    // Bypassed blocks first (the stages never ran), then processing: it fades in
    // from the dry signal to the wet one at the values set, not to a ramp.
    const auto signal = makeSignal (2, 4096);
    const auto bypassFirst = [] (int start) { return start < 512; };
    Harness prepared, set;
    setValues (prepared.processor, hotSettings[0]);
    prepared.processor.prepareToPlay (48000.0, 512);
    setValues (set.processor, hotSettings[0]);
    EXPECT_EQ (set.runFixed (signal, 256, bypassFirst), prepared.runFixed (signal, 256, bypassFirst));
}

TEST (StartAtCurrentValues, ChangesWhilePlayingStillRamp)
{
    // After one block at Drive 0, Drive 100 ramps over 20 ms: the stage then runs
    // in 32-sample steps, so its output differs from a start at Drive 100 even
    // where both ran at full Drive, and the two only meet as the ramp's traces fade.
    const auto signal = makeSignal (2, 4096);
    Harness atOnce, ramped;
    setValues (atOnce.processor, hotSettings[0]);
    atOnce.processor.prepareToPlay (48000.0, 512);
    const auto expected = atOnce.runFixed (signal, 256, {}, [&] (int) {});
    const auto out = ramped.runFixed (signal, 256, {}, [&] (int start) {
        if (start == 256)
            setValues (ramped.processor, hotSettings[0]);
    });
    // The first block played at Drive 0: the stage's input gain, and so the output,
    // stays far below full Drive's during the ramp's first steps.
    float rampStart = 0.0f, fullStart = 0.0f;
    for (int i = 256; i < 256 + 64; ++i)
    {
        rampStart = std::max (rampStart, std::abs (out[0][(size_t) i] - expected[0][(size_t) i]));
        fullStart = std::max (fullStart, std::abs (expected[0][(size_t) i]));
    }
    EXPECT_GT (rampStart, 0.1f * fullStart);
}

TEST (StartAtCurrentValues, AStateRestoredWhilePlayingFadesInFromTheDrySignal)
{
    // Restored mid-play, the new values start at once (the stages start afresh,
    // their loudness compensation included) and the output fades in from the
    // delayed dry signal over 30 ms, as after bypass: no step, no blast.
    constexpr int latency = 4, fade = 1440, restoreAt = 2048;
    const auto signal = makeSignal (2, 8192);
    const auto block = stateWith (hotSettings[0]);
    Harness h;
    const auto out = h.runFixed (signal, 256, {}, [&] (int start) {
        if (start == restoreAt)
            h.processor.setStateInformation (block.getData(), (int) block.getSize());
    });

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (out[(size_t) c][restoreAt], signal[(size_t) c][restoreAt - latency]);

    // During and after the fade the level stays that of the input (the
    // compensation holds it), within 3 dB over each 5 ms.
    const auto rms = [] (const std::vector<float>& x, int from, int length)
    {
        double sum = 0.0;
        for (int i = from; i < from + length; ++i)
            sum += (double) x[(size_t) i] * x[(size_t) i];
        return std::sqrt (sum / length);
    };
    for (int from = restoreAt; from + 240 <= restoreAt + 2 * fade; from += 240)
    {
        const double ratio = rms (out[0], from, 240) / rms (signal[0], from - latency, 240);
        EXPECT_NEAR (20.0 * std::log10 (ratio), 0.0, 3.0) << "from sample " << from;
    }
    EXPECT_FLOAT_EQ (parameterValue (h.processor, "drive"), 100.0f);
}
