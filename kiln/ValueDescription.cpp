/*
 * Builds and announces the spoken text for the kit's display controls. Lamp, Lane and ValueWindow
 * call these from their setters and from their createAccessibilityHandler overrides.
 */
#include "kiln/ValueDescription.h"

namespace kiln
{
    juce::String valueDescription (const juce::Component& component, const juce::String& valueText)
    {
        return component.getTitle() + ": " + valueText;
    }

    void announceDescription (juce::Component& component, const juce::String& description)
    {
        component.setDescription (description);
        // A component with no handler yet still keeps the new description for when one is made.
        if (auto* handler = component.getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
    }

    std::unique_ptr<juce::AccessibilityHandler> createStaticTextHandler (juce::Component& component)
    {
        return std::make_unique<juce::AccessibilityHandler> (component, juce::AccessibilityRole::staticText);
    }
}
