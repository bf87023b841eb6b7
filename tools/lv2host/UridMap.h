#pragma once

#include <lv2/urid/urid.h>

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

// The host's URI <-> URID table, handed to plug-ins as the urid:map and
// urid:unmap features. Ids start at 1 and never change; unmapped strings stay
// valid for the table's lifetime. Thread-safe: plug-ins may map from any thread.
class UridMap
{
public:
    UridMap();
    UridMap (const UridMap&) = delete;
    UridMap& operator= (const UridMap&) = delete;

    LV2_URID map (const char* uri);
    const char* unmap (LV2_URID urid) const;   // nullptr for an unknown id

    LV2_URID_Map* mapFeature() noexcept { return &mapData; }
    LV2_URID_Unmap* unmapFeature() noexcept { return &unmapData; }

private:
    mutable std::mutex lock;
    std::unordered_map<std::string, LV2_URID> ids;
    std::deque<std::string> uris;   // uris[id - 1]; a deque never moves its elements
    LV2_URID_Map mapData;
    LV2_URID_Unmap unmapData;
};
