#include "kiln/ArtStore.h"
#include "support/KilnFixtureArt.h"

#include <gtest/gtest.h>

#include <limits>
#include <type_traits>

using kiln_testing::densityColours;
using kiln_testing::FixtureArt;
using kiln_testing::sameColour;

namespace
{
    struct IdCase
    {
        const char* id;
        const char* stem;
        int scale;
        const char* ext;
    };

    const kiln::ImageSet& findOrFail (kiln::ArtStore& store, const char* stem)
    {
        auto* set = store.find (stem);
        if (set == nullptr)
            throw std::runtime_error (std::string ("no image set ") + stem);
        return *set;
    }

    juce::Colour centreOf (const juce::Image& image)
    {
        return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
    }
}

TEST (KilnResourceIds, SplitIntoStemDensityAndExtension)
{
    const IdCase cases[] = {
        { "behindMedium1x_png", "behindMedium", 1, "png" },
        { "knob_2x_png", "knob", 2, "png" },
        { "logo3x_PNG", "logo", 3, "png" },
        { "art_json", "art", 1, "json" },
        { "common_json", "common", 1, "json" },
        { "knob4x_png", "knob4x", 1, "png" },   // density digit out of range
        { "knob2X_png", "knob2X", 1, "png" },   // upper-case X is not a suffix
        { "2x_png", "2x", 1, "png" },           // too short for the two-character suffix
        { "a2x_png", "a", 2, "png" },
        { "face_sheet_1x_png", "face_sheet", 1, "png" },
        { "x_y", "x", 1, "y" },
    };

    for (const auto& c : cases)
    {
        juce::String stem, ext;
        int scale = 0;
        ASSERT_TRUE (kiln::parseResourceId (c.id, stem, scale, ext)) << c.id;
        EXPECT_EQ (stem, c.stem) << c.id;
        EXPECT_EQ (scale, c.scale) << c.id;
        EXPECT_EQ (ext, c.ext) << c.id;
    }
}

TEST (KilnResourceIds, IdsWithoutStemAreRejectedLeavingTheOutputsAlone)
{
    for (const char* id : { "_2x_png", "_png", "png", "" })
    {
        juce::String stem ("untouched"), ext ("untouched");
        int scale = 7;
        EXPECT_FALSE (kiln::parseResourceId (id, stem, scale, ext)) << id;
        EXPECT_EQ (stem, "untouched") << id;
        EXPECT_EQ (scale, 7) << id;
        EXPECT_EQ (ext, "untouched") << id;
    }
}

//==============================================================================
TEST (KilnImageSet, DensityFollowsTheDisplayScale)
{
    // Fixture sets by the densities they hold, then the slot expected per display scale.
    FixtureArt art;
    const std::pair<const char*, std::vector<int>> sets[] = {
        { "all", { 1, 2, 3 } }, { "one", { 1 } }, { "upper", { 2, 3 } }, { "ends", { 1, 3 } }, { "low", { 1, 2 } }
    };
    for (const auto& [stem, densities] : sets)
        for (int d : densities)
            art.png (std::string (stem) + std::to_string (d) + "x_png", 2 * d, 2 * d, densityColours[d]);

    struct Case
    {
        const char* stem;
        float displayScale;
        int expectedSlot;
    };

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        { "all", 1.0f, 1 },     { "all", 1.5f, 2 },    { "all", 2.0f, 2 },     { "all", 3.0f, 3 },
        { "all", 0.5f, 1 },     { "all", 1.0009f, 1 }, { "all", 1.0011f, 2 },  { "all", 2.0011f, 3 },
        { "all", 40.0f, 3 },    { "all", -3.0f, 1 },   { "all", 3.0e9f, 3 },   { "all", nan, 1 },
        { "all", inf, 1 },      { "all", -inf, 1 },    { "one", 3.0f, 1 },     { "one", nan, 1 },
        { "upper", 1.0f, 2 },   { "upper", 2.0f, 2 },  { "upper", 2.5f, 3 },   { "upper", nan, 2 },
        { "ends", 2.0f, 3 },    { "ends", 1.0f, 1 },   { "low", 3.0f, 2 },
    };

    kiln::ArtStore store (art.source());
    for (const auto& c : cases)
    {
        const auto& image = findOrFail (store, c.stem).getImage (c.displayScale);
        ASSERT_TRUE (image.isValid()) << c.stem << " at " << c.displayScale;
        EXPECT_EQ (image.getWidth(), 2 * c.expectedSlot) << c.stem << " at " << c.displayScale;
        EXPECT_TRUE (sameColour (centreOf (image), densityColours[c.expectedSlot])) << c.stem << " at " << c.displayScale;
    }
}

