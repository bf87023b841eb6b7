#pragma once

#include "kiln/ArtStore.h"

namespace kiln
{
    // What an editor and its controls draw from: the image sets of the nine standard
    // art names, a copy of the art documents, the store for any other name and the
    // editor's design scale. Its pointers are valid while its owner holds the shared
    // art store cache.
    struct ArtBundle
    {
        ArtBundle() = default;
        explicit ArtBundle (ArtStore& source);

        // The image set of any art name, or null (always null without a store).
        const ImageSet* find (const juce::String& stem) const;

        // The display scale for image-set drawing: the context's physical pixel
        // scale times the design scale.
        float imageScale (juce::Graphics& g) const;

        const ImageSet* knob = nullptr;
        const ImageSet* toggle = nullptr;
        const ImageSet* button = nullptr;
        const ImageSet* lamp = nullptr;
        const ImageSet* bezel = nullptr;
        const ImageSet* glyphs = nullptr;
        const ImageSet* panel = nullptr;
        const ImageSet* lettering = nullptr;
        const ImageSet* selector = nullptr;
        ArtJson json;
        ArtStore* store = nullptr;
        float scale = 1.0f;
    };

    // True when the set exists and holds at least one image.
    inline bool holdsArt (const ImageSet* set) { return set != nullptr && set->maxScale > 0; }

    // The frame of a button strip to show: off, on (or pressed) and, on a strip of
    // three or more, hovered while off.
    inline int buttonFrame (int frames, bool on, bool hovered)
    {
        const int frame = on ? 1 : (frames > 2 && hovered ? 2 : 0);
        return juce::jmin (frame, frames - 1);
    }

    // The backing of a readout or lane: the "bezel" art stretched over the area;
    // nothing where panel art carries its own backing; else a dark rounded box.
    void drawReadoutBacking (juce::Graphics& g, const ArtBundle* bundle, juce::Rectangle<float> area,
                             float cornerRadius);

    // Draws text from the bundle's glyph sheet (equal cells, one per character of
    // "glyphs.order"), or, without a usable sheet, with the kit's font in
    // fallbackColour. Returns the drawn width (the area's width for the font path).
    float drawGlyphText (juce::Graphics& g, const ArtBundle& bundle, const juce::String& text,
                         juce::Rectangle<float> area, juce::Justification justification, float scale,
                         juce::Colour fallbackColour);
}
