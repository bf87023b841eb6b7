#pragma once

#include "kiln/ArtJson.h"
#include "kiln/ArtSource.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace kiln
{
    // Splits a resource id such as "behindMedium1x_png", "knob_2x_png" or "art_json"
    // into stem, pixel density (1 to 3, default 1) and lower-case extension. Returns
    // false, leaving the outputs alone, when the id has no stem.
    bool parseResourceId (const juce::String& id, juce::String& stem, int& scale, juce::String& ext);

    // One art name's PNG images at 1x, 2x and 3x pixel density. The PNG bytes stay in
    // the resource table; each slot is decoded on its first use. Reading and drawing
    // are const for the callers, who hold sets through const pointers; the decoded
    // image is the one cached, mutable part, written only on the message thread
    // (callers on any other thread must not draw or read images).
    class ImageSet
    {
    public:
        struct Slot
        {
            const void* data = nullptr;
            int size = 0;
            mutable juce::Image image;  // decoded on first use, message thread only
        };

        // Fills slot 1..3 with PNG bytes; anything else is ignored.
        void setData (int scale, const void* data, int size);

        // The image to draw at a display scale (physical pixels per design pixel):
        // the nearest density at or above it, else the nearest below. It may be a null
        // image; the reference stays valid while the set lives.
        const juce::Image& getImage (float displayScale) const;

        // The image of slot 1, 2 or 3, decoded on first use.
        const juce::Image& getSlotImage (int slot) const;

        // Width and height in design pixels, from the densest image; (0, 0) without one.
        std::pair<int, int> getNaturalSize() const;

        // Each draws and returns true, or draws nothing and returns false so that the
        // caller can fall back to vector drawing.
        bool draw (juce::Graphics& g, const juce::Rectangle<float>& area, float displayScale,
                   juce::RectanglePlacement placement) const;

        // One frame of a filmstrip (frames side by side), stretched to the area.
        bool drawFrame (juce::Graphics& g, const juce::Rectangle<float>& area, float displayScale,
                        int frameIndex, int frameCount) const;

        // The image scaled to the area's width, keeping its aspect ratio, turned
        // about the area's centre.
        bool drawRotated (juce::Graphics& g, const juce::Rectangle<float>& area, float displayScale,
                          float angleRadians) const;

        std::array<Slot, 4> slots;
        int maxScale = 0;

    private:
        static const juce::Image& decode (const Slot& slot);
    };

    // The image sets and documents of one resource table, built once.
    class ArtStore
    {
    public:
        explicit ArtStore (const ArtSource& source);

        // The image set of a stem (exact), or null when there is none.
        const ImageSet* find (const juce::String& stem) const;

        std::map<std::string, std::unique_ptr<ImageSet>> imageSets;
        ArtJson json;

    private:
        void addDocuments (const ArtSource& source, const juce::String& documentStem);
        void addImages (const ArtSource& source);
    };

    // The process-wide cache of stores, one per resource table, shared by every open
    // editor and freed with the last one that holds it.
    class ArtStoreCache
    {
    public:
        // The live cache, or a new empty one when none lives. Any thread.
        static std::shared_ptr<ArtStoreCache> getShared();

        // The store of the source's name table, built on first request; never null.
        ArtStore* getStore (const ArtSource& source);

    private:
        juce::CriticalSection lock;
        std::map<const char* const*, std::unique_ptr<ArtStore>> stores;
    };
}
