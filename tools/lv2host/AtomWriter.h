#pragma once

#include "UridMap.h"
#include "ValueType.h"

#include <lv2/atom/forge.h>

#include <cstdint>
#include <optional>
#include <string>

// A parameter value ready to be sent: its atom type and number or text.
struct AtomValue
{
    ValueType type = ValueType::floatValue;
    double number = 0.0;
    std::string text;
};

// `text` read as a value of `type`; nullopt when it does not fit (a word for a number).
std::optional<AtomValue> makeAtomValue (ValueType type, const std::string& text);

// Where the transport is at one frame of the render, and how fast it moves.
struct TransportPosition
{
    std::int64_t frame = 0;
    float speed = 1.0f;
};

// Writes one block's events into a plug-in's atom input sequence with the LV2
// forge: begin(), events in non-decreasing frame order, end(). Writes nothing
// when constructed around no buffer. Allocation-free once constructed.
class AtomWriter
{
public:
    explicit AtomWriter (UridMap& map);

    void begin (LV2_Atom_Sequence* buffer, std::uint32_t capacity) noexcept;
    // patch:Set of `property` to `value` (no patch:subject: the plug-in itself).
    bool patchSet (std::uint32_t frameOffset, LV2_URID property, const AtomValue& value) noexcept;
    // patch:Get of `property`, or of everything when it is 0 (no patch:subject).
    bool patchGet (std::uint32_t frameOffset, LV2_URID property) noexcept;
    // A time:Position object: time:frame and time:speed.
    bool position (std::uint32_t frameOffset, const TransportPosition& where) noexcept;
    void end() noexcept;

    // True when an event did not fit since the last begin().
    bool overflowed() const noexcept { return lostEvents; }

private:
    struct Mark { std::uint32_t offset, sequenceSize; };
    Mark markEvent() const noexcept;
    // One event holding an object of `type` whose properties `body` writes; the
    // whole event is dropped when anything does not fit.
    template <typename Body>
    bool writeObject (std::uint32_t frameOffset, LV2_URID type, Body&& body) noexcept;
    bool dropEvent (Mark mark) noexcept;
    bool writeValue (const AtomValue& value) noexcept;

    UridMap& urids;
    LV2_Atom_Forge forge;
    LV2_Atom_Forge_Frame sequenceFrame;
    bool active = false;
    bool lostEvents = false;
    LV2_URID patchSetType, patchGetType, patchProperty, patchValue, positionType, frameKey, speedKey;
};
