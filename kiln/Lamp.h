#pragma once

#include "kiln/ArtBundle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kiln
{
    // A status lamp: off (state 0), two lit states (1 and 2) and a third for any
    // other state, drawn from the "lamp" filmstrip or as a coloured disc. Clicks
    // pass through it; screen readers read its title and state text.
    class Lamp : public juce::Component
    {
    public:
        explicit Lamp (const juce::String& name);
        ~Lamp() override = default;

        // Sets the state and the text announced for it ("off" when empty).
        void setState (int newState, const juce::String& text);
        int getState() const noexcept { return state; }

        // The art to draw from, not owned; null draws the vector lamp.
        void setArt (const ArtBundle* newBundle);

        void paint (juce::Graphics& g) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    private:
        bool drawArt (juce::Graphics& g, juce::Rectangle<float> b);

        const ArtBundle* bundle = nullptr;
        int state = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lamp)
    };
}
