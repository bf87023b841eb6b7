#include "HostFeatures.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
    int logVPrintf (LV2_Log_Handle handle, LV2_URID type, const char* format, va_list args)
    {
        auto& urids = *static_cast<UridMap*> (handle);
        const char* kind = "note";
        if (type == urids.map (LV2_LOG__Error))
            kind = "error";
        else if (type == urids.map (LV2_LOG__Warning))
            kind = "warning";
        else if (type == urids.map (LV2_LOG__Trace))
            kind = "trace";

        std::fprintf (stderr, "plug-in %s: ", kind);
        return std::vfprintf (stderr, format, args);
    }

    int logPrintf (LV2_Log_Handle handle, LV2_URID type, const char* format, ...)
    {
        va_list args;
        va_start (args, format);
        const int written = logVPrintf (handle, type, format, args);
        va_end (args);
        return written;
    }
}

HostFeatures::HostFeatures (UridMap& map, float sampleRate, BlockLimits limits, std::uint32_t sequenceSize)
    : urids (map),
      rate (sampleRate),
      minimumBlock (limits.minimum),
      nominalBlock (limits.nominal),
      maximumBlock (limits.maximum),
      sequenceBytes ((std::int32_t) sequenceSize)
{
    const auto floatType = urids.map (LV2_ATOM__Float);
    const auto intType = urids.map (LV2_ATOM__Int);
    const auto option = [] (LV2_URID key, LV2_URID type, const void* value, std::uint32_t size)
    {
        return LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, key, size, type, value };
    };

    options[0] = option (urids.map (LV2_PARAMETERS__sampleRate), floatType, &rate, sizeof rate);
    options[1] = option (urids.map (LV2_BUF_SIZE__minBlockLength), intType, &minimumBlock, sizeof minimumBlock);
    options[2] = option (urids.map (LV2_BUF_SIZE__maxBlockLength), intType, &maximumBlock, sizeof maximumBlock);
    options[3] = option (urids.map (LV2_BUF_SIZE__nominalBlockLength), intType, &nominalBlock, sizeof nominalBlock);
    options[4] = option (urids.map (LV2_BUF_SIZE__sequenceSize), intType, &sequenceBytes, sizeof sequenceBytes);
    options[5] = LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };

    log.handle = &urids;
    log.printf = logPrintf;
    log.vprintf = logVPrintf;

    mapFeature = { LV2_URID__map, urids.mapFeature() };
    unmapFeature = { LV2_URID__unmap, urids.unmapFeature() };
    optionsFeature = { LV2_OPTIONS__options, options };
    boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    logFeature = { LV2_LOG__log, &log };

    pointers = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, &logFeature, nullptr };
}

bool HostFeatures::provides (const std::string& featureUri) const
{
    for (const auto* feature : pointers)
        if (feature != nullptr && featureUri == feature->URI)
            return true;

    // Core features every host meets by construction.
    return featureUri == LV2_CORE__hardRTCapable || featureUri == LV2_CORE__inPlaceBroken
        || featureUri == LV2_CORE__isLive;
}
