// The face layout document ("art.json") and the images of the art table, checked
// against each other: every stem at three densities, each image its layout rectangle
// times its density, the layout families complete and the fixed rows as stated.

#include "BinaryData.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    const char* const pages[3] = { "Rare", "Medium", "Well" };

    juce::var document()
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource ("art_json", size);
        return juce::JSON::parse (juce::String::fromUTF8 (data, size));
    }

    juce::DynamicObject& layout()
    {
        static const juce::var parsed = document();
        auto* object = parsed["layout"].getDynamicObject();

        if (object == nullptr)
            throw std::runtime_error ("art.json has no layout object");

        return *object;
    }

    bool has (const juce::String& name)
    {
        return layout().hasProperty (name);
    }

    juce::Rectangle<float> rect (const juce::String& name)
    {
        const auto value = layout().getProperty (name);

        if (value.size() < 4)
            throw std::runtime_error ("no layout entry " + name.toStdString());

        return { (float) value[0], (float) value[1], (float) value[2], (float) value[3] };
    }

    int familyCount (const juce::String& prefix)
    {
        int count = 0;

        while (has (prefix + juce::String (count)))
            ++count;

        return count;
    }

    // Width and height from a PNG's header, without decoding it.
    struct PngSize { int width = 0, height = 0, colourType = -1; };

    PngSize pngSize (const juce::String& id)
    {
        int size = 0;
        const auto* data = reinterpret_cast<const unsigned char*> (BinaryData::getNamedResource (id.toRawUTF8(), size));

        if (data == nullptr || size < 26 || std::memcmp (data + 12, "IHDR", 4) != 0)
            return {};

        const auto be32 = [data] (int at) { return (int) ((uint32_t) data[at] << 24 | (uint32_t) data[at + 1] << 16 | (uint32_t) data[at + 2] << 8 | data[at + 3]); };
        return { be32 (16), be32 (20), data[25] };
    }

    juce::Image decode (const juce::String& id)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (id.toRawUTF8(), size);
        return data == nullptr ? juce::Image() : juce::ImageFileFormat::loadFrom (data, (size_t) size);
    }

    // A stem of the art set and the layout rectangle that places it.
    struct Stem
    {
        juce::String name;
        juce::String layoutName;
        bool opaque;
    };

    std::vector<Stem> allStems()
    {
        std::vector<Stem> stems;
        const auto add = [&stems] (const juce::String& name, const juce::String& placedBy = {}, bool opaque = false)
        {
            stems.push_back ({ name, placedBy.isEmpty() ? name : placedBy, opaque });
        };

        add ("panel", "content", true);
        add ("pageMedium", "content", true);
        add ("pageWell", "content", true);

        for (auto* page : pages)
        {
            const juce::String s (page);

            for (auto* family : { "cable", "coalsA", "coalsB", "coalsC", "cone", "glistenA", "glistenB", "glistenC",
                                  "indicator", "transformer", "valveDim", "valveHot" })
                add (family + s);

            add ("behind" + s, {}, true);

            for (int k = 0; k < 2; ++k)
            {
                add ("eye" + s + juce::String (k));
                add ("pupil" + s + juce::String (k));
            }

            for (int k = 0; k < 6; ++k)
                add ("flap" + s + juce::String (k));

            for (int k = 0; k < 12; ++k)
                add ("mouth" + s + juce::String (k), "mouth" + s);
        }

        for (int k = 0; k < 12; ++k)
            add ("mouthWarm" + juce::String (k), "mouthRare");

        for (auto [page, drips] : { std::pair<const char*, int> { "Rare", 7 }, { "Medium", 11 } })
            for (int k = 0; k < drips; ++k)
            {
                add (juce::String ("drip") + page + juce::String (k));
                add (juce::String ("dripBehind") + page + juce::String (k), {}, true);
            }

        for (int k = 0; k < 4; ++k)  add ("smokeMedium" + juce::String (k));
        for (int k = 0; k < 5; ++k)  add ("smokeWell" + juce::String (k));
        for (int k = 0; k < 3; ++k)  add ("flameWell" + juce::String (k));
        for (int k = 0; k < 4; ++k)  add ("spark" + juce::String (k));

        add ("warmRare");
        add ("knob");
        add ("blend");
        add ("logo");
        return stems;
    }

    bool isPointFamily (const juce::String& name)
    {
        for (auto* prefix : { "cableRoot", "cableFar", "coneCentre", "flapPivot", "flameBaseWell", "crackleSpot", "emberSpot" })
            if (name.startsWith (prefix))
                return true;

        return false;
    }
}

