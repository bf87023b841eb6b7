#include "processor/HostValueReports.h"
#include "support/AllocationGuard.h"

#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// The LV2 SDK's sequence loop macro trips -Wparentheses in C++.
#pragma GCC diagnostic ignored "-Wparentheses"

// The reports the LV2 entry point owes its host: which patch:Get it answers, and
// that a report is written whole or stays owed when the output is full.
namespace
{
    const char* const pluginUri = "https://example.org/plugin";
    const std::vector<std::string> parameterUris { "https://example.org/plugin:drive",
                                                   "https://example.org/plugin:blend",
                                                   "https://example.org/plugin:page" };

    struct UriMap
    {
        std::vector<std::string> uris;
        LV2_URID_Map feature { this, &UriMap::map };

        static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
        {
            auto& self = *static_cast<UriMap*> (handle);
            for (std::size_t i = 0; i < self.uris.size(); ++i)
                if (self.uris[i] == uri)
                    return (LV2_URID) i + 1;
            self.uris.emplace_back (uri);
            return (LV2_URID) self.uris.size();
        }

        LV2_URID operator() (const std::string& uri) { return map (this, uri.c_str()); }
        const std::string& unmap (LV2_URID urid) const { return uris.at (urid - 1); }
    };

    // An atom sequence in 64-bit words, written and read with the LV2 forge.
    struct Sequence
    {
        explicit Sequence (UriMap& m, std::uint32_t bytes) : map (m), words ((bytes + 7) / 8, 0), capacity (bytes)
        {
            lv2_atom_forge_init (&forge, &map.feature);
            lv2_atom_forge_set_buffer (&forge, reinterpret_cast<std::uint8_t*> (words.data()), capacity);
            lv2_atom_forge_sequence_head (&forge, &frame, 0);
        }

        void close() { lv2_atom_forge_pop (&forge, &frame); }

        const LV2_Atom_Sequence* sequence() const { return reinterpret_cast<const LV2_Atom_Sequence*> (words.data()); }

        // "name=value" of every patch:Set, in order; fails the test on anything else.
        std::vector<std::string> reports() const
        {
            std::vector<std::string> found;
            EXPECT_LE (sequence()->atom.size + sizeof (LV2_Atom), capacity);
            LV2_ATOM_SEQUENCE_FOREACH (sequence(), event)
            {
                const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
                EXPECT_EQ (object->body.otype, map (LV2_PATCH__Set));
                const LV2_Atom* property = nullptr;
                const LV2_Atom* value = nullptr;
                lv2_atom_object_get (object, map (LV2_PATCH__property), &property,
                                     map (LV2_PATCH__value), &value, 0);
                if (property == nullptr || value == nullptr || value->type != map (LV2_ATOM__Float))
                {
                    ADD_FAILURE() << "not a whole patch:Set with a float value";
                    continue;
                }
                const auto& uri = map.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body);
                float number = 0.0f;
                std::memcpy (&number, value + 1, sizeof number);
                found.push_back (uri.substr (uri.rfind (':') + 1) + "=" + std::to_string ((int) number));
            }
            return found;
        }

        UriMap& map;
        std::vector<std::uint64_t> words;
        std::uint32_t capacity;
        LV2_Atom_Forge forge;
        LV2_Atom_Forge_Frame frame;
    };

    constexpr std::uint32_t sequenceHeader = sizeof (LV2_Atom_Sequence);
    const float values[] = { 37.0f, 100.0f, 2.0f };

    struct Fixture
    {
        UriMap map;
        brazier::HostValueReports reports { map.feature, pluginUri, uridsOf (map) };

        static std::vector<LV2_URID> uridsOf (UriMap& m)
        {
            std::vector<LV2_URID> urids;
            for (const auto& uri : parameterUris)
                urids.push_back (m (uri));
            return urids;
        }

        std::vector<std::string> run (std::uint32_t capacity = 4096)
        {
            Sequence out (map, capacity);
            reports.writeOwed (out.forge, [] (std::size_t index) { return values[index]; });
            out.close();
            return out.reports();
        }

        // One patch:Get event (or another object) as the host would send it.
        std::vector<std::uint64_t> request (const char* type, const char* subject, const char* property,
                                            const char* objectType = LV2_ATOM__Object)
        {
            Sequence in (map, 256);
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_frame_time (&in.forge, 0);
            if (std::string (objectType) == LV2_ATOM__Object)
                lv2_atom_forge_object (&in.forge, &object, 0, map (type));
            else
            {
                lv2_atom_forge_atom (&in.forge, sizeof (LV2_Atom_Object_Body), map (objectType));
                const LV2_Atom_Object_Body body { 0, map (type) };
                lv2_atom_forge_push (&in.forge, &object, lv2_atom_forge_write (&in.forge, &body, sizeof body));
            }
            if (subject != nullptr)
            {
                lv2_atom_forge_key (&in.forge, map (LV2_PATCH__subject));
                lv2_atom_forge_urid (&in.forge, map (subject));
            }
            if (property != nullptr)
            {
                lv2_atom_forge_key (&in.forge, map (LV2_PATCH__property));
                lv2_atom_forge_urid (&in.forge, map (property));
            }
            lv2_atom_forge_pop (&in.forge, &object);
            in.close();
            return in.words;
        }

        void send (const std::vector<std::uint64_t>& words)
        {
            const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (words.data());
            LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
                reports.readRequest (*event);
        }
    };

    using Reports = std::vector<std::string>;
}

