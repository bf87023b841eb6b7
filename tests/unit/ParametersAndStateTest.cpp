/*
 * Tests BrazierProcessor's fixed answers, its three parameters (drive, blend, page), the bus
 * layouts it accepts, and its saved state. Small helpers save a state into a block, restore one
 * from XML text in the framework's binary framing, and check all three values at once. The state
 * tests check the values a restore leaves behind. They also compare saved blocks byte for byte
 * between a restored instance and a fresh one set to the same values, which pins down the normal
 * form of a save. The last test runs two harnesses side by side to show that NaN host values leave
 * the output identical.
 */
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
    // Returns what getStateInformation writes. Tests hand the block to other instances or compare
    // it byte for byte.
    juce::MemoryBlock saveState (BrazierProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    // Wraps parsed XML with copyXmlToBinary, so setStateInformation sees the same framing as a
    // block a host saved. A parse failure stops only this helper, not the calling test.
    void restoreText (BrazierProcessor& p, const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        const auto xml = juce::parseXML (xmlText);
        ASSERT_NE (xml, nullptr);
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        p.setStateInformation (block.getData(), (int) block.getSize());
    }

    // The XML text of a saved block, for messages.
    std::string stateText (const juce::MemoryBlock& block)
    {
        // Skips the 8 header bytes (magic and length) and the trailing zero byte, so a 50-byte
        // block yields 41 characters of XML. A block of 9 bytes or fewer yields an empty string.
        return block.getSize() > 9 ? std::string (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9)
                                   : std::string();
    }

    // Values are in plain units: percent for drive and blend, and the choice index for page.
    void expectValues (BrazierProcessor& p, float drive, float blend, float page)
    {
        EXPECT_FLOAT_EQ (parameterValue (p, "drive"), drive);
        EXPECT_FLOAT_EQ (parameterValue (p, "blend"), blend);
        EXPECT_FLOAT_EQ (parameterValue (p, "page"), page);
    }
}

TEST (ProcessorInstance, FreshInstanceAnswersWithFixedValuesAndDefaults)
{
    BrazierProcessor p;
    EXPECT_EQ (p.getName(), "Brazier");
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_TRUE (p.getProgramName (0).isEmpty());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getBypassParameter(), nullptr);
    // Defaults are drive 0, blend 100 and the first page choice.
    expectValues (p, 0.0f, 100.0f, 0.0f);
    EXPECT_EQ (p.meterSerial.load(), 0);
    EXPECT_EQ (p.heat.load(), 0.0f);
}

TEST (ProcessorInstance, ParametersHaveTheirIdsNamesRangesAndLabels)
{
    BrazierProcessor p;
    const auto& params = p.getParameters();
    // The expected table below relies on getParameters listing drive, blend and page in that
    // order.
    ASSERT_EQ (params.size(), 3);

    struct Expected { const char* id; const char* name; const char* label; };
    const Expected expected[] = { { "drive", "Drive", "%" }, { "blend", "Blend", "%" }, { "page", "Page", "" } };
    for (int i = 0; i < 3; ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), expected[i].id);
        // The length of 100 keeps the names from being shortened.
        EXPECT_EQ (ranged->getName (100), expected[i].name);
        EXPECT_EQ (ranged->getLabel(), expected[i].label);
        EXPECT_EQ (ranged->getVersionHint(), 1);
    }

    auto& driveRange = p.valueTreeState.getParameter ("drive")->getNormalisableRange();
    EXPECT_EQ (driveRange.start, 0.0f);
    EXPECT_EQ (driveRange.end, 100.0f);
    // A float comparison is used because 0.1f is not exact in binary.
    EXPECT_FLOAT_EQ (driveRange.interval, 0.1f);

    auto* pageParam = dynamic_cast<juce::AudioParameterChoice*> (p.valueTreeState.getParameter ("page"));
    ASSERT_NE (pageParam, nullptr);
    EXPECT_EQ (pageParam->choices, juce::StringArray ({ "Rare", "Medium", "Well" }));
}

