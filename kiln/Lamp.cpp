/*
 * Draws a status lamp and speaks its state. setState stores the state and announces a description
 * built from the title and the text. paint first tries one frame of the bundle's "lamp" filmstrip
 * and falls back to a vector disc. Both paths go through stateSlot, so the art frame and the
 * vector colour agree for each state.
 */
#include "kiln/Lamp.h"

#include "kiln/Palette.h"
#include "kiln/ValueDescription.h"

namespace kiln
{
    namespace
    {
        // Off, the two lit states, then every other state.
        int stateSlot (int state)
        {
            // E.g. state 1 stays 1, while -1 and 7 both map to slot 3.
            return state >= 0 && state <= 2 ? state : 3;
        }
    }

    Lamp::Lamp (const juce::String& name)
    {
        setTitle (name);
        // Matches what setState builds for an empty text, so a first call with state 0 and no text
        // returns early.
        setDescription (name + ": off");
        setInterceptsMouseClicks (false, false);
    }

    void Lamp::setState (int newState, const juce::String& text)
    {
        const auto description = valueDescription (*this, text.isNotEmpty() ? text : juce::String ("off"));
        // Skips the announcement and repaint when neither the state nor the spoken text changed,
        // so polling with the same values stays silent.
        if (newState == state && description == getDescription())
            return;

        state = newState;
        announceDescription (*this, description);
        repaint();
    }

    void Lamp::setArt (const ArtBundle* newBundle)
    {
        bundle = newBundle;
        repaint();
    }

    bool Lamp::drawArt (juce::Graphics& g, juce::Rectangle<float> b)
    {
        if (bundle == nullptr || ! holdsArt (bundle->lamp))
            return false;

        const int frames = bundle->json.frameCount ("lamp", 3);
        // Caps the slot at the last frame, e.g. a two-frame strip draws frame 1 for state 2 and
        // above.
        const int frame = juce::jmin (stateSlot (state), frames - 1);
        // A false return from drawFrame sends paint on to the vector lamp.
        return bundle->lamp->drawFrame (g, b, bundle->imageScale (g), frame, frames);
    }

    void Lamp::paint (juce::Graphics& g)
    {
        const auto b = getLocalBounds().toFloat();
        if (drawArt (g, b))
            return;

        // Indexed by stateSlot: off uses the outline colour, 1 amber, 2 green and all others the
        // accent.
        const juce::Colour colours[] { palette::outline, palette::lampAmber, palette::lampGreen, palette::accent };
        const auto colour = colours[stateSlot (state)];

        const float m = juce::jmin (b.getWidth(), b.getHeight());
        const float inset = 0.12f * m;
        const float d = juce::jmax (m - 2.0f * inset, 0.0f);
        // Centres a square of side m in the bounds and insets it, e.g. 40x20 bounds give m 20,
        // inset 2.4 and a 15.2 disc at x 12.4, y 2.4.
        const juce::Rectangle<float> disc (b.getX() + (b.getWidth() - m) * 0.5f + inset,
                                           b.getY() + (b.getHeight() - m) * 0.5f + inset, d, d);

        g.setColour (colour);
        g.fillEllipse (disc);

        // Lit states add a translucent halo 0.14 m wider on each side, drawn over the disc.
        if (state != 0)
        {
            const float grow = 0.14f * m;
            const float side = juce::jmax (d + 2.0f * grow, 0.0f);
            g.setColour (colour.withAlpha (0.25f));
            g.fillEllipse (disc.getX() - grow, disc.getY() - grow, side, side);
        }

        g.setColour (palette::background.withAlpha (0.6f));
        g.drawEllipse (disc, juce::jmax (0.06f * m, 1.0f));
    }

    std::unique_ptr<juce::AccessibilityHandler> Lamp::createAccessibilityHandler()
    {
        return createStaticTextHandler (*this);
    }
}