//==============================================================================
TEST (ArtLayoutDocument, HasCommentDesignSizeAndAllEntries)
{
    const auto doc = document();
    ASSERT_TRUE (doc.isObject());
    EXPECT_TRUE (doc["_comment"].isArray());
    EXPECT_EQ ((int) doc["design"]["width"], 560);
    EXPECT_EQ ((int) doc["design"]["height"], 560);
    EXPECT_EQ (layout().getProperties().size(), 398);
}

TEST (ArtLayoutDocument, EntriesAreFourNonNegativeNumbersWithAtMostTwoDecimals)
{
    for (const auto& entry : layout().getProperties())
    {
        SCOPED_TRACE (entry.name.toString());
        ASSERT_TRUE (entry.value.isArray());
        ASSERT_EQ (entry.value.size(), 4);

        for (int i = 0; i < 4; ++i)
        {
            const auto v = (double) entry.value[i];
            EXPECT_TRUE (entry.value[i].isDouble() || entry.value[i].isInt() || entry.value[i].isInt64());
            EXPECT_GE (v, 0.0);
            EXPECT_NEAR (v * 100.0, std::round (v * 100.0), 1.0e-6);
        }
    }
}

TEST (ArtLayoutDocument, PointsHaveZeroSizeAndRectanglesPositiveSize)
{
    for (const auto& entry : layout().getProperties())
    {
        const auto name = entry.name.toString();
        SCOPED_TRACE (name);
        const auto r = rect (name);

        if (isPointFamily (name))
        {
            EXPECT_EQ (r.getWidth(), 0.0f);
            EXPECT_EQ (r.getHeight(), 0.0f);
        }
        else
        {
            EXPECT_GT (r.getWidth(), 0.0f);
            EXPECT_GT (r.getHeight(), 0.0f);
            EXPECT_LE (r.getRight(), 560.0f + 0.001f);
            EXPECT_LE (r.getBottom(), 560.0f + 0.001f);
        }
    }
}

TEST (ArtLayoutDocument, EntriesPerPageAndStagelessNames)
{
    const int expected[3] = { 126, 137, 122 };
    int perPage[3] = {};
    juce::StringArray stageless;

    for (const auto& entry : layout().getProperties())
    {
        const auto name = entry.name.toString();
        bool staged = false;

        for (int p = 0; p < 3; ++p)
            if (name.contains (pages[p]))
            {
                ++perPage[p];
                staged = true;
            }

        if (! staged)
            stageless.add (name);
    }

    for (int p = 0; p < 3; ++p)
        EXPECT_EQ (perPage[p], expected[p]) << pages[p];

    stageless.sort (false);
    EXPECT_EQ (stageless.joinIntoString (" "),
               "blend content indicator knob logo mediumHit rareHit spark0 spark1 spark2 spark3 sparkFrom wellHit");
}

