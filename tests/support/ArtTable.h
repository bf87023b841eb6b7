#pragma once

#include <juce_graphics/juce_graphics.h>

// The product's embedded art table as the art tests read it: the face layout document
// ("art_json") and the PNGs by resource id. A missing layout entry throws, so a test
// fails with its name rather than reading a made-up rectangle.
namespace art_testing
{
    inline const char* const pages[3] = { "Rare", "Medium", "Well" };

    // The parsed layout document.
    juce::var document();

    // Its "layout" object, parsed once.
    juce::DynamicObject& layout();

    bool has (const juce::String& name);
    juce::Rectangle<float> rect (const juce::String& name);

    // Consecutive entries prefix + 0, prefix + 1, ... up to the first gap.
    int familyCount (const juce::String& prefix);

    // A PNG of the table decoded, or an invalid image when the id is not there.
    juce::Image decode (const juce::String& id);

    // Whether a colour lies within 16 per channel of the range of the four pixels of a
    // page picture round a point of it (in the page's pixels): a patch's pixel grid is
    // offset from its page's, so its pixels fall between the page's.
    bool showsPageAt (juce::Colour c, const juce::Image& page, juce::Point<float> at);
}