TEST (ProcessorInstance, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    BrazierProcessor p;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto none = juce::AudioChannelSet::disabled();

    struct Case { juce::AudioChannelSet in, out; bool accepted; };
    // Only mono to mono and stereo to stereo are accepted. Mismatched sides, a disabled bus and
    // 5.1 on both sides are all refused.
    const Case cases[] = {
        { mono, mono, true },     { stereo, stereo, true },  { mono, stereo, false },
        { stereo, mono, false },  { none, stereo, false },   { stereo, none, false },
        { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        // The layout descriptions name the failing case.
        EXPECT_EQ (p.isBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (SavedState, RoundTripRestoresExactlyTheSavedValues)
{
    BrazierProcessor source;
    setParameter (source, "drive", 37.4f);
    setParameter (source, "blend", 62.1f);
    setParameter (source, "page", 2.0f);
    const auto block = saveState (source);

    // The framework's binary framing: magic, XML length, text, one zero byte.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (block.getData()), 0x21324356u);
    // The length field at offset 4 equals the block size minus 9: the 8 header bytes plus the
    // closing zero.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4),
               block.getSize() - 9);

    BrazierProcessor target;
    target.setStateInformation (block.getData(), (int) block.getSize());
    // 37.4 already lies on drive's 0.1 step, so it comes back without being moved.
    expectValues (target, 37.4f, 62.1f, 2.0f);
}

TEST (SavedState, UnusableBlocksLeaveParametersUnchanged)
{
    juce::MemoryBlock foreign;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<OTHER><PARAM id=\"drive\" value=\"90\"/></OTHER>"), foreign);

    // A fixed seed of 7 makes the random block the same on every run.
    juce::MemoryBlock random (200);
    juce::Random rng (7);
    rng.fillBitsRandomly (random.getData(), random.getSize());

    juce::MemoryBlock wrongLength;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<STATE><PARAM id=\"drive\" value=\"90\"/></STATE>"), wrongLength);
    const int zero = 0;
    // Overwrites bytes 4 to 7, the length field, so it no longer matches the XML that follows.
    wrongLength.copyFrom (&zero, 4, 4);

    // The blocks are empty, too short for the 8-byte header, random, under a foreign root tag, and
    // with a wrong length. Each must leave drive at the 12 set before and the others at their
    // defaults.
    const juce::MemoryBlock cases[] = { {}, juce::MemoryBlock ("\x56\x43\x32\x21\x01", 5), random, foreign, wrongLength };
    for (const auto& block : cases)
    {
        BrazierProcessor p;
        setParameter (p, "drive", 12.0f);
        p.setStateInformation (block.getData(), (int) block.getSize());
        expectValues (p, 12.0f, 100.0f, 0.0f);
    }
}

TEST (SavedState, RootTagIsComparedWithoutCase)
{
    BrazierProcessor p;
    restoreText (p, "<state><PARAM id=\"drive\" value=\"55\"/><PARAM id=\"blend\" value=\"20\"/>"
                    "<PARAM id=\"page\" value=\"1\"/></state>");
    // A lower-case root tag is still read.
    expectValues (p, 55.0f, 20.0f, 1.0f);
}

TEST (SavedState, NonFiniteValuesKeepTheCurrentValue)
{
    // Each bad value is skipped on its own parameter. Blend's finite 40 in the same state is still
    // applied.
    for (const char* bad : { "nan", "inf", "-inf", "NaN" })
    {
        BrazierProcessor p;
        setParameter (p, "drive", 33.0f);
        setParameter (p, "page", 2.0f);
        restoreText (p, juce::String ("<STATE><PARAM id=\"drive\" value=\"") + bad
                            + "\"/><PARAM id=\"blend\" value=\"40\"/><PARAM id=\"page\" value=\"" + bad + "\"/></STATE>");
        expectValues (p, 33.0f, 40.0f, 2.0f);
    }
}