TEST (HostValueReports, AFreshInstanceReportsEveryValueOnce)
{
    Fixture f;
    EXPECT_EQ (f.run(), (Reports { "drive=37", "blend=100", "page=2" }));
    EXPECT_EQ (f.run(), Reports {});

    f.reports.oweAll();   // a state restore
    EXPECT_EQ (f.run(), (Reports { "drive=37", "blend=100", "page=2" }));
    EXPECT_EQ (f.run(), Reports {});
}

TEST (HostValueReports, AnswersPatchGetAddressedToThePlugin)
{
    const char* blend = parameterUris[1].c_str();
    const struct { const char* what; const char* type; const char* subject; const char* property;
                   const char* objectType; Reports expected; } cases[] = {
        { "all",                 LV2_PATCH__Get, nullptr,   nullptr, LV2_ATOM__Object, { "drive=37", "blend=100", "page=2" } },
        { "all, subject given",  LV2_PATCH__Get, pluginUri, nullptr, LV2_ATOM__Object, { "drive=37", "blend=100", "page=2" } },
        { "all, blank object",   LV2_PATCH__Get, nullptr,   nullptr, LV2_ATOM__Blank,  { "drive=37", "blend=100", "page=2" } },
        { "one",                 LV2_PATCH__Get, nullptr,   blend,   LV2_ATOM__Object, { "blend=100" } },
        { "one, subject given",  LV2_PATCH__Get, pluginUri, blend,   LV2_ATOM__Object, { "blend=100" } },
        { "another subject",     LV2_PATCH__Get, "https://example.org/other", nullptr, LV2_ATOM__Object, {} },
        { "unknown property",    LV2_PATCH__Get, nullptr, "https://example.org/plugin:volume", LV2_ATOM__Object, {} },
        { "a patch:Set",         LV2_PATCH__Set, nullptr,   blend,   LV2_ATOM__Object, {} },
    };

    for (const auto& c : cases)
    {
        Fixture f;
        f.run();   // the fresh instance's reports
        f.send (f.request (c.type, c.subject, c.property, c.objectType));
        EXPECT_EQ (f.run(), c.expected) << c.what;
        EXPECT_EQ (f.run(), Reports {}) << c.what << ": answered once";
    }
}

TEST (HostValueReports, ReportsAreWrittenWholeAndTheRestFollowsInTheNextRun)
{
    // Room for k whole reports and one byte short of the next: exactly k are
    // written, complete, and the others come in the next run.
    const Reports all { "drive=37", "blend=100", "page=2" };
    for (std::uint32_t k = 0; k <= 3; ++k)
    {
        Fixture f;
        const auto capacity = sequenceHeader + k * brazier::HostValueReports::reportSize
                            + (k < 3 ? brazier::HostValueReports::reportSize - 1 : 0);
        EXPECT_EQ (f.run (capacity), Reports (all.begin(), all.begin() + k)) << k;
        EXPECT_EQ (f.run(), Reports (all.begin() + k, all.end())) << k;
    }

    // The plug-in's own changes merge with owed answers: one report each.
    Fixture f;
    f.run();
    f.reports.owe (2);
    f.send (f.request (LV2_PATCH__Get, nullptr, parameterUris[2].c_str()));
    f.reports.owe (7);   // no such parameter
    EXPECT_EQ (f.run(), (Reports { "page=2" }));
}

TEST (HostValueReports, ReadingAndWritingAllocateNothing)
{
    SKIP_UNLESS_ALLOCATIONS_ARE_COUNTED();
    Fixture f;
    const auto get = f.request (LV2_PATCH__Get, nullptr, nullptr);
    Sequence out (f.map, 4096);
    f.reports.oweAll();

    testing_support::AllocationGuard guard;
    f.send (get);
    f.reports.writeOwed (out.forge, [] (std::size_t index) { return values[index]; });
    EXPECT_EQ (guard.allocations(), 0u);
}
