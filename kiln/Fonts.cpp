#include "kiln/Fonts.h"

namespace kiln
{
    // The one place where the kit builds a font. JUCE 7.0.5 has no font-options
    // builder, so the two functions use the (height, style) constructor, which gives
    // the same default typeface at that height.
    juce::Font makeFont (float height)
    {
        return juce::Font (height, juce::Font::plain);
    }

    juce::Font makeBoldFont (float height)
    {
        return juce::Font (height, juce::Font::bold);
    }
}
