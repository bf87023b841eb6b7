/*
 * Draws a value readout. setText stores the shown text and announces a description from the spoken
 * text when one is given, else from the shown text. paint draws the backing, then the text in
 * glyphs, in the dim colour while setDimmed is on.
 */
#include "kiln/ValueWindow.h"

#include "kiln/Palette.h"
#include "kiln/ValueDescription.h"

namespace kiln
{
    ValueWindow::ValueWindow (const juce::String& name)
    {
        setTitle (name);
        setInterceptsMouseClicks (true, false);
    }

    void ValueWindow::setText (const juce::String& newText, const juce::String& spoken)
    {
        const auto description = valueDescription (*this, spoken.isNotEmpty() ? spoken : newText);
        // Returns early only when both the shown text and the description are unchanged, so a new
        // spoken text alone still announces.
        if (newText == text && description == getDescription())
            return;

        text = newText;
        announceDescription (*this, description);
        repaint();
    }

    void ValueWindow::setDimmed (bool shouldBeDimmed)
    {
        if (dimmed == shouldBeDimmed)
            return;

        dimmed = shouldBeDimmed;
        repaint();
    }

    void ValueWindow::paint (juce::Graphics& g)
    {
        const auto b = getLocalBounds().toFloat();
        const float scale = bundle != nullptr ? bundle->imageScale (g) : 1.0f;

        drawReadoutBacking (g, bundle, b, 4.0f);

        // An empty text draws only the backing.
        if (text.isEmpty())
            return;

        // The text spans 88 percent of the width with 6 percent margins and is centred vertically
        // at textHeight of the height.
        const juce::Rectangle<float> area (b.getX() + 0.06f * b.getWidth(),
                                           b.getY() + (1.0f - textHeight) * b.getHeight() / 2.0f,
                                           juce::jmax (0.0f, 0.88f * b.getWidth()),
                                           juce::jmax (0.0f, textHeight * b.getHeight()));
        // With no bundle, the glyph text is drawn from one default-constructed bundle shared by
        // all windows, so drawGlyphText always gets a reference.
        static const ArtBundle noArt;
        drawGlyphText (g, bundle != nullptr ? *bundle : noArt, text, area, juce::Justification::centred, scale,
                       dimmed ? palette::textDim : palette::text);
    }

    std::unique_ptr<juce::AccessibilityHandler> ValueWindow::createAccessibilityHandler()
    {
        return createStaticTextHandler (*this);
    }
}
