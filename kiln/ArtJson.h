#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

namespace kiln
{
    // The art documents of one store: parsed JSON objects queried by dotted paths.
    // Documents added later win over earlier ones key by key, so the product's own
    // document ("art") overrides the catalogue defaults ("common").
    class ArtJson
    {
    public:
        // Parses size bytes of UTF-8 and keeps the result only when it is a JSON object.
        void addDocument (const void* data, int size);

        // The value at a dotted path such as "layout.knob", searching the documents
        // from the last added to the first; void when no document holds a value there.
        juce::var query (const juce::String& path) const;

        // "layout." + name as [x, y, width, height] in design pixels, else the fallback.
        juce::Rectangle<float> layoutRect (const juce::String& name, juce::Rectangle<float> fallback) const;
        bool hasLayoutRect (const juce::String& name) const;

        // "frames." + name, at least 1; the fallback when the entry is missing.
        int frameCount (const juce::String& name, int fallback) const;

        // "glyphs.order" as text, else the fallback.
        juce::String glyphOrder (const juce::String& fallback) const;

        // "knob.startDegrees" and "knob.endDegrees" in radians (end never below start),
        // else the fallback pair.
        std::pair<float, float> knobAngles (std::pair<float, float> fallback) const;

        // "design.width" and "design.height", else the fallback pair.
        std::pair<int, int> designSize (std::pair<int, int> fallback) const;

        std::vector<juce::var> documents;

    private:
        const juce::Array<juce::var>* rectangleArray (const juce::String& name, juce::var& holder) const;
    };
}
