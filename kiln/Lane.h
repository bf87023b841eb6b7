#pragma once

#include "kiln/ArtBundle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace kiln
{
    // A horizontal bar showing a value from 0 to 1, from the left or (bipolar)
    // from the centre, with up to four marker lines, over the "bezel" art or a
    // plain box. It takes clicks and does nothing with them.
    class Lane : public juce::Component
    {
    public:
        struct Marker
        {
            float position = 0.0f;
            juce::Colour colour;
            juce::String label;   // kept with the marker, never drawn
            bool shown = false;
        };

        static constexpr int numMarkers = 4;

        explicit Lane (const juce::String& name);
        ~Lane() override = default;

        // Clamps to 0..1 (a non-finite value counts as 0). A non-empty text always
        // stores the value and sets the description; without one, changes under
        // 0.002 are ignored.
        void setValue (float newValue, const juce::String& text);
        float getValue() const noexcept { return value; }

        // Markers 0..3; other indices are ignored. Positions clamp as values do.
        void setMarker (int index, float position, juce::Colour colour, const juce::String& label);
        void clearMarkers();
        const Marker& getMarker (int index) const { return markers[(size_t) juce::jlimit (0, numMarkers - 1, index)]; }

        // The art to draw from, not owned; null draws the plain box.
        void setArt (const ArtBundle* newBundle);

        // A bipolar bar grows from the centre.
        void setBipolar (bool shouldBeBipolar);
        bool isBipolar() const noexcept { return bipolar; }

        void setFill (juce::Colour newFill);
        juce::Colour getFill() const noexcept { return fill; }

        void paint (juce::Graphics& g) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    private:
        const ArtBundle* bundle = nullptr;
        float value = 0.0f;
        bool bipolar = false;
        juce::Colour fill;
        std::array<Marker, numMarkers> markers;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lane)
    };
}
