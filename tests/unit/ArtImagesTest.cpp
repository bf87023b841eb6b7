// The images of the art table checked against the layout document: every stem at three
// densities, each image its layout rectangle times its density, the mouth frames and the
// sprites. The patches are checked against their pages in DripPatchTest.cpp and
// TransformerPatchTest.cpp.

#include "support/ArtTable.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace art_testing;

namespace
{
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

            for (auto* family : { "behind", "cable", "coalsA", "coalsB", "coalsC", "cone", "glistenA", "glistenB", "glistenC",
                                  "indicator", "transformer", "valveDim", "valveHot" })
                add (family + s);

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
                add (juce::String ("dripBehind") + page + juce::String (k));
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
}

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