// Whatever a restored state held, the next save writes the values the instance
// runs with, in the form a fresh instance saves them, and reloading that gives the
// same values again. (What the parameters take of a state is the framework's: a
// missing parameter takes its default, the last of duplicates wins, a value is
// clamped to the range and snapped to the step, text that is no number reads as 0.)
TEST (SavedState, ARestoredStateIsSavedBackInNormalForm)
{
    // These build the PARAM elements that the case table combines.
    const auto param = [] (const char* id, const char* value)
    {
        return juce::String ("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";
    };
    const auto all = [&param] (const char* drive, const char* blend, const char* page)
    {
        return param ("drive", drive) + param ("blend", blend) + param ("page", page);
    };

    struct Case { juce::String text; float drive, blend, page; const char* what; };
    // For example, page "7" clamps to 2, the last of three choices. "1.4" lands on choice 1, and
    // drive "33.333" snaps to 33.3 on its 0.1 step. In the first case drive is missing and falls
    // to its default 0, not the 12 set beforehand.
    const Case cases[] = {
        { "<STATE>" + param ("page", "abc") + "</STATE>", 0.0f, 100.0f, 0.0f, "page not a number, the others missing" },
        { "<STATE>" + all ("40", "60", "-1") + "</STATE>", 40.0f, 60.0f, 0.0f, "page below the first" },
        { "<STATE>" + all ("40", "60", "7") + "</STATE>", 40.0f, 60.0f, 2.0f, "page beyond the last" },
        { "<STATE>" + all ("140", "-5", "1") + "</STATE>", 100.0f, 0.0f, 1.0f, "percentages out of range" },
        { "<STATE>" + all ("33.333", "50.04", "1.4") + "</STATE>", 33.3f, 50.0f, 1.0f, "off the parameters' steps" },
        { "<STATE>" + all ("40", "60", "1") + param ("drive", "70") + param ("page", "2") + "</STATE>",
          70.0f, 60.0f, 2.0f, "duplicate elements" },
        { "<STATE extra=\"1\"><NOTE text=\"hello\"/>" + all ("40", "60", "1") + "<PARAM id=\"tone\" value=\"3\"/></STATE>",
          40.0f, 60.0f, 1.0f, "unknown elements and attributes" },
        { "<STATE/>", 0.0f, 100.0f, 0.0f, "no elements" },
        { "<state>" + all ("40", "60", "1") + "</state>", 40.0f, 60.0f, 1.0f, "root tag in lower case" },
    };

    for (const auto& c : cases)
    {
        BrazierProcessor restored;
        // Setting drive to 12 first makes a case that leaves drive out visibly drop to the default
        // rather than keep the old value.
        setParameter (restored, "drive", 12.0f);
        restoreText (restored, c.text);
        // Tags failures of the checks below with the case's description.
        SCOPED_TRACE (c.what);
        expectValues (restored, c.drive, c.blend, c.page);

        BrazierProcessor fresh;
        // Set directly to the expected values, this instance's save is the normal form the
        // restored instance must match.
        setParameter (fresh, "drive", c.drive);
        setParameter (fresh, "blend", c.blend);
        setParameter (fresh, "page", c.page);
        const auto saved = saveState (restored);
        const auto expected = saveState (fresh);
        EXPECT_EQ (saved, expected) << "saved " << stateText (saved) << "\nfresh " << stateText (expected);

        // Reloading the normalised save must give the same values again, so a restore followed by
        // a save changes nothing further.
        BrazierProcessor reloaded;
        reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
        expectValues (reloaded, c.drive, c.blend, c.page);
    }
}

// What a host saved restores as before and saves back byte for byte.
TEST (SavedState, ASavedStateRestoresAndSavesBackUnchanged)
{
    // The settings cover the defaults, a middle setting, both extremes, and values one drive step
    // inside the ends.
    const float settings[][3] = { { 0.0f, 100.0f, 0.0f }, { 37.4f, 62.1f, 2.0f }, { 100.0f, 0.0f, 1.0f }, { 0.1f, 99.9f, 0.0f } };
    for (const auto& s : settings)
    {
        BrazierProcessor source;
        setParameter (source, "drive", s[0]);
        setParameter (source, "blend", s[1]);
        setParameter (source, "page", s[2]);
        const auto block = saveState (source);

        BrazierProcessor target;
        // Drive is set to 80 first, so a restore that did nothing would show.
        setParameter (target, "drive", 80.0f);
        target.setStateInformation (block.getData(), (int) block.getSize());
        expectValues (target, s[0], s[1], s[2]);
        const auto saved = saveState (target);
        // Byte equality means a restore followed by a save reproduces any block this processor
        // wrote.
        EXPECT_EQ (saved, block) << "saved again " << stateText (saved) << "\nfirst saved " << stateText (block);
    }
}

TEST (SavedState, NonFiniteHostValueIsIgnoredByTheBlockLoop)
{
    // Two processors with the same settings; one then has NaN pushed into its
    // Drive and Blend cells, as a host or a corrupt automation lane might. The
    // block loop must go on with the last finite values: the output matches the
    // other's exactly (the output safety net alone would only make it finite).
    // (A choice parameter turns a NaN into its first choice inside the framework,
    // before any cell holds it; the LV2 entry point drops non-finite host values
    // before they get that far, which the black-box state test shows.)
    Harness h, reference;
    // Both instances are set identically and run the same signal, so their running state matches
    // before one of them gets NaN.
    for (auto* p : { &h.processor, &reference.processor })
    {
        setParameter (*p, "drive", 50.0f);
        setParameter (*p, "blend", 70.0f);
        setParameter (*p, "page", 1.0f);
    }
    const auto signal = makeSignal (2, 4096);
    h.runFixed (signal, 256);
    reference.runFixed (signal, 256);

    for (const char* id : { "drive", "blend" })
        h.processor.valueTreeState.getParameter (id)->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    const auto out = h.runFixed (signal, 256);
    const auto expected = reference.runFixed (signal, 256);
    // Requires exact equality and stops at the first sample that differs.
    for (size_t c = 0; c < out.size(); ++c)
        for (size_t i = 0; i < out[c].size(); ++i)
            ASSERT_EQ (out[c][i], expected[c][i]) << "channel " << c << ", sample " << i;
    // Heat must match too, and the meter peak must stay finite, so the NaN leaves no trace in the
    // shared readouts either.
    EXPECT_EQ (h.processor.heat.load(), reference.processor.heat.load());
    EXPECT_TRUE (std::isfinite (h.processor.meterPeak.load()));
}