TEST (ArtLayoutDocument, FamiliesAreCompleteOnEveryPage)
{
    struct Family { const char* prefix; bool indexed; int count[3]; };
    const Family families[] = {
        { "coalsA", false, { 1, 1, 1 } },      { "coalsB", false, { 1, 1, 1 } },      { "coalsC", false, { 1, 1, 1 } },
        { "glistenA", false, { 1, 1, 1 } },    { "glistenB", false, { 1, 1, 1 } },    { "glistenC", false, { 1, 1, 1 } },
        { "indicator", false, { 1, 1, 1 } },   { "behind", false, { 1, 1, 1 } },      { "transformer", false, { 1, 1, 1 } },
        { "cable", false, { 1, 1, 1 } },       { "cableRoot", false, { 1, 1, 1 } },   { "cableFar", false, { 1, 1, 1 } },
        { "valveDim", false, { 1, 1, 1 } },    { "valveHot", false, { 1, 1, 1 } },    { "mouth", false, { 1, 1, 1 } },
        { "cone", false, { 1, 1, 1 } },        { "coneCentre", false, { 1, 1, 1 } },
        { "eye", true, { 2, 2, 2 } },          { "eyeWhite", true, { 2, 2, 2 } },     { "pupil", true, { 2, 2, 2 } },
        { "flap", true, { 6, 6, 6 } },         { "flapPivot", true, { 6, 6, 6 } },
        { "drip", true, { 7, 11, 0 } },        { "dripBehind", true, { 7, 11, 0 } },
        { "smoke", true, { 0, 4, 5 } },
        { "crackleSpot", true, { 40, 40, 40 } }, { "emberSpot", true, { 36, 36, 36 } },
    };

    for (const auto& family : families)
        for (int p = 0; p < 3; ++p)
        {
            const auto name = juce::String (family.prefix) + pages[p];
            SCOPED_TRACE (name);

            if (family.indexed)
            {
                EXPECT_EQ (familyCount (name), family.count[p]);
                EXPECT_FALSE (has (name + juce::String (family.count[p] + 1)));
            }
            else
            {
                EXPECT_EQ (has (name) ? 1 : 0, family.count[p]);
            }
        }

    EXPECT_TRUE (has ("warmRare"));
    EXPECT_FALSE (has ("warmMedium"));
    EXPECT_FALSE (has ("warmWell"));
    EXPECT_EQ (familyCount ("flameWell"), 3);
    EXPECT_EQ (familyCount ("flameBaseWell"), 3);
    EXPECT_FALSE (has ("light"));
    EXPECT_FALSE (has ("selector"));
}

