#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kiln
{
    // A hidden placeholder for a developer readout: it shows nothing, takes no
    // clicks and is not offered to screen readers.
    class DevReadout : public juce::Component
    {
    public:
        DevReadout();
        ~DevReadout() override = default;

        const juce::String& getText() const noexcept { return text; }

        void paint (juce::Graphics& g) override;

    private:
        juce::String text;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DevReadout)
    };
}
