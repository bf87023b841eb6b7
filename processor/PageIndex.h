#pragma once

#include <juce_core/juce_core.h>

// The page a raw "page" value selects (0 Rare, 1 Medium, 2 Well), and how many there are.
namespace brazier
{
    constexpr int numStages = 3;

    inline int pageFromRaw (float raw) noexcept
    {
        return juce::jlimit (0, numStages - 1, (int) raw);
    }
}