TEST (ArtLayoutDocument, FixedRowsHaveTheirStatedValues)
{
    struct Row { juce::String name; float x, y, w, h; };
    std::vector<Row> rows = {
        { "content", 0, 0, 560, 560 },              { "logo", 510, 510, 44, 44 },
        { "knob", 234.0f, 89.31f, 71.45f, 71.45f }, { "blend", 329.12f, 254.55f, 35.73f, 35.73f },
        { "rareHit", 44.66f, 473.37f, 116.11f, 51.36f }, { "mediumHit", 196.49f, 473.37f, 169.7f, 51.36f },
        { "wellHit", 384.05f, 473.37f, 133.97f, 51.36f },
        { "spark0", 531.87f, 178.63f, 9.38f, 10.72f }, { "spark1", 496.59f, 189.35f, 8.48f, 8.93f },
        { "spark2", 521.15f, 209.44f, 8.04f, 7.15f },  { "spark3", 543.48f, 184.88f, 8.48f, 9.38f },
        { "sparkFrom", 474.26f, 179.52f, 16.08f, 31.26f }, { "indicator", 258.56f, 418.88f, 35.73f, 35.73f },
        { "coalsARare", 0.0f, 12.06f, 560.0f, 547.94f },
        { "warmRare", 20.54f, 29.03f, 418.44f, 412.19f },
        { "glistenARare", 20.99f, 30.81f, 414.86f, 405.04f },
        { "behindRare", 338.05f, 21.88f, 169.7f, 209.0f },
        { "transformerRare", 342.52f, 26.35f, 124.15f, 185.77f },
        { "cableRare", 437.64f, 148.71f, 65.2f, 77.26f },
        { "mouthRare", 91.99f, 190.24f, 155.41f, 116.56f },
        { "eyeRare0", 84.4f, 161.66f, 47.34f, 29.92f }, { "eyeWhiteRare0", 86.19f, 163.44f, 42.87f, 26.35f },
        { "pupilRare0", 117.45f, 162.55f, 13.4f, 13.4f },
        { "eyeRare1", 166.12f, 143.8f, 44.21f, 28.13f }, { "eyeWhiteRare1", 167.91f, 145.58f, 40.64f, 24.56f },
        { "pupilRare1", 196.49f, 148.26f, 12.95f, 12.95f },
        { "coneRare", 471.13f, 259.9f, 60.73f, 82.17f }, { "coneCentreRare", 500.72f, 300.97f, 0, 0 },
        { "flapRare0", 466.22f, 263.92f, 26.35f, 38.41f }, { "flapPivotRare0", 472.26f, 280.93f, 0, 0 },
        { "dripRare0", 194.26f, 384.5f, 12.5f, 15.18f }, { "dripBehindRare0", 192.03f, 382.26f, 16.97f, 19.65f },
        { "smokeMedium0", 87.08f, 0.0f, 40.19f, 35.73f }, { "smokeMedium3", 426.48f, 0.0f, 133.52f, 192.92f },
        { "flameWell0", 499.27f, 190.24f, 56.71f, 99.59f }, { "flameBaseWell0", 532.36f, 287.15f, 0, 0 },
        { "crackleSpotRare0", 242.04f, 188.45f, 0, 0 },
        { "emberSpotRare0", 108.07f, 388.52f, 0, 0 },
    };

    // The rows that are the same on every page.
    for (auto* page : pages)
    {
        const juce::String s (page);
        rows.push_back ({ "indicator" + s, 255.89f, 416.2f, 41.53f, 41.53f });
        rows.push_back ({ "cableRoot" + s, 440.32f, 159.87f, 0, 0 });
        rows.push_back ({ "cableFar" + s, 491.23f, 217.93f, 0, 0 });
        rows.push_back ({ "valveDim" + s, 386.73f, 25.9f, 44.66f, 70.56f });
        rows.push_back ({ "valveHot" + s, 386.73f, 25.9f, 44.66f, 70.56f });
    }

    for (auto* coals : { "coalsAWell", "coalsBWell", "coalsCWell", "coalsAMedium", "coalsCMedium" })
        rows.push_back ({ coals, 0, 0, 560, 560 });

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto r = rect (row.name);
        EXPECT_NEAR (r.getX(), row.x, 0.001f);
        EXPECT_NEAR (r.getY(), row.y, 0.001f);
        EXPECT_NEAR (r.getWidth(), row.w, 0.001f);
        EXPECT_NEAR (r.getHeight(), row.h, 0.001f);
    }

    // Every smoke source starts at the top edge except the second one on Medium.
    for (auto* page : { "Medium", "Well" })
        for (int k = 0; has (juce::String ("smoke") + page + juce::String (k)); ++k)
        {
            const auto name = juce::String ("smoke") + page + juce::String (k);
            SCOPED_TRACE (name);
            EXPECT_NEAR (rect (name).getY(), name == "smokeMedium1" ? 11.16f : 0.0f, 0.001f);
        }
}

