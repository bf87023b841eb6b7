#pragma once

// The LV2 SDK's object helpers (included by the forge) trip -Wparentheses in C++.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lv2/atom/forge.h>
#pragma GCC diagnostic pop
#include <lv2/urid/urid.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace brazier
{
    // The parameter values the LV2 entry point owes its host on the control output:
    // answers to the host's patch:Get, the values a fresh instance starts with, the
    // values a state restore brought in, and changes the plug-in made itself. Each
    // is one patch:Set { patch:property <parameter>, patch:value atom:Float (the
    // plain value: percent, or the page index) }, written whole or not at all; a
    // report that does not fit the output stays owed for the next run.
    //
    // Threads: readRequest, owe and writeOwed run on the audio thread (inside run());
    // oweAll may run on the thread that restores state. Nothing allocates after
    // construction.
    class HostValueReports
    {
    public:
        // `parameterUrids` holds each parameter's URID at its parameter index. A
        // fresh instance owes every value.
        HostValueReports (const LV2_URID_Map& map, const char* pluginUri, std::vector<LV2_URID> parameterUrids);

        // Bytes one report takes in an atom sequence: the event's time and the
        // object with its two properties (a URID and a float, each padded to 8).
        static constexpr std::uint32_t reportSize = 8 + 16 + 2 * (8 + 8 + 8);

        // When `event` is a patch:Get addressed to the plug-in (no patch:subject, or
        // the plug-in's URI), owes the parameter named by its patch:property, or
        // every parameter when it names none. Other events and unknown parameters
        // are ignored.
        void readRequest (const LV2_Atom_Event& event) noexcept;

        void owe (std::size_t parameterIndex) noexcept;
        void oweAll() noexcept;

        // Appends the owed reports, in parameter order, to the sequence open in
        // `forge`, as long as whole reports fit; `valueOf (index)` gives the value.
        template <typename ValueOf>
        void writeOwed (LV2_Atom_Forge& forge, ValueOf&& valueOf) noexcept
        {
            if (allOwed.exchange (false, std::memory_order_acq_rel))
                std::fill (owed.begin(), owed.end(), (unsigned char) 1);

            for (std::size_t i = 0; i < owed.size(); ++i)
                if (owed[i] != 0 && writeReport (forge, urids[i], valueOf (i)))
                    owed[i] = 0;
        }

    private:
        bool writeReport (LV2_Atom_Forge& forge, LV2_URID property, float value) noexcept;

        const std::vector<LV2_URID> urids;
        std::vector<unsigned char> owed;
        std::atomic<bool> allOwed { true };

        LV2_URID pluginUrid, objectType, blankType, uridType;
        LV2_URID getType, setType, subjectKey, propertyKey, valueKey;
    };
}
