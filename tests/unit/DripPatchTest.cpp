// The patches laid behind the stretching drips ("dripBehind" + page + k). The painter
// draws each at full opacity after the warm glow, coals, glisten and embers, so a patch
// may only cover the resting drip it hides: on the images, clear round the drip and the
// page's own pixels in the ring where it is opaque; through the painter on the embedded
// art, a warm Rare face stays lit right next to every drip.

#include "editor/BrazierEditor.h"
#include "processor/BrazierProcessor.h"
#include "support/ArtTable.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace art_testing;

namespace
{
    const char* const pageArt[2] = { "panel", "pageMedium" };   // the pages with drips

    int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }

    // Whether the drip image paints anything within a pixel of a face point.
    bool dripPaintsNear (const juce::Image& drip, juce::Rectangle<float> area, juce::Point<float> face)
    {
        const auto x = (int) std::floor ((face.x - area.getX()) * (float) drip.getWidth() / area.getWidth());
        const auto y = (int) std::floor ((face.y - area.getY()) * (float) drip.getHeight() / area.getHeight());

        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (drip.getBounds().contains (x + dx, y + dy) && drip.getPixelAt (x + dx, y + dy).getAlpha() != 0)
                    return true;
        return false;
    }
}

TEST (DripPatches, CoverTheRestingDripOnlyAndRegisterWithThePage)
{
    for (int page = 0; page < 2; ++page)
    {
        const juce::String s (pages[page]);
        const int drips = familyCount ("drip" + s);
        ASSERT_GT (drips, 0);

        for (int k = 0; k < drips; ++k)
            for (int scale = 1; scale <= 3; ++scale)
            {
                const auto name = "dripBehind" + s + juce::String (k);
                SCOPED_TRACE (name + " @" + juce::String (scale) + "x");
                const auto patch = decode (name + juce::String (scale) + "x_png");
                const auto background = decode (pageArt[page] + juce::String (scale) + "x_png");
                ASSERT_TRUE (patch.isValid() && background.isValid());

                const auto area = rect (name);
                const auto drip = rect ("drip" + s + juce::String (k));
                const auto dripImage = decode ("drip" + s + juce::String (k) + juce::String (scale) + "x_png");
                ASSERT_TRUE (dripImage.isValid());
                const auto toFaceX = area.getWidth() / (float) patch.getWidth();
                const auto toFaceY = area.getHeight() / (float) patch.getHeight();
                int litAway = 0, unlike = 0, ring = 0;

                for (int y = 0; y < patch.getHeight(); ++y)
                    for (int x = 0; x < patch.getWidth(); ++x)
                    {
                        const juce::Point<float> face (area.getX() + ((float) x + 0.5f) * toFaceX,
                                                       area.getY() + ((float) y + 0.5f) * toFaceY);
                        const auto a = patch.getPixelAt (x, y);

                        // The drip's outline lies 0.6 inside its rectangle and the patch
                        // fades out within 2 units of it.
                        if (! drip.expanded (1.5f).contains (face))
                        {
                            litAway += a.getAlpha() != 0 ? 1 : 0;
                            continue;
                        }

                        // Clear of the drip's paint, the opaque part shows the page.
                        if (a.getAlpha() < 128 || dripPaintsNear (dripImage, drip, face))
                            continue;

                        ++ring;
                        if (! showsPageAt (a, background, face * (float) scale))
                            ++unlike;
                    }

                EXPECT_EQ (litAway, 0);
                if (scale == 3)   // at 1x the opaque ring lies within a pixel of the drip's paint
                {
                    EXPECT_GT (ring, 0);
                }
                EXPECT_EQ (unlike, 0);

                // Opaque wherever the drip paints, to its smoothed edge, so no trace of the
                // resting drip shows. At 1x a patch pixel reaches up to a pixel beyond the
                // drip pixel it is checked against, so the edge is checked from 2x.
                int showing = 0;
                for (int y = 0; y < dripImage.getHeight(); ++y)
                    for (int x = 0; x < dripImage.getWidth(); ++x)
                    {
                        if (dripImage.getPixelAt (x, y).getAlpha() == 0)
                            continue;

                        const juce::Point<float> face (drip.getX() + ((float) x + 0.5f) * drip.getWidth() / (float) dripImage.getWidth(),
                                                       drip.getY() + ((float) y + 0.5f) * drip.getHeight() / (float) dripImage.getHeight());
                        const auto cover = patch.getPixelAt ((int) ((face.x - area.getX()) / toFaceX), (int) ((face.y - area.getY()) / toFaceY)).getAlpha();
                        if (cover < (scale == 1 && dripImage.getPixelAt (x, y).getAlpha() < 255 ? 128 : 240))
                            ++showing;
                    }
                EXPECT_EQ (showing, 0);
            }
    }
}

TEST (DripPatches, WarmRareFaceStaysLitBesideEveryDrip)
{
    // The same driven Rare face, cold and warm: just above each drip's top corners, inside
    // its patch's rectangle but clear of the drip, the warm glow must show.
    BrazierProcessor processor;
    BrazierEditor editor (processor);
    editor.animator.stopTimer();
    ASSERT_TRUE (editor.hasPageArt());
    ASSERT_EQ (editor.dripCount[0], 7);

    editor.currentPage = editor.previousPage = 0;
    editor.dissolveProgress = 1.0f;
    editor.envelope = editor.fastEnvelope = 0.6f;   // the drips are drawn, stretched

    const auto snapshot = [&editor] (float warmth)
    {
        editor.warmth = warmth;
        return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    };
    const auto cold = snapshot (0.0f), warm = snapshot (1.0f);

    const auto origin = editor.getDesignArea().getPosition().toFloat();
    const auto scale = editor.getDesignScale();

    for (int k = 0; k < editor.dripCount[0]; ++k)
    {
        const auto drip = rect ("dripRare" + juce::String (k));
        const auto patch = rect ("dripBehindRare" + juce::String (k));
        ASSERT_TRUE (patch.contains (drip.expanded (1.2f)));

        for (auto x : { drip.getX() - 1.2f, drip.getRight() + 1.2f })
        {
            SCOPED_TRACE ("dripRare" + juce::String (k) + " at x " + juce::String (x));
            const auto at = origin + juce::Point<float> (x, drip.getY() - 1.2f) * scale;
            const auto lift = brightness (warm.getPixelAt ((int) at.x, (int) at.y)) - brightness (cold.getPixelAt ((int) at.x, (int) at.y));
            EXPECT_GE (lift, 24);
        }
    }
}
