#include "kiln/ArtBundle.h"
#include "support/KilnFixtureArt.h"

#include <gtest/gtest.h>

using kiln_testing::FixtureArt;
using kiln_testing::sameColour;

namespace
{
    // Documents in the order the store adds them: catalogue first, product last.
    kiln::ArtJson documents (std::initializer_list<const char*> texts)
    {
        kiln::ArtJson json;
        for (const char* text : texts)
            json.addDocument (text, (int) std::strlen (text));
        return json;
    }

    const char* const catalogue = R"({
        "frames": { "lamp": 3, "button": 2, "zero": 0, "negative": -4, "one": 1, "fraction": 2.9, "text": "4" },
        "layout": { "knob": [ 1, 2, 3, 4 ], "wide": [ 1, 2, 3, 4, 5 ], "textual": [ "5", "6.5", 7, 8 ] },
        "knob": { "startDegrees": -150, "endDegrees": 150 },
        "glyphs": { "order": "0123456789" },
        "design": { "width": 560 },
        "nested": { "deeper": { "value": "catalogue" } }
    })";

    const char* const product = R"({
        "frames": { "lamp": null, "button": 5 },
        "layout": { "knob": [ 10, 20, 30 ] },
        "design": { "height": 480 },
        "nested": { "deeper": { "other": true } }
    })";
}

TEST (KilnArtJson, DottedPathsSearchTheProductDocumentFirst)
{
    const auto json = documents ({ catalogue, product });

    struct Case
    {
        const char* path;
        juce::var expected;
    };
    const Case cases[] = {
        { "frames.button", 5 },                       // the product wins
        { "frames.lamp", 3 },                         // a JSON null in the product falls back
        { "nested.deeper.value", "catalogue" },       // only the catalogue holds it
        { "nested.deeper.other", true },
        { "frames.missing", {} },
        { "layout.knob.0", {} },                      // arrays cannot be stepped into
        { "frames.button.more", {} },                 // a number has no members
        { "frames..button", {} },                     // an empty step has no answer
        { ".frames", {} },
        { "frames.", {} },
        { ".", {} },
    };

    for (const auto& c : cases)
    {
        const auto value = json.query (c.path);
        EXPECT_EQ (value.isVoid(), c.expected.isVoid()) << c.path;
        if (! c.expected.isVoid())
        {
            EXPECT_EQ (value.toString(), c.expected.toString()) << c.path;
        }
    }

    // With no tokens the whole last document answers.
    EXPECT_TRUE (json.query ("").hasProperty ("design"));
    EXPECT_TRUE (kiln::ArtJson().query ("frames.lamp").isVoid());
}

TEST (KilnArtJson, OnlyJsonObjectsAreAdded)
{
    const auto json = documents ({ "[1, 2]", "42", "\"text\"", "{ broken", "", "{\"ok\": 1}" });
    ASSERT_EQ (json.documents.size(), 1u);
    EXPECT_EQ ((int) json.query ("ok"), 1);

    kiln::ArtJson other;
    other.addDocument (nullptr, 10);
    other.addDocument ("{}", 0);
    EXPECT_TRUE (other.documents.empty());
}

