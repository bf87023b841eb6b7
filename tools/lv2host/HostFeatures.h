#pragma once

#include "UridMap.h"

#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>

#include <cstdint>
#include <string>
#include <vector>

// The block lengths the host promises: every run() is between minimum and
// maximum frames long (bufsz:boundedBlockLength), usually `nominal`.
struct BlockLimits
{
    int minimum = 1;
    int nominal = 512;
    int maximum = 512;
};

// The features offered to every instance: urid:map, urid:unmap, opts:options
// (param:sampleRate, bufsz:minBlockLength, bufsz:maxBlockLength,
// bufsz:nominalBlockLength, bufsz:sequenceSize), bufsz:boundedBlockLength and
// log:log (messages go to stderr). Owns all the data it points to; it must
// outlive every instance made with it.
class HostFeatures
{
public:
    HostFeatures (UridMap& map, float sampleRate, BlockLimits limits, std::uint32_t sequenceSize);
    HostFeatures (const HostFeatures&) = delete;
    HostFeatures& operator= (const HostFeatures&) = delete;

    const LV2_Feature* const* get() const noexcept { return pointers.data(); }
    bool provides (const std::string& featureUri) const;

private:
    UridMap& urids;
    float rate;
    std::int32_t minimumBlock, nominalBlock, maximumBlock, sequenceBytes;
    LV2_Options_Option options[6];
    LV2_Log_Log log;
    LV2_Feature mapFeature, unmapFeature, optionsFeature, boundedFeature, logFeature;
    std::vector<const LV2_Feature*> pointers;
};
