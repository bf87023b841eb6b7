/*
 * Draws a horizontal value bar with markers and announces its value text. setValue and setMarker
 * clamp their inputs through unitValue, and each setter repaints. paint draws the backing, then
 * the fill inside an inset of 22 percent of the height, then the shown markers.
 */
#include "kiln/Lane.h"

#include "kiln/Palette.h"
#include "kiln/ValueDescription.h"

#include <cmath>

namespace kiln
{
    namespace
    {
        // Clamps to 0..1; NaN and infinities would pass a clamp and give a NaN bar.
        float unitValue (float v)
        {
            // E.g. 1.7 gives 1, -0.3 gives 0 and NaN gives 0.
            return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
        }
    }

    Lane::Lane (const juce::String& name) : fill (palette::accent)
    {
        setTitle (name);
        setInterceptsMouseClicks (true, false);
    }

    void Lane::setValue (float newValue, const juce::String& text)
    {
        const float v = unitValue (newValue);
        // Small moves with no text are dropped to spare repaints; any text passes, so each
        // announcement is made.
        if (std::abs (v - value) < 0.002f && text.isEmpty())
            return;

        value = v;
        if (text.isNotEmpty())
            announceDescription (*this, valueDescription (*this, text));
        repaint();
    }

    void Lane::setMarker (int index, float position, juce::Colour colour, const juce::String& label)
    {
        if (index < 0 || index >= numMarkers)
            return;

        // Marks the slot shown; clearMarkers resets every slot to a default, hidden marker.
        markers[(size_t) index] = { unitValue (position), colour, label, true };
        repaint();
    }

    void Lane::clearMarkers()
    {
        markers.fill ({});
        repaint();
    }

    void Lane::setArt (const ArtBundle* newBundle)
    {
        bundle = newBundle;
        repaint();
    }

    void Lane::setBipolar (bool shouldBeBipolar)
    {
        bipolar = shouldBeBipolar;
        repaint();
    }

    void Lane::setFill (juce::Colour newFill)
    {
        fill = newFill;
        repaint();
    }

    void Lane::paint (juce::Graphics& g)
    {
        const auto b = getLocalBounds().toFloat();
        drawReadoutBacking (g, bundle, b, 3.0f);

        // E.g. a 100x20 lane has inset 4.4, leaving an inner area 91.2 wide and 11.2 tall.
        const float inset = 0.22f * b.getHeight();
        const float iw = juce::jmax (b.getWidth() - 2.0f * inset, 0.0f);
        const float ih = juce::jmax (b.getHeight() - 2.0f * inset, 0.0f);
        // A lane too small for an inner area draws only the backing, with no bar or markers.
        if (iw <= 0.0f || ih <= 0.0f)
            return;

        const float left = b.getX() + inset;
        const float top = b.getY() + inset;
        g.setColour (fill);
        if (bipolar)
        {
            const float centre = left + iw * 0.5f;
            const float u = (value - 0.5f) * iw;
            // u is signed, so values under 0.5 grow left of centre: with iw 100, value 0.2 gives u
            // -30 and a bar from centre-30 to centre.
            g.fillRect (juce::Rectangle<float> (juce::jmin (centre + u, centre), top, std::abs (u), ih));
        }
        else
        {
            g.fillRect (juce::Rectangle<float> (left, top, juce::jmax (value * iw, 0.0f), ih));
        }

        for (const auto& marker : markers)
        {
            if (! marker.shown)
                continue;
            // Marker lines are 2 pixels wide, centred on the position, and span the full height
            // rather than just the inner area.
            const float mx = left + iw * marker.position;
            g.setColour (marker.colour);
            g.fillRect (juce::Rectangle<float> (mx - 1.0f, b.getY(), 2.0f, b.getHeight()));
        }
    }

    std::unique_ptr<juce::AccessibilityHandler> Lane::createAccessibilityHandler()
    {
        return createStaticTextHandler (*this);
    }
}