TEST (KilnArtJson, FrameCountsReadAtLeastOneAndFallBackWhenMissing)
{
    const auto json = documents ({ catalogue, product });
    const std::pair<const char*, int> cases[] = {
        { "lamp", 3 }, { "button", 5 }, { "zero", 1 }, { "negative", 1 }, { "one", 1 },
        { "fraction", 2 }, { "text", 4 }, { "missing", 8 },
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ (json.frameCount (name, 8), expected) << name;

    EXPECT_EQ (documents ({ R"({"frames":{"lamp":null}})" }).frameCount ("lamp", 8), 8);
}

TEST (KilnArtJson, LayoutRectanglesNeedFourElementsAndDoNotFallThrough)
{
    const auto json = documents ({ catalogue, product });
    const juce::Rectangle<float> fallback (-1, -2, -3, -4);

    // The product's three-element entry hides the catalogue's full one.
    EXPECT_EQ (json.layoutRect ("knob", fallback), fallback);
    EXPECT_FALSE (json.hasLayoutRect ("knob"));

    EXPECT_EQ (json.layoutRect ("wide", fallback), juce::Rectangle<float> (1, 2, 3, 4));
    EXPECT_EQ (json.layoutRect ("textual", fallback), juce::Rectangle<float> (5, 6.5f, 7, 8));
    EXPECT_TRUE (json.hasLayoutRect ("wide"));
    EXPECT_EQ (json.layoutRect ("missing", fallback), fallback);
    EXPECT_EQ (documents ({ catalogue }).layoutRect ("knob", fallback), juce::Rectangle<float> (1, 2, 3, 4));
}

TEST (KilnArtJson, TypedReadersFallBackWhenAnEntryIsMissing)
{
    const auto json = documents ({ catalogue, product });

    const auto angles = json.knobAngles ({ 9.0f, 9.0f });
    EXPECT_FLOAT_EQ (angles.first, -2.6179938f);
    EXPECT_FLOAT_EQ (angles.second, 2.6179938f);

    const auto backwards = documents ({ R"({"knob":{"startDegrees":30,"endDegrees":10}})" }).knobAngles ({ 9, 9 });
    EXPECT_FLOAT_EQ (backwards.first, 0.5235988f);
    EXPECT_FLOAT_EQ (backwards.second, 0.5235988f);

    const auto halfAngles = documents ({ R"({"knob":{"startDegrees":30}})" }).knobAngles ({ 1.0f, 2.0f });
    EXPECT_EQ (halfAngles, std::make_pair (1.0f, 2.0f));

    // Width from the catalogue, height from the product.
    EXPECT_EQ (json.designSize ({ 1, 1 }), std::make_pair (560, 480));
    EXPECT_EQ (documents ({ catalogue }).designSize ({ 7, 8 }), std::make_pair (7, 8));

    EXPECT_EQ (json.glyphOrder ("fallback"), "0123456789");
    EXPECT_EQ (documents ({ R"({"glyphs":{"order":""}})" }).glyphOrder ("fallback"), "");
    EXPECT_EQ (documents ({}).glyphOrder ("fallback"), "fallback");
}

TEST (KilnArtJson, CatalogueDocumentGivesTheKitDefaults)
{
    const auto path = juce::File (__FILE__).getParentDirectory().getParentDirectory().getParentDirectory()
                          .getChildFile ("common/art/common.json");
    ASSERT_TRUE (path.existsAsFile()) << path.getFullPathName();
    const auto text = path.loadFileAsString();

    kiln::ArtJson json;
    json.addDocument (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
    ASSERT_EQ (json.documents.size(), 1u);

    EXPECT_EQ (json.frameCount ("toggle", 0), 2);
    EXPECT_EQ (json.frameCount ("button", 0), 2);
    EXPECT_EQ (json.frameCount ("lamp", 0), 3);
    EXPECT_EQ (json.frameCount ("selector", 0), 3);
    EXPECT_EQ (json.glyphOrder ({}), "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ (json.glyphOrder ({}).length(), 41);
    EXPECT_EQ (json.knobAngles ({ 0, 0 }), std::make_pair (-150.0f * 0.017453292f, 150.0f * 0.017453292f));
}

//==============================================================================
TEST (KilnArtBundle, TakesTheNineStandardNamesAndFindsAnyOther)
{
    FixtureArt art;
    art.png ("knob1x_png", 2, 2, juce::Colours::red)
       .png ("panel2x_png", 4, 4, juce::Colours::red)
       .png ("logo1x_png", 2, 2, juce::Colours::red)
       .json ("art_json", R"({"a": 1})");
    kiln::ArtStore store (art.source());
    const kiln::ArtBundle bundle (store);

    EXPECT_EQ (bundle.knob, store.find ("knob"));
    EXPECT_EQ (bundle.panel, store.find ("panel"));
    for (auto* absent : { bundle.toggle, bundle.button, bundle.lamp, bundle.bezel, bundle.glyphs,
                          bundle.lettering, bundle.selector })
        EXPECT_EQ (absent, nullptr);
    EXPECT_EQ (bundle.find ("logo"), store.find ("logo"));
    EXPECT_EQ (bundle.store, &store);
    EXPECT_EQ ((int) bundle.json.query ("a"), 1);
    EXPECT_EQ (bundle.scale, 1.0f);

    const kiln::ArtBundle empty;
    EXPECT_EQ (empty.find ("knob"), nullptr);
    EXPECT_EQ (empty.store, nullptr);
}

TEST (KilnArtBundle, ImageScaleIsThePixelScaleTimesTheDesignScale)
{
    kiln::ArtBundle bundle;
    bundle.scale = 1.5f;
    juce::Image canvas (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (canvas);
    EXPECT_FLOAT_EQ (bundle.imageScale (g), 1.5f);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    EXPECT_FLOAT_EQ (bundle.imageScale (g), 3.0f);
}

//==============================================================================
namespace
{
    // A glyph sheet with one 4 x 8 cell per character of "0123456789.-+ ", each
    // cell a colour of its own.
    std::vector<juce::Colour> glyphColours()
    {
        std::vector<juce::Colour> colours;
        for (int i = 0; i < 14; ++i)
            colours.push_back (juce::Colour ((juce::uint8) (20 + 15 * i), (juce::uint8) (200 - 10 * i), 90));
        return colours;
    }
}

TEST (KilnGlyphText, DrawsOneCellPerCharacterFromTheSheet)
{
    const auto colours = glyphColours();
    FixtureArt art;
    art.strip ("glyphs1x_png", 4, 8, colours);
    kiln::ArtStore store (art.source());
    const kiln::ArtBundle bundle (store);

    struct Case
    {
        const char* text;
        juce::Justification justification;
        float expectedLeft;
    };
    // Area 40 x 8: advance 4 per character, three characters 12 wide.
    const Case cases[] = {
        { "1%2", juce::Justification::centredLeft, 0.0f },
        { "1%2", juce::Justification::centred, 14.0f },
        { "1%2", juce::Justification::centredRight, 28.0f },
    };

    for (const auto& c : cases)
    {
        juce::Image canvas (juce::Image::ARGB, 40, 8, true);
        juce::Graphics g (canvas);
        const float width = kiln::drawGlyphText (g, bundle, c.text, { 0, 0, 40, 8 }, c.justification, 1.0f,
                                                 juce::Colours::white);
        EXPECT_FLOAT_EQ (width, 12.0f);
        const int left = (int) c.expectedLeft;
        EXPECT_TRUE (sameColour (canvas.getPixelAt (left + 2, 4), colours[1])) << c.text;
        EXPECT_TRUE (canvas.getPixelAt (left + 6, 4).isTransparent()) << "a character missing from the order";
        EXPECT_TRUE (sameColour (canvas.getPixelAt (left + 10, 4), colours[2])) << c.text;
    }
}

TEST (KilnGlyphText, LowerCaseUsesUpperCaseCellsAndWideTextOverhangs)
{
    FixtureArt art;
    art.strip ("glyphs1x_png", 5, 5, { juce::Colours::red, juce::Colours::blue })
       .json ("art_json", R"({"glyphs": {"order": "AB"}})");
    kiln::ArtStore store (art.source());
    const kiln::ArtBundle bundle (store);

    // Right-justified text wider than its area starts left of it.
    juce::Image canvas (juce::Image::ARGB, 30, 5, true);
    juce::Graphics g (canvas);
    EXPECT_FLOAT_EQ (kiln::drawGlyphText (g, bundle, "ba", { 20, 0, 5, 5 }, juce::Justification::right, 1.0f,
                                          juce::Colours::white), 10.0f);
    EXPECT_TRUE (sameColour (canvas.getPixelAt (17, 2), juce::Colours::blue));
    EXPECT_TRUE (sameColour (canvas.getPixelAt (22, 2), juce::Colours::red));
}

TEST (KilnGlyphText, WithoutASheetTheFontPathReturnsTheAreaWidth)
{
    const kiln::ArtBundle empty;
    juce::Image canvas (juce::Image::ARGB, 50, 10, true);
    juce::Graphics g (canvas);
    for (const char* text : { "12.5", "" })
        EXPECT_FLOAT_EQ (kiln::drawGlyphText (g, empty, text, { 0, 0, 50, 10 }, juce::Justification::centred, 1.0f,
                                              juce::Colours::white), 50.0f) << text;
}
