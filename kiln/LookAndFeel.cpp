/*
 * Implements the kit's look-and-feel. The constructor maps framework colour ids to palette
 * colours. Each drawing override first tries art from the bundle field, and falls back to palette
 * drawing when the bundle is null, lacks the art or a frame draw fails. Rotary sliders pick their
 * art by the slider's kilnKnobArt property and draw either a filmstrip frame chosen from the
 * position or one image rotated to the angle. Toggle buttons without art reuse
 * drawButtonBackground plus centred text, so both button kinds share one vector look.
 */
#include "kiln/LookAndFeel.h"

#include "kiln/Fonts.h"
#include "kiln/Palette.h"

namespace kiln
{
    LookAndFeel::LookAndFeel()
    {
        setColour (juce::ResizableWindow::backgroundColourId, palette::background);
        setColour (juce::Slider::rotarySliderFillColourId, palette::accent);
        setColour (juce::Slider::rotarySliderOutlineColourId, palette::accentDeep);
        setColour (juce::Slider::thumbColourId, palette::text);
        setColour (juce::Slider::textBoxTextColourId, palette::text);
        // The transparent box and outline let the slider text box show whatever is beneath it.
        setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
        setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        setColour (juce::Label::textColourId, palette::text);
        setColour (juce::TextButton::buttonColourId, palette::surface);
        setColour (juce::TextButton::buttonOnColourId, palette::accent);
        setColour (juce::TextButton::textColourOffId, palette::text);
        setColour (juce::TextButton::textColourOnId, palette::background);
        setColour (juce::ToggleButton::textColourId, palette::text);
        setColour (juce::ToggleButton::tickColourId, palette::accent);
        setColour (juce::ComboBox::backgroundColourId, palette::surface);
        setColour (juce::ComboBox::textColourId, palette::text);
        setColour (juce::ComboBox::outlineColourId, palette::outline);
        setColour (juce::PopupMenu::backgroundColourId, palette::surface);
        setColour (juce::PopupMenu::textColourId, palette::text);
        setColour (juce::PopupMenu::highlightedBackgroundColourId, palette::accent);
        setColour (juce::PopupMenu::highlightedTextColourId, palette::background);
    }

    //==============================================================================
    void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
    {
        // Inset by one pixel so the one-pixel outline stroke stays inside the button's bounds.
        const auto b = button.getLocalBounds().toFloat().reduced (1.0f);

        if (bundle != nullptr && holdsArt (bundle->button))
        {
            const int n = bundle->json.frameCount ("button", 2);
            // A toggled-on button is passed as down, the same as a pressed one.
            const int frame = buttonFrame (n, shouldDrawButtonAsDown || button.getToggleState(),
                                           shouldDrawButtonAsHighlighted);
            // When the frame fails to draw, the vector background below is used instead.
            if (bundle->button->drawFrame (g, b, bundle->imageScale (g), frame, n))
                return;
        }

        // Toggled buttons fill with the accent and others with the surface. Down darkens the fill
        // by 20 percent and hover brightens it slightly; down wins when both hold.
        auto colour = button.getToggleState() ? palette::accent : palette::surface;
        if (shouldDrawButtonAsDown)
            colour = colour.darker (0.2f);
        else if (shouldDrawButtonAsHighlighted)
            colour = colour.brighter (0.08f);

        g.setColour (colour);
        g.fillRoundedRectangle (b, 6.0f);
        g.setColour (palette::outline);
        g.drawRoundedRectangle (b, 6.0f, 1.0f);
    }

