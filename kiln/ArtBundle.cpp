#include "kiln/ArtBundle.h"

#include "kiln/Fonts.h"
#include "kiln/Palette.h"

namespace kiln
{
    ArtBundle::ArtBundle (ArtStore& source)
        : knob (source.find ("knob")),
          toggle (source.find ("toggle")),
          button (source.find ("button")),
          lamp (source.find ("lamp")),
          bezel (source.find ("bezel")),
          glyphs (source.find ("glyphs")),
          panel (source.find ("panel")),
          lettering (source.find ("lettering")),
          selector (source.find ("selector")),
          json (source.json),
          store (&source)
    {
    }

    const ImageSet* ArtBundle::find (const juce::String& stem) const
    {
        return store != nullptr ? store->find (stem) : nullptr;
    }

    float ArtBundle::imageScale (juce::Graphics& g) const
    {
        return g.getInternalContext().getPhysicalPixelScaleFactor() * scale;
    }

    void drawReadoutBacking (juce::Graphics& g, const ArtBundle* bundle, juce::Rectangle<float> area,
                             float cornerRadius)
    {
        if (bundle != nullptr && bundle->bezel != nullptr
            && bundle->bezel->draw (g, area, bundle->imageScale (g), juce::RectanglePlacement::stretchToFit))
            return;

        if (bundle != nullptr && holdsArt (bundle->panel))
            return;

        g.setColour (palette::background.darker (0.4f));
        g.fillRoundedRectangle (area, cornerRadius);
        g.setColour (palette::outline);
        g.drawRoundedRectangle ({ area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (0.0f, area.getWidth() - 1.0f),
                                  juce::jmax (0.0f, area.getHeight() - 1.0f) },
                                cornerRadius, 1.0f);
    }

    namespace
    {
        // The glyph sheet's image and cell size, when every part of it is usable.
        struct GlyphSheet
        {
            const juce::Image* image = nullptr;
            juce::String order;
            int cellWidth = 0;
            int cellHeight = 0;
        };

        bool findGlyphSheet (const ArtBundle& bundle, const juce::String& text, float scale, GlyphSheet& sheet)
        {
            if (! holdsArt (bundle.glyphs) || text.isEmpty())
                return false;

            sheet.order = bundle.json.glyphOrder ("0123456789.-+ ");
            if (sheet.order.isEmpty())
                return false;

            sheet.image = &bundle.glyphs->getImage (scale);
            if (! sheet.image->isValid())
                return false;

            sheet.cellWidth = sheet.image->getWidth() / sheet.order.length();
            sheet.cellHeight = sheet.image->getHeight();
            return sheet.cellWidth > 0 && sheet.cellHeight > 0;
        }
    }

    float drawGlyphText (juce::Graphics& g, const ArtBundle& bundle, const juce::String& text,
                         juce::Rectangle<float> area, juce::Justification justification, float scale,
                         juce::Colour fallbackColour)
    {
        GlyphSheet sheet;
        if (! findGlyphSheet (bundle, text, scale, sheet))
        {
            g.setColour (fallbackColour);
            g.setFont (makeFont (area.getHeight()));
            g.drawText (text, area, justification, false);
            return area.getWidth();
        }

        const float advance = area.getHeight() / (float) sheet.cellHeight * (float) sheet.cellWidth;
        const float total = (float) text.length() * advance;
        float x = area.getX();
        if (justification.testFlags (juce::Justification::horizontallyCentred))
            x += (area.getWidth() - total) * 0.5f;
        else if (justification.testFlags (juce::Justification::right))
            x += area.getWidth() - total;

        juce::Graphics::ScopedSaveState state (g);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        for (auto c : text)
        {
            int index = sheet.order.indexOfChar (c);
            if (index < 0)
                index = sheet.order.indexOfChar (juce::CharacterFunctions::toUpperCase (c));
            if (index >= 0)
            {
                const auto cell = sheet.image->getClippedImage ({ index * sheet.cellWidth, 0,
                                                                  sheet.cellWidth, sheet.cellHeight });
                g.drawImage (cell, { x, area.getY(), advance, area.getHeight() },
                             juce::RectanglePlacement::stretchToFit, false);
            }
            x += advance;
        }
        return total;
    }
}
