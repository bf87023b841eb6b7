/*
 * Wraps a rotary slider bound to a parameter, with a name label above it and a hover readout
 * window over it. Without knob art the slider shows its own text box below. With art found through
 * setArt, the text box goes, the label hides when there is panel art, the rotary range may come
 * from the art documents, and the readout can show on hover. Mouse events from the slider reach
 * the knob, which shows and hides the readout, and each value change refreshes the readout's text.
 */
#include "kiln/Knob.h"

#include "kiln/Fonts.h"
#include "kiln/LookAndFeel.h"

#include <cmath>

namespace kiln
{
    namespace
    {
        constexpr int textBoxWidth = 72;
        constexpr int textBoxHeight = 18;
        constexpr int labelHeight = 18;
        constexpr float fullTurn = 6.2831855f;

        // Raises a range that starts below 0 by whole turns until its start lies in
        // [0, 2 pi), as the slider requires. A remainder does it in one step whatever
        // the magnitude; the difference is taken in double, where it is exact.
        void raiseToPositiveStart (float& start, float& end)
        {
            if (start >= 0.0f)
                return;

            // fmod keeps the sign of start, so a negative remainder gets one turn added: start -1,
            // end 2 gives about 5.283 and 5.283 + 3 = 8.283.
            double raisedStart = std::fmod ((double) start, (double) fullTurn);
            if (raisedStart < 0.0)
                raisedStart += (double) fullTurn;

            end = (float) (raisedStart + ((double) end - (double) start));
            start = (float) raisedStart;
        }
    }

    // The attachment binds the slider to the parameter as soon as the knob is built.
    Knob::Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                const juce::String& labelText)
        : attachment (state, parameterID, slider)
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, textBoxWidth, textBoxHeight);
        slider.setTitle (labelText);
        slider.setDescription (labelText);
        addAndMakeVisible (slider);

        label.setText (labelText, juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
        label.setFont (makeFont (14.0f));
        label.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);

        valueWindow.setTitle (labelText);
        valueWindow.setInterceptsMouseClicks (false, false);
        valueWindow.setVisible (false);
        // Added hidden; only mouseEnter shows it, and only while the readout is active.
        addChildComponent (valueWindow);

        // Hovering the slider or its text box counts as hovering the knob.
        slider.addMouseListener (this, true);
        slider.onValueChange = [this] { updateValueText(); };
    }

    Knob::~Knob()
    {
        // The callback and the mouse listener both point at this knob, so they are cleared before
        // its members go.
        slider.onValueChange = nullptr;
        slider.removeMouseListener (this);
    }

    bool Knob::hasKnobArt() const
    {
        if (bundle == nullptr)
            return false;
        // The art name lives in the slider's properties, written by setArt, and defaults to
        // "knob".
        const auto name = slider.getProperties().getWithDefault (kilnKnobArt, "knob").toString();
        return holdsArt (bundle->find (name));
    }

    void Knob::setArt (const ArtBundle* newBundle, const juce::String& artName)
    {
        bundle = newBundle;
        slider.getProperties().set (kilnKnobArt, artName);
        valueWindow.bundle = newBundle;
        valueWindow.repaint();

        if (hasKnobArt())
        {
            // With knob art the label shows only when there is no panel art, and the slider's text
            // box is removed.
            label.setVisible (! holdsArt (bundle->panel));
            slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            // Restores the hover readout the caller asked for earlier through setShowValueOnHover.
            readoutActive = readoutWanted;
            applyArtRotaryRange();
        }
        else
        {
            label.setVisible (true);
            slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, textBoxWidth, textBoxHeight);
            readoutActive = false;
            valueWindow.setVisible (false);
        }

        // Label visibility and the text box may have changed, so the layout is rebuilt.
        resized();
        repaint();
    }

    void Knob::applyArtRotaryRange()
    {
        const auto current = slider.getRotaryParameters();
        // The current range goes in as the default, with its end raised to at least its start.
        auto [start, end] = bundle->json.knobAngles (
            { current.startAngleRadians, juce::jmax (current.endAngleRadians, current.startAngleRadians) });

        // Angles beyond float range (or given as "inf" or "nan") leave the slider's range.
        if (! std::isfinite (start) || ! std::isfinite (end))
            return;

        raiseToPositiveStart (start, end);
        // The end is checked again because raising the start can push a huge end past float range;
        // a range that does not end after its start leaves the slider's range unchanged.
        if (std::isfinite (end) && end > start)
            slider.setRotaryParameters (start, end, true);
    }

    void Knob::setLabelVisible (bool shouldBeVisible)
    {
        label.setVisible (shouldBeVisible);
        resized();
    }

    void Knob::setShowValueOnHover (bool show)
    {
        readoutWanted = show;
        // The wish is remembered in readoutWanted, so setArt can turn the readout on later when
        // art arrives.
        readoutActive = show && hasKnobArt();
        if (! readoutActive)
            valueWindow.setVisible (false);
    }

    void Knob::updateValueText()
    {
        // Uses the slider's own value-to-text conversion, so the readout matches what the text box
        // would show.
        if (readoutActive)
            valueWindow.setText (slider.getTextFromValue (slider.getValue()));
    }

    void Knob::mouseEnter (const juce::MouseEvent&)
    {
        if (! readoutActive)
            return;

        // Refreshed before showing, because value changes while the readout was off were not
        // applied.
        updateValueText();
        valueWindow.setVisible (true);
    }

    void Knob::mouseExit (const juce::MouseEvent&)
    {
        // Moving between the slider and its text box also fires an exit; the window stays while
        // the pointer is still over the knob or any of its children.
        if (! isPointerOverKnob())
            valueWindow.setVisible (false);
    }

    bool Knob::isPointerOverKnob() const
    {
        return isMouseOver (true);
    }

    void Knob::resized()
    {
        auto a = getLocalBounds();
        if (label.isVisible())
            label.setBounds (a.removeFromTop (juce::jmin (labelHeight, a.getHeight())));
        slider.setBounds (a);

        const auto f = a.toFloat();
        const float width = 0.62f * f.getWidth();
        const float height = 0.24f * f.getHeight();
        // The readout is 62% of the slider's width and 24% of its height, centred horizontally and
        // 22% of the height below centre: a 100 by 100 slider gives a window 62 by 24 at x 19, y
        // 60.
        valueWindow.setBounds (juce::roundToInt (f.getX() + (f.getWidth() - width) / 2.0f),
                               juce::roundToInt (f.getY() + (f.getHeight() - height) / 2.0f + 0.22f * f.getHeight()),
                               juce::roundToInt (width), juce::roundToInt (height));
    }
}
