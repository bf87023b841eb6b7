// The resource table's lookup as a contract (a name's x31 hash alone picks the
// entry), and the process-wide art store under two threads at once.

#include "BinaryData.h"
#include "kiln/ArtStore.h"
#include "support/KilnFixtureArt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>

namespace
{
    std::uint32_t times31Hash (const char* name)
    {
        std::uint32_t hash = 0;
        for (; *name != 0; ++name)
            hash = hash * 31u + (std::uint32_t) (signed char) *name;   // bytes taken as signed
        return hash;
    }

    const char* lookup (const char* name, int& size)
    {
        size = -1;
        return BinaryData::getNamedResource (name, size);
    }
}

TEST (ArtResourceLookup, FindsByTheTimes31HashAlone)
{
    EXPECT_EQ (times31Hash ("art_json"), 3057070404u);

    int size = 0;
    const char* art = lookup ("art_json", size);
    ASSERT_NE (art, nullptr);
    const int artSize = size;

    // Raising one byte by k and lowering the next by 31 k keeps the x31 hash: these
    // names are not in the table, yet find the layout document. The second one
    // needs a byte above 0x7f, which counts as negative.
    for (const char* collider : { "bSt_json", "e\xf6t_json" })
    {
        ASSERT_EQ (times31Hash (collider), 3057070404u) << collider;
        EXPECT_EQ (lookup (collider, size), art) << collider;
        EXPECT_EQ (size, artSize) << collider;
    }

    // No two ids of the table share a hash, so each finds its own entry.
    std::set<std::uint32_t> hashes;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        hashes.insert (times31Hash (BinaryData::namedResourceList[i]));
    EXPECT_EQ ((int) hashes.size(), BinaryData::namedResourceListSize);
}

TEST (KilnArtStoreCache, TwoThreadsAskingAtOnceShareOneCacheAndOneStore)
{
    kiln_testing::FixtureArt art;
    art.png ("knob1x_png", 2, 2, juce::Colours::red)
        .json ("art_json", R"({"layout": {"knob": [1, 2, 3, 4]}})");

    const auto source = art.source();
    for (int round = 0; round < 300; ++round)
    {
        std::atomic<int> ready { 0 };
        std::shared_ptr<kiln::ArtStoreCache> caches[2];
        kiln::ArtStore* stores[2] = {};
        const auto ask = [&] (int k)
        {
            ready.fetch_add (1);
            while (ready.load() < 2) {}   // both start together
            caches[k] = kiln::ArtStoreCache::getShared();
            stores[k] = caches[k]->getStore (source);
        };
        std::thread first (ask, 0), second (ask, 1);
        first.join();
        second.join();

        ASSERT_EQ (caches[0], caches[1]) << "round " << round;
        ASSERT_EQ (stores[0], stores[1]) << "round " << round;
        ASSERT_EQ (art.fetches ("art_json"), round + 1) << "one store built per round";
    }
}
