#pragma once

#include <juce_graphics/juce_graphics.h>

// Masks applied to a rendered layer image. area is the face rectangle the image covers
// (design pixels); distances are in design pixels, so every density gets the same
// mask. The images are premultiplied ARGB, so scaling all four channels fades them.
namespace artgen
{
// Fades a layer to nothing over the last 14 design pixels before its clear area, and
// clears it inside.
void keepClearOf (juce::Image& image, juce::Rectangle<float> area, juce::Rectangle<float> clear);

// Keeps a layer only inside an outline and within 1 design pixel round it (where the
// outline's own paint and its smoothing reach), fading to nothing over the next one,
// and clears it everywhere else.
void keepOnlyNear (juce::Image& image, juce::Rectangle<float> area, const juce::Path& outline);

} // namespace artgen
