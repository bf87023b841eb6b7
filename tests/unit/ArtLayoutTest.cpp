// The face layout document ("art.json"): its members, every entry four numbers, points
// and rectangles told apart, the families complete on every page, the fixed rows as
// stated and the spots within their bounds. The images it places: ArtImagesTest.cpp.

#include "support/ArtTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace art_testing;

namespace
{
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