    void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
    {
        const auto b = button.getLocalBounds().toFloat();

        if (bundle != nullptr && holdsArt (bundle->toggle))
        {
            const int n = bundle->json.frameCount ("toggle", 2);
            // Frame 0 is off and frame 1 is on, capped to the strip, so a one-frame strip shows
            // frame 0 in both states.
            const int frame = juce::jmin (n - 1, button.getToggleState() ? 1 : 0);
            const float scale = bundle->imageScale (g);
            if (bundle->toggle->drawFrame (g, b, scale, frame, n))
            {
                // Hover lays a faint wash over the art, except while the button is pressed.
                if (shouldDrawButtonAsHighlighted && ! shouldDrawButtonAsDown)
                {
                    g.setColour (palette::text.withAlpha (0.08f));
                    g.fillRoundedRectangle (b, 4.0f);
                }

                // Panel art carries the words itself.
                if (holdsArt (bundle->panel))
                    return;

                // Text sits in the middle 40 percent of the height with 2-pixel side margins, e.g.
                // a 60x30 toggle gets a 56x12 area starting 9 pixels down.
                const juce::Rectangle<float> textArea (b.getX() + 2.0f, b.getY() + 0.3f * b.getHeight(),
                                                       juce::jmax (0.0f, b.getWidth() - 4.0f),
                                                       juce::jmax (0.0f, 0.4f * b.getHeight()));
                drawGlyphText (g, *bundle, button.getButtonText(), textArea, juce::Justification::centred,
                               scale, palette::text);
                return;
            }
        }

        // Without usable art the toggle draws like a text button: background-coloured text on the
        // accent when on, and text-coloured text when off.
        drawButtonBackground (g, button, juce::Colours::transparentBlack,
                              shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        g.setColour (button.getToggleState() ? palette::background : palette::text);
        g.setFont (makeFont (14.0f));
        g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
    }

    juce::Font LookAndFeel::getLabelFont (juce::Label& label)
    {
        // Returns the label's own font rather than the base class's choice, so a font set on a
        // label is drawn as set.
        return label.getFont();
    }

    juce::Label* LookAndFeel::createSliderTextBox (juce::Slider& slider)
    {
        auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
        // Slider text boxes use the kit's 14-point font, centred.
        label->setFont (makeFont (14.0f));
        label->setJustificationType (juce::Justification::centred);
        return label;
    }

    //==============================================================================
    void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
    {
        // Leaves a 6-pixel margin on each side; jmax keeps the size at zero for sliders under 12
        // pixels.
        const juce::Rectangle<float> area ((float) x + 6.0f, (float) y + 6.0f,
                                           (float) juce::jmax (0, width - 12), (float) juce::jmax (0, height - 12));
        // Linear in the 0..1 position, e.g. start -2.5, end 2.5 and position 0.25 give -1.25
        // radians.
        const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

        if (drawKnobArt (g, area, sliderPos, angle, slider))
            return;

        drawVectorKnob (g, area, sliderPos, rotaryStartAngle, rotaryEndAngle, slider.isEnabled());
    }

    bool LookAndFeel::drawKnobArt (juce::Graphics& g, juce::Rectangle<float> area, float sliderPos, float angle,
                                   juce::Slider& slider)
    {
        // Without a store the vector knob is drawn.
        if (bundle == nullptr || bundle->store == nullptr)
            return false;

        // Sliders without the property use the art named "knob".
        const auto name = slider.getProperties().getWithDefault (kilnKnobArt, "knob").toString();
        auto* set = bundle->find (name);
        if (! holdsArt (set))
            return false;

        const float scale = bundle->imageScale (g);
        const int n = bundle->json.frameCount (name, 1);

        juce::Rectangle<float> drawnArea;
        if (n > 1)
        {
            // Rounds the position across the strip, e.g. 64 frames at position 0.25 give 63 × 0.25
            // = 15.75, which rounds to frame 16.
            if (! set->drawFrame (g, area, scale, juce::roundToInt ((float) (n - 1) * sliderPos), n))
                return false;
            drawnArea = area;
        }
        else
        {
            // One image, rotated to the value in the largest square that fits.
            const float diameter = juce::jmin (area.getWidth(), area.getHeight());
            // Keeps a rotated image undistorted and centred, e.g. a 100x60 area draws in the 60x60
            // square at its middle.
            drawnArea = juce::Rectangle<float> (diameter, diameter).withCentre (area.getCentre());
            if (! set->drawRotated (g, drawnArea, scale, angle))
                return false;
        }

        // Disabled knobs get a 55 percent background wash over exactly the area drawn.
        if (! slider.isEnabled())
        {
            g.setColour (palette::background.withAlpha (0.55f));
            g.fillRect (drawnArea);
        }
        return true;
    }

    void LookAndFeel::drawVectorKnob (juce::Graphics& g, juce::Rectangle<float> area, float sliderPos,
                                      float rotaryStartAngle, float rotaryEndAngle, bool enabled)
    {
        const float radius = juce::jmin (area.getWidth(), area.getHeight()) / 2.0f;
        const auto centre = area.getCentre();
        const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
        const float thickness = juce::jmax (3.0f, 0.14f * radius);
        // E.g. a 100-pixel area gives radius 50, stroke 7 and an arc at radius 46.5, so the
        // stroke's outer edge touches the area.
        const float arcRadius = radius - thickness / 2.0f;

        // A slider too small for the stroke has no room for any of the knob.
        if (arcRadius <= 0.0f)
            return;

        const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

        juce::Path track;
        // The track spans the whole rotary range, and the value arc uses the same radius and
        // stroke, so it covers the track exactly.
        track.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
        g.setColour (enabled ? palette::accentDeep : palette::outline);
        g.strokePath (track, stroke);

        // Position 0 draws no value arc, since the arc would run from the start angle to itself.
        if (sliderPos > 0.0f)
        {
            juce::Path value;
            value.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, rotaryStartAngle, angle, true);
            g.setColour (enabled ? palette::accent : palette::textDim);
            g.strokePath (value, stroke);
        }

        // Body and pointer only when the body keeps a positive radius inside the arcs
        // (sliders of about 23 pixels or less have none).
        const float bodyRadius = arcRadius - 1.4f * thickness;
        if (bodyRadius <= 0.0f)
            return;

        // The body is centred like the arcs, with a gap of 1.4 strokes inside the track; the
        // 100-pixel example gives body radius 36.7.
        const auto body = juce::Rectangle<float> (2.0f * bodyRadius, 2.0f * bodyRadius).withCentre (centre);
        g.setColour (palette::surface);
        g.fillEllipse (body);
        g.setColour (palette::outline);
        g.drawEllipse (body, 1.5f);

        const float pointerWidth = juce::jmax (3.0f, 0.12f * bodyRadius);
        juce::Path pointer;
        // The pointer is built pointing up from the origin, starting 4 pixels in from the body's
        // edge and 0.45 of the body radius long. It is then rotated to the angle and moved to the
        // centre.
        pointer.addRoundedRectangle (-pointerWidth / 2.0f, 4.0f - bodyRadius, pointerWidth, 0.45f * bodyRadius,
                                     pointerWidth / 2.0f);
        g.setColour (palette::text);
        g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (centre.x, centre.y));
    }
}
