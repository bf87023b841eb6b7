#pragma once

#include "kiln/ArtBundle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kiln
{
    // The slider property holding a knob's art name; without it the name is "knob".
    inline const juce::Identifier kilnKnobArt { "kilnKnobArt" };

    // The kit's look-and-feel: palette colours for the framework's colour ids, and
    // rotary sliders, button backgrounds and toggle buttons drawn from the bundle's
    // art where present, with vector drawing in palette colours where not.
    class LookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        LookAndFeel();
        ~LookAndFeel() override = default;

        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        juce::Font getLabelFont (juce::Label& label) override;
        void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
        juce::Label* createSliderTextBox (juce::Slider& slider) override;

        // The editor frame's bundle, not owned; null means vector drawing only.
        const ArtBundle* bundle = nullptr;

    private:
        bool drawKnobArt (juce::Graphics& g, juce::Rectangle<float> area, float sliderPos, float angle,
                          juce::Slider& slider);
        static void drawVectorKnob (juce::Graphics& g, juce::Rectangle<float> area, float sliderPos,
                                    float rotaryStartAngle, float rotaryEndAngle, bool enabled);
    };
}
