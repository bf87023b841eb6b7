#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artgen
{

// Our own cast-metal capitals, built from strokes so that no system font is involved.
// Covers the letters of the face's words (RARE, MEDIUM, WELL, DRIVE, BLEND).

// The filled outline of a word, fitted into box (centred, as large as fits).
juce::Path castWord (const juce::String& word, juce::Rectangle<float> box);

} // namespace artgen
