/*
 * Builds the test processor's three parameters and helpers for control tests. parameter finds a
 * parameter in the value tree state by id. plainValue and setFromHostThread convert between plain
 * and normalised values, and setFromHostThread writes from a short-lived thread joined at once.
 * mouseEvent and snapshot let tests click and render components without a window.
 */
#include "KilnControlFixture.h"

#include <thread>

namespace kiln_testing
{
    namespace
    {
        juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
        {
            juce::AudioProcessorValueTreeState::ParameterLayout layout;
            // All ids are version 1; the choice starts at index 0 ("Low").
            layout.add (std::make_unique<juce::AudioParameterChoice> (
                juce::ParameterID { ParameterProcessor::choiceId, 1 }, "Mode", juce::StringArray { "Low", "Mid", "High" },
                0));
            layout.add (std::make_unique<juce::AudioParameterFloat> (
                juce::ParameterID { ParameterProcessor::floatId, 1 }, "Level", juce::NormalisableRange<float> (0.0f, 10.0f),
                5.0f,
                juce::AudioParameterFloatAttributes().withStringFromValueFunction (
                    [] (float value, int) { return juce::String (value, 1) + " dB"; })));
            layout.add (std::make_unique<DiscreteIntParameter> (juce::ParameterID { ParameterProcessor::intId, 1 },
                                                                "Steps", 1, 5, 3));
            return layout;
        }
    }

    ParameterProcessor::ParameterProcessor() : state (*this, nullptr, "PARAMETERS", makeLayout())
    {
    }

    juce::RangedAudioParameter& ParameterProcessor::parameter (const juce::String& id)
    {
        // The id must be one of the three in the layout, because the pointer is dereferenced
        // unchecked.
        return *state.getParameter (id);
    }

    float ParameterProcessor::plainValue (const juce::String& id)
    {
        auto& p = parameter (id);
        // getValue is normalised. On the linear 0..10 level, 0.5 maps back to 5.
        return p.convertFrom0to1 (p.getValue());
    }

    void ParameterProcessor::setFromHostThread (const juce::String& id, float plain)
    {
        auto& p = parameter (id);
        std::thread host ([&p, plain] { p.setValueNotifyingHost (p.convertTo0to1 (plain)); });
        // join waits for the write, so the captured reference stays valid and the call returns
        // only after the notification is sent.
        host.join();
    }

    juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers,
                                 juce::Point<float> downPosition)
    {
        const auto now = juce::Time::getCurrentTime();
        // Event time and mouse-down time are both now, with one click. The component is both event
        // and originator. The drag flag is set whenever the position differs from the down
        // position.
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 position,
                 modifiers,
                 juce::MouseInputSource::defaultPressure,
                 juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation,
                 juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY,
                 &component,
                 &component,
                 now,
                 downPosition,
                 now,
                 1,
                 position != downPosition };
    }

    juce::Image snapshot (juce::Component& component, float scale)
    {
        // The snapshot covers the local bounds, clipped to the component, at the given scale.
        return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
    }
}
