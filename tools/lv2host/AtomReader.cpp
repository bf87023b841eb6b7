#include "AtomReader.h"

#include "NumberText.h"

#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>

#include <cstring>

namespace
{
    template <typename T>
    std::optional<T> readBody (const void* body, std::uint32_t size)
    {
        if (body == nullptr || size < sizeof (T))
            return std::nullopt;
        T value;
        std::memcpy (&value, body, sizeof (T));
        return value;
    }
}

std::optional<std::string> atomBodyText (UridMap& urids, LV2_URID type, const void* body, std::uint32_t size)
{
    if (type == urids.map (LV2_ATOM__Float))
        if (const auto v = readBody<float> (body, size)) return formatFloat (*v);
    if (type == urids.map (LV2_ATOM__Double))
        if (const auto v = readBody<double> (body, size)) return formatDouble (*v);
    if (type == urids.map (LV2_ATOM__Int))
        if (const auto v = readBody<std::int32_t> (body, size)) return std::to_string (*v);
    if (type == urids.map (LV2_ATOM__Long))
        if (const auto v = readBody<std::int64_t> (body, size)) return std::to_string (*v);
    if (type == urids.map (LV2_ATOM__Bool))
        if (const auto v = readBody<std::int32_t> (body, size)) return std::string (*v != 0 ? "true" : "false");
    if (type == urids.map (LV2_ATOM__URID))
        if (const auto v = readBody<std::uint32_t> (body, size))
            if (const char* uri = urids.unmap (*v))
                return std::string (uri);

    if (type == urids.map (LV2_ATOM__String) || type == urids.map (LV2_ATOM__Path)
        || type == urids.map (LV2_ATOM__URI) || type == urids.map (LV2_ATOM__Literal))
    {
        if (body == nullptr)
            return std::string();
        const char* text = static_cast<const char*> (body);
        std::uint32_t offset = 0;
        if (type == urids.map (LV2_ATOM__Literal))
            offset = (std::uint32_t) sizeof (LV2_Atom_Literal_Body);
        if (size < offset)
            return std::nullopt;
        const auto* end = static_cast<const char*> (std::memchr (text + offset, 0, size - offset));
        return std::string (text + offset, end != nullptr ? end : text + size);
    }
    return std::nullopt;
}

std::optional<std::string> atomText (UridMap& urids, const LV2_Atom* atom)
{
    if (atom == nullptr)
        return std::nullopt;
    return atomBodyText (urids, atom->type, atom + 1, atom->size);
}

void forEachPatchSet (UridMap& urids, const LV2_Atom_Sequence* sequence,
                      const std::function<void (LV2_URID property, const LV2_Atom& value)>& found)
{
    if (sequence == nullptr || sequence->atom.type != urids.map (LV2_ATOM__Sequence)
        || sequence->atom.size < sizeof (LV2_Atom_Sequence_Body))
        return;

    const auto objectType = urids.map (LV2_ATOM__Object);
    const auto blankType = urids.map (LV2_ATOM__Blank);
    const auto uridType = urids.map (LV2_ATOM__URID);
    const auto setType = urids.map (LV2_PATCH__Set);
    const auto propertyKey = urids.map (LV2_PATCH__property);
    const auto valueKey = urids.map (LV2_PATCH__value);

    LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
    {
        if (event->body.type != objectType && event->body.type != blankType)
            continue;
        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        if (object->body.otype != setType)
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (object, propertyKey, &property, valueKey, &value, 0);
        if (property == nullptr || value == nullptr || property->type != uridType)
            continue;

        found (reinterpret_cast<const LV2_Atom_URID*> (property)->body, *value);
    }
}
