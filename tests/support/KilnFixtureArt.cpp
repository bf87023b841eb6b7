/*
 * Each fixture owns one slot in a fixed static array of tables. Each slot has its own
 * template-generated lookup function, because the kit accepts only a plain function pointer. A
 * fixture adds resources with bytes, png, strip, json or absent until source freezes the table and
 * builds a null-terminated name list. Every lookup counts the fetch, found or not, and fetches
 * reports that count. RecordingLauncher swaps in a URL-recording browser launcher and restores the
 * previous one on destruction. pumpUntil runs the message loop in 10 ms steps until a condition
 * holds.
 */
#include "KilnFixtureArt.h"

#include "kiln/BrowserLauncher.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace kiln_testing
{
    namespace
    {
        // A fixture's data. Slots are never reused, so no two fixtures share a name
        // list address even when one outlives the other in the art store cache.
        struct Table
        {
            // Ids in insertion order, absent ones included.
            std::vector<std::string> ids;
            // Pointers into the ids' strings, filled only once the table is frozen.
            std::vector<const char*> names;
            std::map<std::string, juce::MemoryBlock> data;
            // Counts per requested id, including ids that have no data.
            std::map<std::string, int> fetchCounts;
            bool frozen = false;
        };

        constexpr int maxTables = 256;
        std::array<Table, maxTables> tables;
        // Only grows, so each fixture gets a fresh slot. At most 256 fixtures fit in one process.
        int tablesUsed = 0;

        // The kit takes a plain function pointer, so each slot gets its own.
        template <int index>
        const char* lookup (const char* id, int& size)
        {
            auto& table = tables[(size_t) index];
            // Counted before the search, so misses count too; operator[] starts a new id at zero.
            ++table.fetchCounts[id];
            const auto entry = table.data.find (id);
            if (entry == table.data.end())
                return nullptr;
            // size is written only when the id is found.
            size = (int) entry->second.getSize();
            return static_cast<const char*> (entry->second.getData());
        }

        using LookupFunction = const char* (*) (const char*, int&);

        template <int... indices>
        constexpr std::array<LookupFunction, sizeof...(indices)> makeLookups (std::integer_sequence<int, indices...>)
        {
            // Expands to &lookup<0> through &lookup<255>, one pointer per slot.
            return { &lookup<indices>... };
        }

        const auto lookups = makeLookups (std::make_integer_sequence<int, maxTables>());

        void require (bool condition, const char* message)
        {
            if (! condition)
            {
                std::fprintf (stderr, "fixture art: %s\n", message);
                // A misused fixture aborts the whole test process.
                std::abort();
            }
        }
    }

    juce::MemoryBlock solidPng (int width, int height, juce::Colour colour)
    {
        // The image is not cleared on creation; the next line fills all of it with the colour.
        juce::Image image (juce::Image::ARGB, width, height, false);
        image.clear (image.getBounds(), colour);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    juce::MemoryBlock stripPng (int frameWidth, int height, const std::vector<juce::Colour>& colours)
    {
        // Frames sit side by side, frame i starting at x = i·frameWidth. Three colours at width 10
        // make a 30-pixel strip with frame 1 at x 10–19.
        juce::Image image (juce::Image::ARGB, frameWidth * (int) colours.size(), height, false);
        for (size_t i = 0; i < colours.size(); ++i)
            image.clear ({ (int) i * frameWidth, 0, frameWidth, height }, colours[i]);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    FixtureArt::FixtureArt() : slot (tablesUsed++)
    {
        // The counter is advanced even when the check fails, but the abort follows.
        require (slot < maxTables, "too many fixtures: raise maxTables");
    }

    FixtureArt& FixtureArt::bytes (const std::string& id, const juce::MemoryBlock& data)
    {
        auto& table = tables[(size_t) slot];
        require (! table.frozen, "resources added after source()");
        // A duplicate id aborts, because the table must map each id to one block.
        require (table.data.count (id) == 0, "ids must be unique, as in a generated table");
        table.ids.push_back (id);
        // Copy-constructed: assigning an empty block hands memcpy a null pointer.
        table.data.emplace (id, data);
        return *this;
    }

    FixtureArt& FixtureArt::png (const std::string& id, int width, int height, juce::Colour colour)
    {
        return bytes (id, solidPng (width, height, colour));
    }

    FixtureArt& FixtureArt::strip (const std::string& id, int frameWidth, int height,
                                   const std::vector<juce::Colour>& colours)
    {
        return bytes (id, stripPng (frameWidth, height, colours));
    }

    FixtureArt& FixtureArt::json (const std::string& id, const std::string& text)
    {
        return bytes (id, juce::MemoryBlock (text.data(), text.size()));
    }

    FixtureArt& FixtureArt::absent (const std::string& id)
    {
        require (! tables[(size_t) slot].frozen, "resources added after source()");
        // The id is listed in the names but has no data, so its lookup returns null.
        tables[(size_t) slot].ids.push_back (id);
        return *this;
    }

    kiln::ArtSource FixtureArt::source()
    {
        auto& table = tables[(size_t) slot];
        if (! table.frozen)
        {
            // Freezing stops further push_backs to ids, which could move the strings and
            // invalidate the c_str pointers taken below.
            table.frozen = true;
            for (const auto& id : table.ids)
                table.names.push_back (id.c_str());
            // A name list of its own even when empty, so that the cache key is unique.
            table.names.push_back (nullptr);
        }
        // The count excludes the null terminator, and a repeated call returns the same list.
        return { table.names.data(), (int) table.ids.size(), lookups[(size_t) slot] };
    }

    int FixtureArt::fetches (const std::string& id) const
    {
        const auto& counts = tables[(size_t) slot].fetchCounts;
        const auto entry = counts.find (id);
        // An id never fetched reports 0.
        return entry == counts.end() ? 0 : entry->second;
    }

    //==============================================================================
    RecordingLauncher::RecordingLauncher()
    {
        // The lambda captures this, so it must be replaced before the launcher is destroyed, which
        // the destructor does.
        previous = kiln::BrowserLauncher::replace ([this] (const juce::String& url) { urls.add (url); });
    }

    RecordingLauncher::~RecordingLauncher()
    {
        kiln::BrowserLauncher::replace (std::move (previous));
    }

    bool pumpUntil (const std::function<bool()>& condition, int attempts)
    {
        // Runs at most attempts loops of 10 ms each, then checks the condition once more. With
        // attempts 0 it only checks.
        for (int i = 0; i < attempts && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return condition();
    }
}