TEST (ArtLayoutDocument, LayerRectanglesKeepTheirStatedProportions)
{
    for (auto* page : pages)
    {
        const juce::String s (page);

        for (auto* layer : { "coalsA", "coalsB", "coalsC" })
        {
            SCOPED_TRACE (layer + s);
            const auto r = rect (layer + s);
            EXPECT_EQ (r.getX(), 0.0f);
            EXPECT_EQ (r.getWidth(), 560.0f);
            EXPECT_GE (std::lround (r.getHeight()), 545);
            EXPECT_NEAR (r.getBottom(), 560.0f, 0.001f);
        }

        for (auto* layer : { "glistenA", "glistenB", "glistenC" })
        {
            SCOPED_TRACE (layer + s);
            const auto r = rect (layer + s);
            EXPECT_GE (std::lround (r.getWidth()), 410);
            EXPECT_LE (std::lround (r.getWidth()), 418);
            EXPECT_GE (std::lround (r.getHeight()), 374);
            EXPECT_LE (std::lround (r.getHeight()), 405);
        }

        // Each drip's patch is the drip grown by about 2.2 units on every side.
        for (int k = 0; k < familyCount ("drip" + s); ++k)
        {
            SCOPED_TRACE ("drip" + s + juce::String (k));
            const auto drip = rect ("drip" + s + juce::String (k));
            const auto patch = rect ("dripBehind" + s + juce::String (k));
            EXPECT_NEAR (drip.getX() - patch.getX(), 2.23f, 0.05f);
            EXPECT_NEAR (drip.getY() - patch.getY(), 2.23f, 0.05f);
            EXPECT_NEAR (patch.getRight() - drip.getRight(), 2.23f, 0.05f);
            EXPECT_NEAR (patch.getBottom() - drip.getBottom(), 2.23f, 0.05f);
        }

        // Pivots and centres sit on their layers: flaps hinge inside their rectangles,
        // the cone pulses about a point inside its own, the pupils rest inside their eyes.
        for (int k = 0; k < 6; ++k)
            EXPECT_TRUE (rect ("flap" + s + juce::String (k)).contains (rect ("flapPivot" + s + juce::String (k)).getPosition()));

        EXPECT_TRUE (rect ("cone" + s).contains (rect ("coneCentre" + s).getPosition()));

        for (int k = 0; k < 2; ++k)
        {
            EXPECT_TRUE (rect ("eye" + s + juce::String (k)).contains (rect ("eyeWhite" + s + juce::String (k))));
            EXPECT_TRUE (rect ("eye" + s + juce::String (k)).contains (rect ("pupil" + s + juce::String (k))));
        }

        EXPECT_TRUE (rect ("cable" + s).contains (rect ("cableRoot" + s).getPosition()));
        EXPECT_TRUE (rect ("cable" + s).contains (rect ("cableFar" + s).getPosition()));
        EXPECT_TRUE (rect ("behind" + s).contains (rect ("transformer" + s)));
        EXPECT_TRUE (rect ("behind" + s).contains (rect ("cable" + s)));
    }

    for (int k = 0; k < 3; ++k)
    {
        const auto flame = rect ("flameWell" + juce::String (k));
        const auto base = rect ("flameBaseWell" + juce::String (k)).getPosition();
        EXPECT_TRUE (flame.contains (base));
        EXPECT_GT (base.y - flame.getY(), 0.9f * flame.getHeight()) << "a flame's base is at its bottom";
    }
}

TEST (ArtLayoutDocument, SpotsLieWithinTheirBounds)
{
    for (auto* page : pages)
    {
        for (int n = 0; n < familyCount (juce::String ("crackleSpot") + page); ++n)
        {
            const auto p = rect (juce::String ("crackleSpot") + page + juce::String (n)).getPosition();
            EXPECT_TRUE (p.x >= 26.35f && p.x <= 429.60f && p.y >= 37.51f && p.y <= 412.63f) << page << n;
        }

        for (int n = 0; n < familyCount (juce::String ("emberSpot") + page); ++n)
        {
            const auto p = rect (juce::String ("emberSpot") + page + juce::String (n)).getPosition();
            EXPECT_TRUE (p.x >= 0.45f && p.x <= 557.77f && p.y >= 13.40f && p.y <= 559.55f) << page << n;
        }
    }
}

//==============================================================================
TEST (ArtImages, EveryStemAtThreeDensitiesSizedByItsLayoutRectangle)
{
    const auto stems = allStems();
    ASSERT_EQ (stems.size(), (size_t) 176);

    for (const auto& stem : stems)
    {
        SCOPED_TRACE (stem.name);
        const auto area = rect (stem.layoutName);

        for (int scale = 1; scale <= 3; ++scale)
        {
            const auto image = pngSize (stem.name + juce::String (scale) + "x_png");
            ASSERT_GT (image.width, 0) << scale << "x missing";

            // Exactly the rectangle at that density, rounded, so the renderer can blit it.
            EXPECT_EQ (image.width, (int) std::lround (area.getWidth() * (float) scale));
            EXPECT_EQ (image.height, (int) std::lround (area.getHeight() * (float) scale));

            // Page pictures are opaque RGB; everything else carries alpha.
            EXPECT_EQ (image.colourType, stem.opaque ? 2 : 6);
        }
    }
}

