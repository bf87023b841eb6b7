#pragma once

#include "kiln/ArtBundle.h"
#include "kiln/ValueWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kiln
{
    // A rotary control for one parameter, with a name label and a hover readout.
    // Plain mode (no knob art): label above, editable text box below. Art mode: no
    // text box, the label only without "panel" art, the rotary range from the art
    // documents and, unless turned off, the value window over the knob's lower
    // middle while the mouse is over it.
    class Knob : public juce::Component
    {
    public:
        Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
              const juce::String& labelText);
        ~Knob() override;

        // Chooses art mode when the bundle holds art for artName, else plain mode.
        void setArt (const ArtBundle* newBundle, const juce::String& artName);

        void setLabelVisible (bool shouldBeVisible);

        // The owner's wish for the hover readout; it is used only in art mode.
        void setShowValueOnHover (bool show);

        // Whether the bundle's store holds an image for the slider's art name.
        bool hasKnobArt() const;

        // Refreshes the readout from the slider's value while the readout is in use.
        void updateValueText();

        bool isReadoutActive() const noexcept { return readoutActive; }
        const juce::Label& getLabel() const noexcept { return label; }
        const ValueWindow& getValueWindow() const noexcept { return valueWindow; }

        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void resized() override;

        // Public so that the owner can set its help text.
        juce::Slider slider;

    protected:
        // Whether the pointer is still over the knob or any of its children.
        virtual bool isPointerOverKnob() const;

    private:
        void applyArtRotaryRange();

        juce::Label label;
        ValueWindow valueWindow { "Value" };
        const ArtBundle* bundle = nullptr;
        bool readoutActive = false;
        bool readoutWanted = true;
        juce::AudioProcessorValueTreeState::SliderAttachment attachment;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
    };
}
