/*
 * Builds one toggle button per value string of a discrete parameter, gives them one shared radio
 * group id, and keeps them in step with the parameter through a ParameterAttachment. A click turns
 * the button's index into a normalised value and writes it as one gesture. A parameter change
 * comes back through selectButtonForValue, which toggles the matching button without
 * notifications. resized splits the bounds into equal cells, in a row or a column.
 */
#include "kiln/ButtonGroup.h"

namespace kiln
{
    std::atomic<int> ButtonGroup::radioGroupCounter { 39680 };

    int ButtonGroup::nextRadioGroupId()
    {
        // fetch_add returns the value before the increment, so concurrent callers each get a
        // distinct id.
        return radioGroupCounter.fetch_add (1);
    }

    ButtonGroup::ButtonGroup (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                              const juce::String& label)
    {
        setTitle (label);
        setDescription (label);
        setFocusContainerType (juce::Component::FocusContainerType::focusContainer);

        parameter = state.getParameter (parameterID);
        // Without a parameter there are no buttons and no attachment; buttonClicked checks the
        // attachment for exactly this case.
        if (parameter == nullptr)
            return;

        const auto values = parameter->getAllValueStrings();
        const int n = values.size();
        const int radioGroupId = nextRadioGroupId();

        for (int i = 0; i < n; ++i)
        {
            const auto& text = values[i];
            auto* button = buttons.add (new ArtButton (text));
            button->setButtonText (text);
            button->setTitle (text);
            button->setDescription (label + ": " + text);
            button->setClickingTogglesState (true);
            button->setRadioGroupId (radioGroupId, juce::dontSendNotification);

            // Set once, for a row, whatever the later layout.
            int edges = 0;
            if (i < n - 1)
                edges |= juce::Button::ConnectedOnRight;
            if (i > 0)
                edges |= juce::Button::ConnectedOnLeft;
            button->setConnectedEdges (edges);

            button->onClick = [this, i] { buttonClicked (i); };
            addAndMakeVisible (button);
        }

        // Created only after every button exists, because sendInitialUpdate calls
        // selectButtonForValue at once, and that indexes the buttons.
        attachment = std::make_unique<juce::ParameterAttachment> (
            *parameter, [this] (float value) { selectButtonForValue (value); }, state.undoManager);
        attachment->sendInitialUpdate();
    }

    ButtonGroup::~ButtonGroup()
    {
        // No value change may reach a deleted button.
        attachment.reset();
        buttons.clear();
    }

    // Button i stands for the normalised value i / (n - 1), so a parameter whose
    // plain range does not start at 0 (an int 1..5) maps as a choice does.
    void ButtonGroup::buttonClicked (int index)
    {
        // Only the button that ends up on writes the value, so a click that leaves its button off
        // sends nothing.
        if (attachment == nullptr || ! buttons[index]->getToggleState())
            return;

        const int n = buttons.size();
        // With five buttons, index 3 gives 3 / 4 = 0.75; a single button always gives 0.
        const float normalised = n > 1 ? (float) index / (float) (n - 1) : 0.0f;
        attachment->setValueAsCompleteGesture (parameter->convertFrom0to1 (normalised));
    }

    void ButtonGroup::selectButtonForValue (float value)
    {
        const int n = buttons.size();
        // The inverse of buttonClicked, rounded to the nearest index: with five buttons,
        // normalised 0.6 gives 0.6 * 4 = 2.4, so button 2 is selected. The parameter is non-null
        // here because the attachment only exists when one was found.
        const int selected = juce::roundToInt (parameter->convertTo0to1 (value) * (float) juce::jmax (0, n - 1));
        for (int i = 0; i < n; ++i)
            buttons[i]->setToggleState (i == selected, juce::dontSendNotification);
    }

    void ButtonGroup::setVertical (bool shouldBeVertical)
    {
        vertical = shouldBeVertical;
        resized();
    }

    void ButtonGroup::setArt (const ArtBundle* bundle)
    {
        for (auto* button : buttons)
        {
            button->bundle = bundle;
            button->repaint();
        }
    }

    void ButtonGroup::setHelpText (const juce::String& text)
    {
        juce::Component::setHelpText (text);
        for (auto* button : buttons)
            button->setHelpText (text);
    }

    void ButtonGroup::resized()
    {
        const int n = buttons.size();
        if (n == 0)
            return;

        auto remaining = getLocalBounds();
        const bool column = vertical || remaining.getHeight() > remaining.getWidth();
        for (int i = 0; i < n; ++i)
        {
            // Each cell takes the remaining size over the cells still to place, so rounding is
            // spread out: a width of 100 over three buttons gives 33, 33 and 34.
            if (column)
                buttons[i]->setBounds (remaining.removeFromTop (remaining.getHeight() / (n - i)));
            else
                buttons[i]->setBounds (remaining.removeFromLeft (remaining.getWidth() / (n - i)));
        }
    }
}
