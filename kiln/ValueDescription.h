#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// How the kit's display controls speak to screen readers: static text whose
// description is the title, ": " and the value text.
namespace kiln
{
    // The component's title, ": " and the value text.
    juce::String valueDescription (const juce::Component& component, const juce::String& valueText);

    // Sets the description and, when the component has an accessibility handler,
    // tells it that the value changed.
    void announceDescription (juce::Component& component, const juce::String& description);

    // A handler with the static-text role, no actions and no interfaces.
    std::unique_ptr<juce::AccessibilityHandler> createStaticTextHandler (juce::Component& component);
}
