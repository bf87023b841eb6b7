#pragma once

#include <juce_graphics/juce_graphics.h>
#include <map>

namespace artgen
{

// The face layout document (art/art.json): name -> [x, y, width, height] in design pixels.
class Layout
{
public:
    // Reads the document; false with a message when it cannot be read or has no "layout".
    bool load (const juce::File& file, juce::String& error);

    bool has (const juce::String& name) const;

    // A missing entry is a broken layout document: these report it and end the program,
    // so that no image is ever drawn from a made-up rectangle.
    juce::Rectangle<float> rect (const juce::String& name) const;
    juce::Point<float> point (const juce::String& name) const;

    // Consecutive entries prefix + 0, prefix + 1, ... up to the first gap.
    int countFamily (const juce::String& prefix) const;

private:
    std::map<juce::String, juce::Rectangle<float>> entries;
};

// The angles a knob turns through, in degrees clockwise from 12 o'clock: "knob.startDegrees"
// and "knob.endDegrees", read as the kit reads them (the layout document overriding the
// maker's common.json key by key, the end never below the start), so that the ticks drawn
// round a knob span the turn the editor gives it.
struct KnobSweep
{
    float startDegrees = 0.0f;
    float endDegrees = 0.0f;

    // False with a message when a document cannot be read or neither holds a number
    // for one of the two keys.
    bool load (const juce::File& commonFile, const juce::File& layoutFile, juce::String& error);

    // The angle, in radians, at a proportion 0..1 of the turn.
    float radiansAt (float proportion) const;
};

} // namespace artgen