TEST (ArtImages, TableHoldsExactlyTheStatedStems)
{
    int pngs = 0;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (juce::String (BinaryData::namedResourceList[i]).endsWith ("_png"))
            ++pngs;

    EXPECT_EQ (pngs, 528);

    struct Size { const char* id; int width, height; };
    const Size stated[] = {
        { "panel1x_png", 560, 560 },        { "pageMedium1x_png", 560, 560 },   { "pageWell1x_png", 560, 560 },
        { "coalsAMedium1x_png", 560, 560 }, { "coalsAWell1x_png", 560, 560 },   { "coalsBWell1x_png", 560, 560 },
        { "coalsCMedium1x_png", 560, 560 }, { "coalsCWell1x_png", 560, 560 },   { "coalsARare1x_png", 560, 548 },
        { "warmRare1x_png", 418, 412 },     { "knob1x_png", 71, 71 },           { "logo1x_png", 44, 44 },
        { "indicatorRare1x_png", 42, 42 },  { "indicatorWell1x_png", 42, 42 },  { "blend1x_png", 36, 36 },
        { "pupilRare01x_png", 13, 13 },     { "spark01x_png", 9, 11 },          { "transformerRare1x_png", 124, 186 },
        { "cableRare1x_png", 65, 77 },      { "behindRare1x_png", 170, 209 },   { "dripRare01x_png", 13, 15 },
        { "dripBehindRare01x_png", 17, 20 }, { "flameWell01x_png", 57, 100 },   { "smokeMedium31x_png", 134, 193 },
        { "logo3x_png", 132, 132 },         { "panel3x_png", 1680, 1680 },
    };

    for (const auto& s : stated)
    {
        SCOPED_TRACE (s.id);
        const auto size = pngSize (s.id);
        EXPECT_EQ (size.width, s.width);
        EXPECT_EQ (size.height, s.height);
    }
}

TEST (ArtImages, MouthFramesGrowFromTheSlitWithoutUncovering)
{
    for (auto* page : pages)
    {
        juce::Image previous;

        for (int k = 0; k < 12; ++k)
        {
            const auto frame = decode (juce::String ("mouth") + page + juce::String (k) + "1x_png");
            ASSERT_TRUE (frame.isValid()) << page << k;

            // Transparent round the mouth shape, so the glow drawn before it shows.
            EXPECT_EQ (frame.getPixelAt (0, 0).getAlpha(), 0);
            EXPECT_EQ (frame.getPixelAt (frame.getWidth() - 1, frame.getHeight() - 1).getAlpha(), 0);
            EXPECT_EQ (frame.getPixelAt (frame.getWidth() / 2, (int) ((float) frame.getHeight() * 0.42f)).getAlpha(), 255) << page << k;

            if (previous.isValid())
            {
                int uncovered = 0;

                for (int y = 0; y < frame.getHeight(); ++y)
                    for (int x = 0; x < frame.getWidth(); ++x)
                        if (frame.getPixelAt (x, y).getAlpha() + 8 < previous.getPixelAt (x, y).getAlpha())
                            ++uncovered;

                EXPECT_EQ (uncovered, 0) << page << " frame " << k;
            }

            previous = frame;
        }
    }
}

TEST (ArtImages, SpritesHaveTransparentCornersAndOpaqueMiddles)
{
    for (auto* id : { "knob1x_png", "blend3x_png", "pupilRare01x_png", "pupilWell12x_png", "logo2x_png",
                      "coneMedium1x_png", "eyeWell01x_png", "eyeRare13x_png" })
    {
        SCOPED_TRACE (id);
        const auto image = decode (id);
        ASSERT_TRUE (image.isValid());
        const auto w = image.getWidth() - 1, h = image.getHeight() - 1;

        for (auto corner : { juce::Point<int> (0, 0), { w, 0 }, { 0, h }, { w, h } })
            EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getAlpha(), 0);

        EXPECT_EQ (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2).getAlpha(), 255);
    }
}

