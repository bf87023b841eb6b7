#include "HostValueReports.h"

#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>

#include <utility>

namespace brazier
{
    HostValueReports::HostValueReports (const LV2_URID_Map& map, const char* pluginUri,
                                        std::vector<LV2_URID> parameterUrids)
        : urids (std::move (parameterUrids)),
          owed (urids.size(), 0)
    {
        const auto id = [&map] (const char* uri) { return map.map (map.handle, uri); };
        pluginUrid  = id (pluginUri);
        objectType  = id (LV2_ATOM__Object);
        blankType   = id (LV2_ATOM__Blank);
        uridType    = id (LV2_ATOM__URID);
        getType     = id (LV2_PATCH__Get);
        setType     = id (LV2_PATCH__Set);
        subjectKey  = id (LV2_PATCH__subject);
        propertyKey = id (LV2_PATCH__property);
        valueKey    = id (LV2_PATCH__value);
    }

    void HostValueReports::readRequest (const LV2_Atom_Event& event) noexcept
    {
        if (event.body.type != objectType && event.body.type != blankType)
            return;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event.body);
        if (object->body.otype != getType)
            return;

        const LV2_Atom* subject = nullptr;
        const LV2_Atom* property = nullptr;
        lv2_atom_object_get (object, subjectKey, &subject, propertyKey, &property, 0);

        const auto isUrid = [this] (const LV2_Atom* atom, LV2_URID urid)
        {
            return atom->type == uridType && atom->size >= sizeof (LV2_URID)
                && reinterpret_cast<const LV2_Atom_URID*> (atom)->body == urid;
        };

        if (subject != nullptr && ! isUrid (subject, pluginUrid))
            return;   // a question for someone else

        if (property == nullptr)
        {
            std::fill (owed.begin(), owed.end(), (unsigned char) 1);
            return;
        }

        for (std::size_t i = 0; i < urids.size(); ++i)
            if (isUrid (property, urids[i]))
                owed[i] = 1;
    }

    void HostValueReports::owe (std::size_t parameterIndex) noexcept
    {
        if (parameterIndex < owed.size())
            owed[parameterIndex] = 1;
    }

    void HostValueReports::oweAll() noexcept
    {
        allOwed.store (true, std::memory_order_release);
    }

    bool HostValueReports::writeReport (LV2_Atom_Forge& forge, LV2_URID property, float value) noexcept
    {
        // The forge drops what does not fit but keeps what did, which would leave a
        // cut-off message in the sequence: write only when the whole report fits.
        if (forge.buf == nullptr || forge.offset > forge.size || forge.size - forge.offset < reportSize)
            return false;

        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &frame, 0, setType);
        lv2_atom_forge_key (&forge, propertyKey);
        lv2_atom_forge_urid (&forge, property);
        lv2_atom_forge_key (&forge, valueKey);
        lv2_atom_forge_float (&forge, value);
        lv2_atom_forge_pop (&forge, &frame);
        return true;
    }
}
