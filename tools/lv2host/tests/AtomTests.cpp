#include "AtomReader.h"
#include "AtomWriter.h"
#include "Changes.h"

#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>

#include <gtest/gtest.h>

#include <map>

namespace
{
    struct Sequence
    {
        explicit Sequence (std::uint32_t bytes) : words (bytes / 8, 0), capacity (bytes) {}
        LV2_Atom_Sequence* get() { return reinterpret_cast<LV2_Atom_Sequence*> (words.data()); }
        std::vector<std::uint64_t> words;
        std::uint32_t capacity;
    };

    struct Received { std::string property; std::string value; };

    std::vector<Received> patchSets (UridMap& urids, const LV2_Atom_Sequence* sequence)
    {
        std::vector<Received> out;
        forEachPatchSet (urids, sequence, [&] (LV2_URID property, const LV2_Atom& value)
        {
            out.push_back ({ urids.unmap (property), atomText (urids, &value).value_or ("?") });
        });
        return out;
    }

    std::vector<std::int64_t> eventFrames (const LV2_Atom_Sequence* sequence)
    {
        std::vector<std::int64_t> frames;
        LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
            frames.push_back (event->time.frames);
        return frames;
    }
}

TEST (AtomMessages, PatchSetsReadBackWithTheirTypesAndFrames)
{
    UridMap urids;
    AtomWriter writer (urids);
    Sequence buffer (4096);

    writer.begin (buffer.get(), buffer.capacity);
    EXPECT_TRUE (writer.patchSet (0, urids.map ("urn:p:drive"), *makeAtomValue (ValueType::floatValue, "37.5")));
    EXPECT_TRUE (writer.patchSet (3, urids.map ("urn:p:steps"), *makeAtomValue (ValueType::intValue, "-4")));
    EXPECT_TRUE (writer.patchSet (3, urids.map ("urn:p:big"), *makeAtomValue (ValueType::longValue, "8589934592")));
    EXPECT_TRUE (writer.patchSet (7, urids.map ("urn:p:on"), *makeAtomValue (ValueType::boolValue, "true")));
    EXPECT_TRUE (writer.patchSet (9, urids.map ("urn:p:name"), *makeAtomValue (ValueType::stringValue, "a b")));
    EXPECT_TRUE (writer.patchSet (9, urids.map ("urn:p:fine"), *makeAtomValue (ValueType::doubleValue, "0.1")));
    writer.end();
    EXPECT_FALSE (writer.overflowed());

    EXPECT_EQ (buffer.get()->atom.type, urids.map (LV2_ATOM__Sequence));
    EXPECT_EQ (eventFrames (buffer.get()), (std::vector<std::int64_t> { 0, 3, 3, 7, 9, 9 }));

    const auto got = patchSets (urids, buffer.get());
    ASSERT_EQ (got.size(), 6u);
    const std::vector<std::pair<std::string, std::string>> expected {
        { "urn:p:drive", "37.5" }, { "urn:p:steps", "-4" }, { "urn:p:big", "8589934592" },
        { "urn:p:on", "true" }, { "urn:p:name", "a b" }, { "urn:p:fine", "0.1" } };
    for (std::size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_EQ (got[i].property, expected[i].first);
        EXPECT_EQ (got[i].value, expected[i].second);
    }
}

TEST (AtomMessages, PatchGetForOneOrAll)
{
    UridMap urids;
    AtomWriter writer (urids);
    Sequence buffer (4096);

    writer.begin (buffer.get(), buffer.capacity);
    EXPECT_TRUE (writer.patchGet (2, 0));
    EXPECT_TRUE (writer.patchGet (5, urids.map ("urn:p:blend")));
    writer.end();
    EXPECT_EQ (eventFrames (buffer.get()), (std::vector<std::int64_t> { 2, 5 }));

    std::vector<std::string> asked;
    LV2_ATOM_SEQUENCE_FOREACH (buffer.get(), event)
    {
        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        ASSERT_EQ (object->body.otype, urids.map (LV2_PATCH__Get));
        const LV2_Atom* property = nullptr;
        lv2_atom_object_get (object, urids.map (LV2_PATCH__property), &property, 0);
        asked.push_back (property == nullptr ? "all" : atomText (urids, property).value_or ("?"));
    }
    EXPECT_EQ (asked, (std::vector<std::string> { "all", "urn:p:blend" }));
    EXPECT_TRUE (patchSets (urids, buffer.get()).empty());
}

