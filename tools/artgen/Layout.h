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

} // namespace artgen
