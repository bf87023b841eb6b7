#pragma once

#include "kiln/ArtBundle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kiln
{
    // A small text readout: the "bezel" art stretched to its bounds, or a dark
    // rounded box, with its text drawn from the glyph sheet (or the kit's font).
    // Screen readers see static text described as the title, ": " and the text.
    class ValueWindow : public juce::Component
    {
    public:
        explicit ValueWindow (const juce::String& name);
        ~ValueWindow() override = default;

        // Shows text; screen readers hear spoken instead when it is not empty.
        // Changes nothing when neither the text nor the description would change.
        void setText (const juce::String& newText, const juce::String& spoken = {});
        const juce::String& getText() const noexcept { return text; }

        // Dimmed text is drawn in the palette's dim text colour.
        void setDimmed (bool shouldBeDimmed);
        bool isDimmed() const noexcept { return dimmed; }

        void paint (juce::Graphics& g) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        // The editor frame's bundle, not owned; written by the owning knob.
        const ArtBundle* bundle = nullptr;

        // The share of the window's height given to the text band.
        static constexpr float textHeight = 0.62f;

    private:
        juce::String text;
        bool dimmed = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueWindow)
    };
}