TEST (ArtImages, PatchesRegisterWithTheirPageBackground)
{
    // A patch is the page background cut out without the moving part: away from that
    // part it shows the very pixels of the page at the same face position.
    // Each probe is a face point inside the patch but clear of the part it leaves out;
    // a point of (0, 0) means 1.5 units in from the patch's top-left corner.
    struct Probe { const char* patch; const char* page; float x, y; };
    const Probe probes[] = {
        { "behindRare", "panel", 352.0f, 224.0f },
        { "behindMedium", "pageMedium", 500.0f, 60.0f },
        { "behindWell", "pageWell", 345.0f, 24.0f },
        { "dripBehindRare3", "panel", 0.0f, 0.0f },
        { "dripBehindMedium7", "pageMedium", 0.0f, 0.0f },
    };

    for (const auto& probe : probes)
        for (int scale = 1; scale <= 3; ++scale)
        {
            SCOPED_TRACE (juce::String (probe.patch) + " @" + juce::String (scale) + "x");
            const auto patch = decode (probe.patch + juce::String (scale) + "x_png");
            const auto page = decode (probe.page + juce::String (scale) + "x_png");
            ASSERT_TRUE (patch.isValid() && page.isValid());

            const auto area = rect (probe.patch);
            const auto face = probe.x == 0.0f ? area.getPosition() + juce::Point<float> (1.5f, 1.5f) : juce::Point<float> (probe.x, probe.y);
            const auto inPatch = juce::Point<float> ((face.x - area.getX()) * (float) patch.getWidth() / area.getWidth(),
                                                     (face.y - area.getY()) * (float) patch.getHeight() / area.getHeight());
            const auto a = patch.getPixelAt ((int) inPatch.x, (int) inPatch.y);
            const auto b = page.getPixelAt ((int) (face.x * (float) scale), (int) (face.y * (float) scale));

            EXPECT_NEAR (a.getRed(), b.getRed(), 16);
            EXPECT_NEAR (a.getGreen(), b.getGreen(), 16);
            EXPECT_NEAR (a.getBlue(), b.getBlue(), 16);
        }
}

TEST (ArtImages, GlowsUnderTheTransformerPatchAreClearInsideIt)
{
    // While the transformer shakes, the painter lays the opaque "behind" patch over the
    // glows drawn before it (warm glow, coals, glisten, indicator). Any glow inside the
    // patch's rectangle would be cut off there with a hard edge, so each of these layers
    // must be fully transparent wherever a pixel lies wholly inside that rectangle.
    for (auto* page : pages)
    {
        const juce::String s (page);
        const auto patch = rect ("behind" + s);
        juce::StringArray glows { "coalsA" + s, "coalsB" + s, "coalsC" + s,
                                  "glistenA" + s, "glistenB" + s, "glistenC" + s, "indicator" + s };

        if (s == "Rare")
            glows.add ("warmRare");

        for (const auto& glow : glows)
        {
            const auto area = rect (glow);

            for (int scale = 1; scale <= 3; ++scale)
            {
                SCOPED_TRACE (glow + " @" + juce::String (scale) + "x");
                const auto image = decode (glow + juce::String (scale) + "x_png");
                ASSERT_TRUE (image.isValid());

                const auto toImageX = (float) image.getWidth() / area.getWidth();
                const auto toImageY = (float) image.getHeight() / area.getHeight();
                const auto x0 = juce::jmax (0, (int) std::ceil ((patch.getX() - area.getX()) * toImageX));
                const auto y0 = juce::jmax (0, (int) std::ceil ((patch.getY() - area.getY()) * toImageY));
                const auto x1 = juce::jmin (image.getWidth(), (int) std::floor ((patch.getRight() - area.getX()) * toImageX));
                const auto y1 = juce::jmin (image.getHeight(), (int) std::floor ((patch.getBottom() - area.getY()) * toImageY));

                int lit = 0;
                const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        if (pixels.getPixelColour (x, y).getAlpha() != 0)
                            ++lit;

                EXPECT_EQ (lit, 0);
            }
        }
    }

    // The warm glow's rectangle reaches into the patch's, so the check above has pixels to see.
    EXPECT_TRUE (rect ("warmRare").intersects (rect ("behindRare")));
}