TEST (AtomMessages, SentValuesPrintAsTheirEchoWould)
{
    // The host's view shows a sent value in the same text a plug-in's echo of it reads as.
    UridMap urids;
    AtomWriter writer (urids);
    Sequence buffer (1024);
    for (const auto& [type, text] : std::vector<std::pair<ValueType, std::string>> {
             { ValueType::floatValue, "0.1" }, { ValueType::floatValue, "100" }, { ValueType::floatValue, "1e-7" },
             { ValueType::intValue, "42" }, { ValueType::boolValue, "0" }, { ValueType::doubleValue, "2.5" } })
    {
        const auto value = *makeAtomValue (type, text);
        writer.begin (buffer.get(), buffer.capacity);
        writer.patchSet (0, urids.map ("urn:p:x"), value);
        writer.end();
        const auto got = patchSets (urids, buffer.get());
        ASSERT_EQ (got.size(), 1u);
        EXPECT_EQ (got[0].value, valueText (value)) << text;
    }
}

TEST (AtomMessages, ValuesMustFitTheirType)
{
    EXPECT_FALSE (makeAtomValue (ValueType::floatValue, "loud"));
    EXPECT_FALSE (makeAtomValue (ValueType::intValue, "2.5"));
    EXPECT_FALSE (makeAtomValue (ValueType::boolValue, "yes"));
    EXPECT_TRUE (makeAtomValue (ValueType::stringValue, ""));
    EXPECT_EQ (makeAtomValue (ValueType::boolValue, "false")->number, 0.0);
}

TEST (AtomMessages, PositionCarriesFrameAndSpeed)
{
    UridMap urids;
    AtomWriter writer (urids);
    Sequence buffer (4096);
    writer.begin (buffer.get(), buffer.capacity);
    writer.position (0, { 96000, 1.0f });
    writer.position (5, { -480, 0.0f });
    writer.end();

    std::vector<std::map<std::string, std::string>> objects;
    LV2_ATOM_SEQUENCE_FOREACH (buffer.get(), event)
    {
        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        EXPECT_EQ (object->body.otype, urids.map (LV2_TIME__Position));
        std::map<std::string, std::string> fields;
        LV2_ATOM_OBJECT_FOREACH (object, property)
            fields[urids.unmap (property->key)] = atomText (urids, &property->value).value_or ("?");
        objects.push_back (fields);
    }
    ASSERT_EQ (objects.size(), 2u);
    EXPECT_EQ (objects[0].size(), 2u);
    EXPECT_EQ (objects[0][LV2_TIME__frame], "96000");
    EXPECT_EQ (objects[0][LV2_TIME__speed], "1");
    EXPECT_EQ (objects[1].size(), 2u);
    EXPECT_EQ (objects[1][LV2_TIME__frame], "-480");
    EXPECT_EQ (objects[1][LV2_TIME__speed], "0");
}

TEST (AtomMessages, AnEventThatDoesNotFitIsDroppedWhole)
{
    UridMap urids;
    AtomWriter writer (urids);
    Sequence buffer (128);   // room for one patch:Set with a float, not two
    writer.begin (buffer.get(), buffer.capacity);
    EXPECT_TRUE (writer.patchSet (0, urids.map ("urn:p:a"), *makeAtomValue (ValueType::floatValue, "1")));
    EXPECT_FALSE (writer.patchSet (1, urids.map ("urn:p:b"), *makeAtomValue (ValueType::floatValue, "2")));
    writer.end();
    EXPECT_TRUE (writer.overflowed());

    // What remains is a well-formed sequence holding just the first event.
    const auto got = patchSets (urids, buffer.get());
    ASSERT_EQ (got.size(), 1u);
    EXPECT_EQ (got[0].property, "urn:p:a");
    EXPECT_LE (buffer.get()->atom.size + sizeof (LV2_Atom), buffer.capacity);
}

TEST (AtomMessages, ReaderIgnoresWhatIsNotACompletePatchSet)
{
    UridMap urids;
    Sequence buffer (256);
    // A plug-in that wrote nothing leaves the Chunk the host handed it.
    buffer.get()->atom.type = urids.map (LV2_ATOM__Chunk);
    buffer.get()->atom.size = 200;
    EXPECT_TRUE (patchSets (urids, buffer.get()).empty());

    AtomWriter writer (urids);
    writer.begin (buffer.get(), buffer.capacity);
    writer.position (0, { 10, 1.0f });
    writer.end();
    EXPECT_TRUE (patchSets (urids, buffer.get()).empty());
}
