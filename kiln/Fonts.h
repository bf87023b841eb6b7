#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kiln
{
    // The kit's only fonts: the framework's default typeface at a height.
    juce::Font makeFont (float height);
    juce::Font makeBoldFont (float height);
}
