#include "AtomWriter.h"

#include "NumberText.h"

#include <lv2/patch/patch.h>
#include <lv2/time/time.h>

std::optional<AtomValue> makeAtomValue (ValueType type, const std::string& text)
{
    AtomValue value;
    value.type = type;

    switch (type)
    {
        case ValueType::stringValue:
        case ValueType::pathValue:
        case ValueType::uriValue:
            value.text = text;
            return value;

        case ValueType::boolValue:
            if (text == "true" || text == "1")
                value.number = 1.0;
            else if (text == "false" || text == "0")
                value.number = 0.0;
            else
                return std::nullopt;
            return value;

        case ValueType::intValue:
        case ValueType::longValue:
            if (const auto whole = parseInt64 (text))
            {
                value.number = (double) *whole;
                return value;
            }
            return std::nullopt;

        case ValueType::floatValue:
        case ValueType::doubleValue:
            if (const auto number = parseDouble (text))
            {
                value.number = *number;
                return value;
            }
            return std::nullopt;
    }
    return std::nullopt;
}

AtomWriter::AtomWriter (UridMap& map)
    : urids (map),
      patchSetType (map.map (LV2_PATCH__Set)),
      patchGetType (map.map (LV2_PATCH__Get)),
      patchProperty (map.map (LV2_PATCH__property)),
      patchValue (map.map (LV2_PATCH__value)),
      positionType (map.map (LV2_TIME__Position)),
      frameKey (map.map (LV2_TIME__frame)),
      speedKey (map.map (LV2_TIME__speed))
{
    lv2_atom_forge_init (&forge, urids.mapFeature());
}

void AtomWriter::begin (LV2_Atom_Sequence* buffer, std::uint32_t capacity) noexcept
{
    lostEvents = false;
    active = buffer != nullptr;
    if (! active)
        return;

    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<std::uint8_t*> (buffer), capacity);
    lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);
}

bool AtomWriter::writeValue (const AtomValue& value) noexcept
{
    switch (value.type)
    {
        case ValueType::floatValue:  return lv2_atom_forge_float (&forge, (float) value.number) != 0;
        case ValueType::doubleValue: return lv2_atom_forge_double (&forge, value.number) != 0;
        case ValueType::intValue:    return lv2_atom_forge_int (&forge, (std::int32_t) value.number) != 0;
        case ValueType::longValue:   return lv2_atom_forge_long (&forge, (std::int64_t) value.number) != 0;
        case ValueType::boolValue:   return lv2_atom_forge_bool (&forge, value.number != 0.0) != 0;
        case ValueType::stringValue:
            return lv2_atom_forge_string (&forge, value.text.c_str(), (std::uint32_t) value.text.size()) != 0;
        case ValueType::pathValue:
            return lv2_atom_forge_path (&forge, value.text.c_str(), (std::uint32_t) value.text.size()) != 0;
        case ValueType::uriValue:
            return lv2_atom_forge_urid (&forge, urids.map (value.text.c_str())) != 0;
    }
    return false;
}

template <typename Body>
bool AtomWriter::writeObject (std::uint32_t frameOffset, LV2_URID type, Body&& body) noexcept
{
    if (! active)
        return false;

    const auto mark = markEvent();
    LV2_Atom_Forge_Frame object;
    if (lv2_atom_forge_frame_time (&forge, frameOffset) == 0
        || lv2_atom_forge_object (&forge, &object, 0, type) == 0)
        return dropEvent (mark);

    const bool complete = body();
    lv2_atom_forge_pop (&forge, &object);
    return complete || dropEvent (mark);
}

bool AtomWriter::patchSet (std::uint32_t frameOffset, LV2_URID property, const AtomValue& value) noexcept
{
    return writeObject (frameOffset, patchSetType, [&]
    {
        return lv2_atom_forge_key (&forge, patchProperty) != 0
            && lv2_atom_forge_urid (&forge, property) != 0
            && lv2_atom_forge_key (&forge, patchValue) != 0
            && writeValue (value);
    });
}

bool AtomWriter::patchGet (std::uint32_t frameOffset, LV2_URID property) noexcept
{
    return writeObject (frameOffset, patchGetType, [&]
    {
        return property == 0
            || (lv2_atom_forge_key (&forge, patchProperty) != 0 && lv2_atom_forge_urid (&forge, property) != 0);
    });
}

bool AtomWriter::position (std::uint32_t frameOffset, const TransportPosition& where) noexcept
{
    return writeObject (frameOffset, positionType, [&]
    {
        return lv2_atom_forge_key (&forge, frameKey) != 0
            && lv2_atom_forge_long (&forge, where.frame) != 0
            && lv2_atom_forge_key (&forge, speedKey) != 0
            && lv2_atom_forge_float (&forge, where.speed) != 0;
    });
}

AtomWriter::Mark AtomWriter::markEvent() const noexcept
{
    return { forge.offset, reinterpret_cast<const LV2_Atom*> (forge.buf)->size };
}

bool AtomWriter::dropEvent (Mark mark) noexcept
{
    // Cut the sequence back to before the event: a partly written event would
    // reach the plug-in as a malformed message.
    forge.offset = mark.offset;
    reinterpret_cast<LV2_Atom*> (forge.buf)->size = mark.sequenceSize;
    lostEvents = true;
    return false;
}

void AtomWriter::end() noexcept
{
    if (active)
        lv2_atom_forge_pop (&forge, &sequenceFrame);
    active = false;
}
