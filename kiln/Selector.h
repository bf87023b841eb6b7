#pragma once

#include "kiln/ArtBundle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kiln
{
    // A combo box for a choice parameter that draws as one frame of a filmstrip
    // (the selected index) when its art exists, else as the framework's combo box.
    // In click mode `advanceOnClick` a click advances to the next item, wrapping
    // after the last; a right click opens the menu in every mode.
    class Selector : public juce::ComboBox
    {
    public:
        static constexpr int advanceOnClick = 1;

        Selector (const juce::String& name, int clickMode);
        ~Selector() override = default;

        // Draws from artName's filmstrip when the bundle holds it; the framework's
        // item text is made transparent over the art.
        void setArt (const ArtBundle* newBundle, const juce::String& newArtName);

        // Whether the bundle's store holds an image for the art name.
        bool hasArt() const;

        int getClickMode() const noexcept { return clickMode; }

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;

    private:
        bool drawFilmstrip (juce::Graphics& g);
        void showPopupLater();

        const ArtBundle* bundle = nullptr;
        juce::String artName { "selector" };
        const int clickMode;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Selector)
    };
}
