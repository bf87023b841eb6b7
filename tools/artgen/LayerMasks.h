#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Masks applied to a rendered layer image. area is the face rectangle the image covers
// (design pixels); distances are in design pixels, so every density gets the same
// mask. The images are premultiplied ARGB, so scaling all four channels fades them.
namespace artgen
{
// Keeps a layer only inside an outline and within 1 design pixel round it (where the
// outline's own paint and its smoothing reach), fading to nothing over the next one,
// and clears it everywhere else.
void keepOnlyNear (juce::Image& image, juce::Rectangle<float> area, const juce::Path& outline);

// Keeps a layer only within reach design pixels of every pixel that paint covers
// visibly (alpha 8 of 255 or more), fading to nothing over the next design pixel, and
// clears it everywhere else.
// paint draws in face coordinates, as the layer itself was drawn.
void keepOnlyNearPaint (juce::Image& image, juce::Rectangle<float> area, float reach,
                        const std::function<void (juce::Graphics&)>& paint);

} // namespace artgen
