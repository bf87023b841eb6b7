#include "processor/StateSafety.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace testing_support;

// Saved states the framework's recursive XML reader must never see: nested far
// deeper than a state is, or far larger than one. They are ignored like any other
// unusable state; real states still restore.
namespace
{
    // The framework's block around `text`, built by hand: the framework's own
    // writer would recurse as deep as the text nests.
    juce::MemoryBlock wrapText (const std::string& text)
    {
        juce::MemoryOutputStream block;
        block.writeInt (0x21324356);
        block.writeInt ((int) text.size());
        block.write (text.data(), text.size());
        block.writeByte (0);
        return block.getMemoryBlock();
    }

    // A good state whose first PARAM holds a chain of `levels` nested children.
    std::string nestedState (int levels)
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><STATE><PARAM id=\"drive\" value=\"50\">";
        for (int i = 0; i < levels; ++i)
            text += "<a>";
        for (int i = 0; i < levels; ++i)
            text += "</a>";
        return text + "</PARAM><PARAM id=\"blend\" value=\"30\"/><PARAM id=\"page\" value=\"2\"/></STATE>";
    }

    void expectRestored (const juce::MemoryBlock& block, bool restored, const std::string& what)
    {
        BrazierProcessor p;
        setParameter (p, "drive", 12.0f);
        p.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_FLOAT_EQ (parameterValue (p, "drive"), restored ? 50.0f : 12.0f) << what;
        EXPECT_FLOAT_EQ (parameterValue (p, "blend"), restored ? 30.0f : 100.0f) << what;
        EXPECT_FLOAT_EQ (parameterValue (p, "page"), restored ? 2.0f : 0.0f) << what;
    }
}

TEST (SavedStateShape, NestingDepthIsCountedWithoutParsing)
{
    struct Case { const char* text; int depth; };
    const Case cases[] = {
        { "", 0 },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?><STATE><PARAM id=\"drive\" value=\"1\"/></STATE>", 2 },
        { "<STATE><PARAM id=\"drive\" value=\"1\"></PARAM></STATE>", 2 },
        { "<a><b><c/></b></a>", 3 },
        { "<a></a><b></b><c></c>", 1 },
        { "<a x=\"<b><c>\" y='/>'><d/></a>", 2 },          // quoted values do not nest
        { "<a><!-- <b><c><d> --></a>", 1 },                 // nor do comments
        { "<a><![CDATA[<b><c><d>]]></a>", 1 },              // nor CDATA
        { "<a><?pi <b><c>?></a>", 1 },                      // nor processing instructions
        { "<a<b<c<d", 4 },                                  // unfinished tags count
        { "<!DOCTYPE a [<!ENTITY x \"y\">]><a/>", 9 },      // a declaration: refused (limit + 1)
    };
    for (const auto& c : cases)
        EXPECT_EQ (brazier::xmlNestingDepth (c.text, std::strlen (c.text), 8), c.depth) << c.text;

    // Counting stops past the limit, however deep the text goes.
    const std::string deep (300000, '<');
    EXPECT_EQ (brazier::xmlNestingDepth (deep.data(), deep.size(), 8), 9);
}

TEST (SavedStateShape, DeepOrHugeStatesAreIgnoredRealOnesRestore)
{
    expectRestored (wrapText (nestedState (0)), true, "a real state");
    expectRestored (wrapText (nestedState (brazier::maxStateDepth - 2)), true, "as deep as allowed");
    expectRestored (wrapText (nestedState (brazier::maxStateDepth - 1)), false, "one level deeper");
    // Deep enough to take the framework's reader seconds, within the size bound.
    expectRestored (wrapText (nestedState (8000)), false, "8000 levels");
    // Deep enough to overflow the stack in the framework's reader.
    expectRestored (wrapText (nestedState (40000)), false, "40000 levels");

    // Flat but huge: a real state padded with an attribute past the size bound.
    auto huge = nestedState (0);
    huge.insert (huge.find ("/></STATE>"), " pad=\"" + std::string ((size_t) brazier::maxStateBytes, 'x') + "\"");
    expectRestored (wrapText (huge), false, "huge");

    // The depth is read where the framework reads: up to the stated length or the
    // first zero byte; what lies beyond is not the state.
    auto block = wrapText (nestedState (0));
    block.append (std::string (200, '<').data(), 200);
    expectRestored (block, true, "deep garbage after the text");
}

TEST (SavedStateShape, TextThatIsNotUtf8IsIgnoredBeforeTheReaderSeesIt)
{
    // The framework's XML reader steps over a multi-byte sequence by its first
    // byte's count: a sequence cut off by the text's end would take it past the
    // end of what it reads (an over-read the address sanitizer reports). Real
    // states are UTF-8 throughout: anything else is ignored before it is read.
    const auto block = [] (const std::string& text, bool zeroAfter)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        if (zeroAfter)
            out.writeByte (0);
        return out.getMemoryBlock();
    };
    const std::string cutOff[] = {
        "<STATE><a>\xC3\x03",               // a lead byte whose follower is no continuation
        "<STATE><a>\xC3",                    // two-byte sequence cut off by the end
        "<STATE><a>\xE3\x83",               // three-byte sequence cut off
        "<STATE><a>\xF0\x9F\x98",           // four-byte sequence cut off
        "<STATE><PARAM id=\"drive\" value=\"50\"/>\x83</STATE>",   // a lone continuation byte
        "<STATE><PARAM id=\"drive\" value=\"50\"/>\xFF</STATE>",   // no UTF-8 byte at all
    };
    for (const auto& text : cutOff)
        for (bool zeroAfter : { false, true })
            expectRestored (block (text, zeroAfter), false, "not UTF-8, zero after: " + std::to_string (zeroAfter));

    // UTF-8 beyond ASCII still restores.
    expectRestored (block ("<STATE><PARAM id=\"drive\" value=\"50\"/><PARAM id=\"blend\" value=\"30\"/>"
                           "<PARAM id=\"page\" value=\"2\"/><!-- \xC3\xBC \xE2\x82\xAC \xF0\x9F\x94\xA5 --></STATE>", true),
                    true, "UTF-8 in a comment");
}
