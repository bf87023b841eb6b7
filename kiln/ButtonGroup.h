#pragma once

#include "kiln/ArtButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace kiln
{
    // One radio ArtButton per value string of a discrete parameter, in a row, or
    // in a column when set vertical or taller than wide, bound to the parameter:
    // button i stands for the normalised value i / (n - 1).
    class ButtonGroup : public juce::Component
    {
    public:
        // An id the state does not have gives an empty group without a binding.
        ButtonGroup (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                     const juce::String& label);
        ~ButtonGroup() override;

        void setVertical (bool shouldBeVertical);
        bool isVertical() const noexcept { return vertical; }

        // Hands the art to every button; the group keeps no copy.
        void setArt (const ArtBundle* bundle);

        // The same help text on the group and on every button.
        void setHelpText (const juce::String& text);

        int getNumButtons() const noexcept { return buttons.size(); }
        ArtButton* getButton (int index) const noexcept { return buttons[index]; }
        juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

        void resized() override;

        // The radio group id for the next group: one atomic step per group.
        static int nextRadioGroupId();

    private:
        void buttonClicked (int index);
        void selectButtonForValue (float value);

        juce::RangedAudioParameter* parameter = nullptr;
        juce::OwnedArray<ArtButton> buttons;
        std::unique_ptr<juce::ParameterAttachment> attachment;
        bool vertical = false;

        static std::atomic<int> radioGroupCounter;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonGroup)
    };
}
