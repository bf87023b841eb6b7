#pragma once

#include "support/StubProcessor.h"

// Parameters and input for the kit's control tests: a processor whose value tree
// state holds a choice, a float and an int parameter, and mouse events made
// without a window.
namespace kiln_testing
{
    // An int parameter that lists its values, as a button group needs; the
    // framework's int parameter is not discrete and lists none.
    class DiscreteIntParameter : public juce::AudioParameterInt
    {
    public:
        using juce::AudioParameterInt::AudioParameterInt;
        bool isDiscrete() const override { return true; }
    };

    class ParameterProcessor : public StubProcessor
    {
    public:
        static constexpr const char* choiceId = "mode";    // "Low", "Mid", "High"; default "Low"
        static constexpr const char* floatId = "level";    // 0..10, default 5, shown as "5.0 dB"
        static constexpr const char* intId = "steps";      // 1..5, default 3

        ParameterProcessor();

        juce::RangedAudioParameter& parameter (const juce::String& id);

        // The parameter's plain value.
        float plainValue (const juce::String& id);

        // Sets a plain value as a host does, from a thread other than the message
        // thread, so that it reaches the controls only through the message loop.
        void setFromHostThread (const juce::String& id, float plain);

        const juce::String getName() const override { return "parameters"; }

        juce::AudioProcessorValueTreeState state;
    };

    // A mouse event at a position in the component, as the framework delivers it.
    juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                                 juce::ModifierKeys modifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 juce::Point<float> downPosition = {});

    // The component drawn on a transparent canvas at a pixel scale.
    juce::Image snapshot (juce::Component& component, float scale = 1.0f);
}
