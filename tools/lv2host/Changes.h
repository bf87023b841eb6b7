#pragma once

#include "AtomWriter.h"
#include "CommandLine.h"
#include "Parameters.h"
#include "PortSet.h"

#include <cstdint>
#include <string>
#include <vector>

// A NAME=VALUE change resolved against the plug-in: a control input port, or a
// parameter to send as patch:Set.
struct Change
{
    enum class Target { controlPort, parameter };

    Target target = Target::controlPort;
    std::uint32_t portIndex = 0;   // controlPort
    float portValue = 0.0f;        // controlPort
    std::string uri;               // parameter
    LV2_URID property = 0;         // parameter
    AtomValue value;               // parameter
};

// Resolves NAME by control input symbol first, then by parameter (see
// findParameter). Throws UsageError naming what is available when nothing fits.
Change resolveChange (const Assignment& assignment, const PortSet& ports,
                      const std::vector<ParameterInfo>& parameters, UridMap& urids);

// A sent value as the reports print it (the same form atomBodyText gives).
std::string valueText (const AtomValue& value);
