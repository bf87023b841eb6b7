#pragma once

#include <juce_graphics/juce_graphics.h>

// The kit's nine colours, set once during static initialisation and read-only
// afterwards. The look-and-feel, the kit's controls and frame, and a product's
// face draw with them.
namespace kiln::palette
{
    extern const juce::Colour background;
    extern const juce::Colour surface;
    extern const juce::Colour outline;
    extern const juce::Colour text;
    extern const juce::Colour textDim;
    extern const juce::Colour accent;
    extern const juce::Colour accentDeep;
    extern const juce::Colour lampGreen;
    extern const juce::Colour lampAmber;
}