TEST (KilnImageSet, DecodesOnlyTheDensityInUseAndOnlyOnFirstUse)
{
    FixtureArt art;
    art.png ("panel1x_png", 4, 4, densityColours[1])
       .png ("panel2x_png", 8, 8, densityColours[2])
       .png ("panel3x_png", 12, 12, densityColours[3]);
    kiln::ArtStore store (art.source());
    auto& set = findOrFail (store, "panel");

    for (int slot = 1; slot <= 3; ++slot)
        EXPECT_FALSE (set.slots[(size_t) slot].image.isValid()) << "decoded while building, slot " << slot;

    const auto& first = set.getImage (2.0f);
    EXPECT_TRUE (first.isValid());
    EXPECT_FALSE (set.slots[1].image.isValid());
    EXPECT_TRUE (set.slots[2].image.isValid());
    EXPECT_FALSE (set.slots[3].image.isValid());

    // The second use hands back the decoded image itself.
    EXPECT_EQ (&set.getImage (1.7f), &first);
    EXPECT_TRUE (set.getImage (1.7f) == first);

    EXPECT_EQ (set.getNaturalSize(), std::make_pair (4, 4));
    EXPECT_TRUE (set.slots[3].image.isValid());
}

TEST (KilnImageSet, UndecodableDataStaysPresentButDrawsNothing)
{
    juce::MemoryBlock garbage ("not a png at all", 16);
    FixtureArt art;
    art.bytes ("broken2x_png", garbage).png ("fine1x_png", 4, 4, densityColours[1]);
    kiln::ArtStore store (art.source());

    auto* broken = store.find ("broken");
    ASSERT_NE (broken, nullptr);
    EXPECT_FALSE (broken->getImage (2.0f).isValid());
    EXPECT_FALSE (broken->getImage (1.0f).isValid());   // no other slot is tried
    EXPECT_EQ (broken->getNaturalSize(), std::make_pair (0, 0));

    juce::Image canvas (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (canvas);
    const juce::Rectangle<float> area (0, 0, 10, 10);
    EXPECT_FALSE (broken->draw (g, area, 1.0f, juce::RectanglePlacement::stretchToFit));
    EXPECT_FALSE (broken->drawFrame (g, area, 1.0f, 0, 1));
    EXPECT_FALSE (broken->drawRotated (g, area, 1.0f, 0.0f));
    EXPECT_TRUE (canvas.getPixelAt (5, 5).isTransparent());
}

TEST (KilnImageSet, EmptySetHandsOutTheSharedEmptyImage)
{
    // The image shared by every empty set is handed out read-only.
    static_assert (std::is_same_v<decltype (std::declval<const kiln::ImageSet&>().getImage (1.0f)), const juce::Image&>);
    static_assert (std::is_same_v<decltype (std::declval<const kiln::ImageSet&>().getSlotImage (1)), const juce::Image&>);

    kiln::ImageSet set;
    set.setData (0, "x", 1);     // slot 0 is never filled
    set.setData (4, "x", 1);
    set.setData (2, nullptr, 5);
    set.setData (2, "x", 0);
    EXPECT_EQ (set.maxScale, 0);

    const juce::Image& empty = set.getImage (1.0f);
    EXPECT_FALSE (empty.isValid());
    EXPECT_EQ (&empty, &kiln::ImageSet().getImage (3.0f));
    EXPECT_EQ (set.getNaturalSize(), std::make_pair (0, 0));
}

//==============================================================================
TEST (KilnImageSet, DrawOperationsReportWhetherTheyDrew)
{
    FixtureArt art;
    art.strip ("strip1x_png", 33, 10, { densityColours[1], densityColours[2], densityColours[3] });
    kiln::ArtStore store (art.source());
    auto& strip = findOrFail (store, "strip");

    struct Case
    {
        const char* what;
        juce::Rectangle<float> area;
        int frame, frames;
        bool drawn;
        juce::Colour colour;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        { "first frame", { 0, 0, 20, 20 }, 0, 3, true, densityColours[1] },
        { "last frame", { 0, 0, 20, 20 }, 2, 3, true, densityColours[3] },
        { "index below range", { 0, 0, 20, 20 }, -1, 3, true, densityColours[1] },
        { "index above range", { 0, 0, 20, 20 }, 7, 3, true, densityColours[3] },
        { "one frame is the whole strip, centre in frame 1", { 0, 0, 20, 20 }, 0, 1, true, densityColours[2] },
        { "more frames than pixels", { 0, 0, 20, 20 }, 0, 100, false, {} },
        { "no frames", { 0, 0, 20, 20 }, 0, 0, false, {} },
        { "empty area", { 0, 0, 0, 20 }, 0, 3, false, {} },
        { "area not a number", { 0, 0, nan, 20 }, 0, 3, false, {} },
    };

    for (const auto& c : cases)
    {
        juce::Image canvas (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (canvas);
        EXPECT_EQ (strip.drawFrame (g, c.area, 1.0f, c.frame, c.frames), c.drawn) << c.what;
        const auto expected = c.drawn ? c.colour : juce::Colours::transparentBlack;
        EXPECT_TRUE (sameColour (canvas.getPixelAt (10, 10), expected)) << c.what;
    }
}

TEST (KilnImageSet, RotatedDrawingKeepsAspectAndTurnsAboutTheCentre)
{
    FixtureArt art;
    art.png ("bar1x_png", 40, 10, densityColours[1]);
    kiln::ArtStore store (art.source());
    auto& bar = findOrFail (store, "bar");

    // A 40 x 10 bar drawn into a 40 x 40 area, turned a quarter: it stands upright.
    juce::Image canvas (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (canvas);
        EXPECT_TRUE (bar.drawRotated (g, { 0, 0, 40, 40 }, 1.0f, juce::MathConstants<float>::halfPi));
    }
    EXPECT_TRUE (sameColour (canvas.getPixelAt (20, 3), densityColours[1]));
    EXPECT_TRUE (sameColour (canvas.getPixelAt (20, 36), densityColours[1]));
    EXPECT_TRUE (canvas.getPixelAt (3, 20).isTransparent());
    EXPECT_TRUE (canvas.getPixelAt (36, 20).isTransparent());

    juce::Graphics g (canvas);
    EXPECT_FALSE (bar.drawRotated (g, { 0, 0, 0, 40 }, 1.0f, 0.0f));
}

//==============================================================================
TEST (KilnArtStore, BuildsDocumentsCatalogueFirstAndSkipsWhatIsNotAnObject)
{
    FixtureArt art;
    art.json ("art_json", R"({"who": "art"})")
       .json ("common_json", R"({"who": "common", "onlyCommon": 1})")
       .json ("art_2x_json", R"([1, 2, 3])")               // an array: skipped
       .json ("common1x_json", "{ not json")              // does not parse: skipped
       .json ("charset_json", R"({"who": "charset"})")    // another stem: never fetched
       .bytes ("art3x_json", juce::MemoryBlock())          // empty: skipped
       .absent ("common_3x_json")                          // missing: skipped
       .json ("art_txt", "{}")                             // another extension: never fetched
       .json ("art1x_json", R"({"last": "art"})");         // same stem: appended in table order
    kiln::ArtStore store (art.source());

    ASSERT_EQ (store.json.documents.size(), 3u);
    EXPECT_EQ (store.json.documents[0]["who"].toString(), "common");
    EXPECT_EQ (store.json.documents[1]["who"].toString(), "art");
    EXPECT_EQ (store.json.documents[2]["last"].toString(), "art");
    EXPECT_EQ (store.json.query ("who").toString(), "art");
    EXPECT_EQ ((int) store.json.query ("onlyCommon"), 1);
    EXPECT_EQ (art.fetches ("charset_json"), 0);
    EXPECT_EQ (art.fetches ("art_txt"), 0);
    EXPECT_EQ (art.fetches ("common_3x_json"), 1);
    EXPECT_TRUE (store.imageSets.empty());
}

TEST (KilnArtStore, GroupsImagesByExactStemAndSkipsMissingData)
{
    FixtureArt art;
    art.png ("knob1x_png", 2, 2, densityColours[1])
       .png ("knob_3x_png", 6, 6, densityColours[3])
       .png ("Knob2x_png", 4, 4, densityColours[2])
       .absent ("ghost1x_png")
       .bytes ("void2x_png", juce::MemoryBlock())
       .png ("knob_1x_png", 3, 3, densityColours[2]);   // a later id of the same stem and density wins
    kiln::ArtStore store (art.source());

    auto& knob = findOrFail (store, "knob");
    EXPECT_EQ (knob.maxScale, 3);
    EXPECT_NE (knob.slots[1].data, nullptr);
    EXPECT_EQ (knob.slots[2].data, nullptr);
    EXPECT_EQ (knob.getSlotImage (1).getWidth(), 3);
    EXPECT_NE (store.find ("Knob"), nullptr);
    EXPECT_EQ (store.find ("KNOB"), nullptr);
    EXPECT_EQ (store.find ("ghost"), nullptr);
    EXPECT_EQ (store.find ("void"), nullptr);
    EXPECT_EQ (store.imageSets.size(), 2u);
}

TEST (KilnArtStore, IncompleteSourcesGiveAnEmptyStore)
{
    FixtureArt art;
    art.png ("knob1x_png", 2, 2, densityColours[1]).json ("art_json", "{\"a\":1}");
    const auto full = art.source();

    const kiln::ArtSource sources[] = {
        { nullptr, full.count, full.getNamedResource },
        { full.names, 0, full.getNamedResource },
        { full.names, -1, full.getNamedResource },
        { full.names, full.count, nullptr },
    };
    for (const auto& source : sources)
    {
        kiln::ArtStore store (source);
        EXPECT_TRUE (store.imageSets.empty());
        EXPECT_TRUE (store.json.documents.empty());
    }
}

//==============================================================================
TEST (KilnArtStoreCache, OneStorePerNameListSharedWhileTheCacheLives)
{
    FixtureArt first, second;
    first.png ("knob1x_png", 2, 2, densityColours[1]);
    second.png ("knob1x_png", 2, 2, densityColours[2]);

    std::weak_ptr<kiln::ArtStoreCache> watcher;
    {
        auto cacheA = kiln::ArtStoreCache::getShared();
        auto cacheB = kiln::ArtStoreCache::getShared();
        EXPECT_EQ (cacheA, cacheB);
        watcher = cacheA;

        auto* storeA = cacheA->getStore (first.source());
        auto shortSource = first.source();
        shortSource.count = 0;   // same name list: same store, whatever else differs
        EXPECT_EQ (cacheB->getStore (shortSource), storeA);
        EXPECT_NE (cacheA->getStore (second.source()), storeA);
        EXPECT_EQ (first.fetches ("knob1x_png"), 1);
    }

    EXPECT_TRUE (watcher.expired());

    // A new cache builds its stores again.
    auto cache = kiln::ArtStoreCache::getShared();
    cache->getStore (first.source());
    EXPECT_EQ (first.fetches ("knob1x_png"), 2);
}
