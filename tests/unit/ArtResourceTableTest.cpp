// The generated art resource table (namespace BinaryData), checked on the real table
// that the plug-in links: ids, order, sizes, the trailing zero byte and the lookup.

#include "BinaryData.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstring>
#include <set>
#include <string>

namespace
{
    constexpr int tableSize = 531;

    std::string idFromFileName (std::string name)
    {
        std::string id;

        for (auto c : name)
            if (c != '@')
                id += (c == '.' ? '_' : c);

        return id;
    }
}

TEST (ArtResourceTable, HoldsFiveHundredAndThirtyOneEntries)
{
    EXPECT_EQ (BinaryData::namedResourceListSize, tableSize);
    EXPECT_STREQ (BinaryData::namedResourceList[0], "art_json");
    EXPECT_STREQ (BinaryData::originalFilenames[0], "art.json");
    EXPECT_STREQ (BinaryData::namedResourceList[tableSize - 1], "logo3x_png");
    EXPECT_STREQ (BinaryData::originalFilenames[tableSize - 1], "logo@3x.png");
}

TEST (ArtResourceTable, LayoutDocumentComesWholeWithAZeroByteAfterIt)
{
    int size = -1;
    const auto* data = BinaryData::getNamedResource ("art_json", size);

    ASSERT_NE (data, nullptr);
    ASSERT_GT (size, 0);
    EXPECT_EQ (data, BinaryData::art_json);
    EXPECT_EQ (size, BinaryData::art_jsonSize);
    EXPECT_EQ (data[0], '{');
    EXPECT_EQ (data[size], 0);
    EXPECT_EQ (std::strlen (data), (size_t) size);

    const auto document = juce::JSON::parse (juce::String::fromUTF8 (data, size));
    EXPECT_TRUE (document.isObject());
    EXPECT_TRUE (document.hasProperty ("layout"));
}

TEST (ArtResourceTable, SharedDocumentsAreFoundAndParse)
{
    for (auto* id : { "common_json", "charset_json" })
    {
        SCOPED_TRACE (id);
        int size = 0;
        const auto* data = BinaryData::getNamedResource (id, size);
        ASSERT_NE (data, nullptr);
        ASSERT_GT (size, 0);
        EXPECT_EQ (data[size], 0);
        EXPECT_TRUE (juce::JSON::parse (juce::String::fromUTF8 (data, size)).isObject());
    }

    const auto parse = [] (const char* id)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (id, size);
        return juce::JSON::parse (juce::String::fromUTF8 (data, size));
    };

    const auto common = parse ("common_json");
    EXPECT_TRUE (common.hasProperty ("frames"));
    EXPECT_TRUE (common.hasProperty ("glyphs"));
    EXPECT_TRUE (common.hasProperty ("knob"));
    EXPECT_FALSE (common.hasProperty ("layout"));
    EXPECT_FALSE (common.hasProperty ("design"));

    const auto charset = parse ("charset_json");
    EXPECT_EQ (charset["glyphs"]["order"].toString(), common["glyphs"]["order"].toString());
    EXPECT_EQ ((int) charset["glyphs"]["frames"], 41);
}

TEST (ArtResourceTable, LastEntryIsTheLargestLogo)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("logo3x_png", size);
    EXPECT_EQ (data, BinaryData::logo3x_png);
    EXPECT_EQ (size, BinaryData::logo3x_pngSize);
    ASSERT_NE (data, nullptr);
    EXPECT_EQ (std::memcmp (data, "\x89PNG\r\n\x1a\n", 8), 0);
}

TEST (ArtResourceTable, UnknownNullAndEmptyNamesFindNothing)
{
    const char* const names[] = {
        "ART_JSON", "Art_json", "art.json", "behindMedium@1x.png", "behindMedium1x.png",
        "logo3x_PNG", "logo_3x_png", "art_json ", "panel", "", nullptr
    };

    for (auto* name : names)
    {
        SCOPED_TRACE (name == nullptr ? "(null)" : name);
        int size = 12345;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }
}

TEST (ArtResourceTable, IdsAreTheFileNamesWithoutAtSignsAndWithUnderscores)
{
    std::set<std::string> ids;

    for (int i = 0; i < tableSize; ++i)
    {
        SCOPED_TRACE (BinaryData::originalFilenames[i]);
        EXPECT_EQ (BinaryData::namedResourceList[i], idFromFileName (BinaryData::originalFilenames[i]));
        ids.insert (BinaryData::namedResourceList[i]);
    }

    EXPECT_EQ (ids.size(), (size_t) tableSize);
}

TEST (ArtResourceTable, TwoGroupsEachSortedByFileNameInByteOrder)
{
    // Entries 0..525: the product's folder, art.json then its PNGs; 526..530: the shared folder.
    for (int i = 1; i < 526; ++i)
    {
        SCOPED_TRACE (BinaryData::originalFilenames[i]);
        EXPECT_LT (std::strcmp (BinaryData::originalFilenames[i - 1], BinaryData::originalFilenames[i]), 0);
        EXPECT_TRUE (juce::String (BinaryData::originalFilenames[i]).endsWith (".png"));
    }

    EXPECT_STREQ (BinaryData::originalFilenames[1], "behindMedium@1x.png");
    EXPECT_STREQ (BinaryData::originalFilenames[525], "warmRare@3x.png");

    const char* const shared[] = { "charset.json", "common.json", "logo@1x.png", "logo@2x.png", "logo@3x.png" };

    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ (BinaryData::originalFilenames[526 + i], shared[i]);

    // "0" sorts before "@": a two-digit index lands between the one-digit ones.
    const auto indexOf = [] (const char* name)
    {
        for (int i = 0; i < tableSize; ++i)
            if (std::strcmp (BinaryData::originalFilenames[i], name) == 0)
                return i;

        return -1;
    };

    EXPECT_EQ (indexOf ("mouthRare10@1x.png"), indexOf ("mouthRare0@3x.png") + 1);
    EXPECT_EQ (indexOf ("mouthRare1@1x.png"), indexOf ("mouthRare11@3x.png") + 1);
}

TEST (ArtResourceTable, EveryIdLooksUpItsOwnBytes)
{
    for (int i = 0; i < tableSize; ++i)
    {
        const auto* id = BinaryData::namedResourceList[i];
        SCOPED_TRACE (id);

        int size = 0;
        const auto* data = BinaryData::getNamedResource (id, size);
        ASSERT_NE (data, nullptr);
        EXPECT_GT (size, 0);
        EXPECT_EQ (data[size], 0);

        const auto isPng = juce::String (id).endsWith ("_png");
        EXPECT_EQ (std::memcmp (data, isPng ? "\x89PNG" : "{", isPng ? 4 : 1), 0);
    }
}
