// The patches laid behind the shaking transformer ("behind" + page). Whenever the
// transformer shakes, the painter draws the patch at full opacity after the warm glow,
// coals, glisten and embers, and the cable, transformer and valves over it, moved. So
// the patch may only cover the parts it hides (the resting transformer with its valve,
// and the cable), widened by the furthest the shake moves them: on the images, opaque
// there and showing the page, clear beyond, and the glows run on under its rectangle;
// through the painter on the embedded art, a sounding warm Rare face is lit alike on
// both sides of the rectangle's edge, and while the transformer shakes no unlit page
// shows beyond the moving parts' reach.

#include "editor/BrazierEditor.h"
#include "editor/TransformerShake.h"
#include "processor/BrazierProcessor.h"
#include "support/ArtTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

using namespace art_testing;

namespace
{
    // A grid of cells laid over a face rectangle, each set or not.
    struct Grid
    {
        Grid (juce::Rectangle<float> faceArea, int w, int h)
            : area (faceArea), width (w), height (h), cells ((size_t) (w * h))
        {
        }

        bool at (int x, int y) const { return cells[(size_t) (y * width + x)]; }
        void set (int x, int y) { cells[(size_t) (y * width + x)] = true; }
        float cellsPerUnit() const { return (float) width / area.getWidth(); }

        // The face point at a cell's centre.
        juce::Point<float> face (int x, int y) const
        {
            return { area.getX() + ((float) x + 0.5f) * area.getWidth() / (float) width,
                     area.getY() + ((float) y + 0.5f) * area.getHeight() / (float) height };
        }

        juce::Rectangle<float> area;
        int width, height;
        std::vector<bool> cells;
    };

    // The cells that hold a visibly painted pixel (alpha 8 or more) of the parts the
    // patch hides, at rest: the transformer with its cold valve, and the cable (from
    // their 3x images).
    Grid movingParts (const juce::String& page, juce::Rectangle<float> area, int width, int height)
    {
        Grid grid (area, width, height);

        for (auto* part : { "transformer", "cable" })
        {
            const auto image = decode (part + page + "3x_png");
            const auto r = rect (part + page);
            EXPECT_TRUE (image.isValid());

            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    if (image.getPixelAt (x, y).getAlpha() < 8)
                        continue;

                    const auto face = r.getPosition() + juce::Point<float> (((float) x + 0.5f) * r.getWidth() / (float) image.getWidth(),
                                                                            ((float) y + 0.5f) * r.getHeight() / (float) image.getHeight());
                    const auto cx = (int) std::floor ((face.x - area.getX()) * grid.cellsPerUnit());
                    const auto cy = (int) std::floor ((face.y - area.getY()) * (float) height / area.getHeight());
                    if (cx >= 0 && cy >= 0 && cx < width && cy < height)
                        grid.set (cx, cy);
                }
        }
        return grid;
    }

    // Every cell within radius cells (centre to centre) of a set cell. The nearest set
    // cell to any other lies on the edge of the set, so only edge cells grow.
    Grid grownBy (const Grid& grid, float radius)
    {
        Grid grown = grid;
        const auto r = (int) std::ceil (radius);
        const auto w = grid.width, h = grid.height;

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                if (! grid.at (x, y))
                    continue;

                const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1
                               || ! grid.at (x - 1, y) || ! grid.at (x + 1, y) || ! grid.at (x, y - 1) || ! grid.at (x, y + 1);
                if (! edge)
                    continue;

                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx)
                        if ((float) (dx * dx + dy * dy) <= radius * radius && x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h)
                            grown.set (x + dx, y + dy);
            }
        return grown;
    }

    int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }

    // The glows the painter lays under the patch on a page.
    juce::StringArray glowsOf (const juce::String& page)
    {
        juce::StringArray glows { "coalsA" + page, "coalsB" + page, "coalsC" + page,
                                  "glistenA" + page, "glistenB" + page, "glistenC" + page };
        if (page == "Rare")
            glows.add ("warmRare");
        return glows;
    }

    // A sounding Rare face: level envelope 1, nothing else lit or moving but the warm
    // glow, and no particles. lift gives the brightness that warmth 1 adds over warmth 0
    // at face points, painted at snapshot scale 1 with the given drive and clock.
    struct SoundingRareFace
    {
        SoundingRareFace()
        {
            editor.animator.stopTimer();
            editor.currentPage = editor.previousPage = 0;
            editor.dissolveProgress = 1.0f;
            editor.envelope = editor.fastEnvelope = 1.0f;
            editor.mouthPosition = 0.0f;
        }

        std::vector<int> lift (float drive, float clock, const std::vector<juce::Point<float>>& points)
        {
            auto* parameter = processor.valueTreeState.getParameter ("drive");
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (drive));
            editor.clock = clock;

            const auto snapshot = [this] (float warmth)
            {
                editor.warmth = warmth;
                return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
            };
            const auto cold = snapshot (0.0f), warm = snapshot (1.0f);

            const auto origin = editor.getDesignArea().getPosition().toFloat();
            const auto scale = editor.getDesignScale();
            std::vector<int> lifts;

            for (auto point : points)
            {
                const auto at = origin + point * scale;
                lifts.push_back (brightness (warm.getPixelAt ((int) at.x, (int) at.y)) - brightness (cold.getPixelAt ((int) at.x, (int) at.y)));
            }
            return lifts;
        }

        BrazierProcessor processor;
        BrazierEditor editor { processor };
    };

    // Clocks at which the shake throws the transformer furthest left and right.
    std::vector<float> furthestShakes()
    {
        float left = 0.0f, right = 0.0f;
        for (float t = 0.0f; t < 3.0f; t += 0.0005f)
        {
            if (wobble (t, 11.3f, 41.0f) < wobble (left, 11.3f, 41.0f))   left = t;
            if (wobble (t, 11.3f, 41.0f) > wobble (right, 11.3f, 41.0f))  right = t;
        }
        return { left, right };
    }
}

TEST (TransformerPatches, CoverWhatMovesWidenedByTheShakeShowingThePage)
{
    const auto reach = transformerShake::largestOffset();
    const char* const pageArt[3] = { "panel", "pageMedium", "pageWell" };

    for (int page = 0; page < 3; ++page)
        for (int scale = 1; scale <= 3; ++scale)
        {
            const juce::String s (pages[page]);
            SCOPED_TRACE ("behind" + s + " @" + juce::String (scale) + "x");
            const auto patch = decode ("behind" + s + juce::String (scale) + "x_png");
            const auto background = decode (pageArt[page] + juce::String (scale) + "x_png");
            ASSERT_TRUE (patch.isValid() && background.isValid());

            // Cells here are the patch's pixels; a pixel of slack either way for the
            // different pixel grids of the parts' images and the patch.
            const auto parts = movingParts (s, rect ("behind" + s), patch.getWidth(), patch.getHeight());
            const auto n = parts.cellsPerUnit();
            const auto solid = grownBy (parts, reach * n - 1.5f);
            const auto near = grownBy (parts, (reach + 1.0f) * n + 1.5f);
            const auto onParts = grownBy (parts, 1.5f);
            int litAway = 0, thin = 0, unlike = 0, ring = 0, cleared = 0;

            for (int y = 0; y < patch.getHeight(); ++y)
                for (int x = 0; x < patch.getWidth(); ++x)
                {
                    const auto a = patch.getPixelAt (x, y);

                    if (! near.at (x, y))
                    {
                        litAway += a.getAlpha() != 0 ? 1 : 0;
                        ++cleared;
                        continue;
                    }

                    if (solid.at (x, y) && a.getAlpha() < 250)
                        ++thin;

                    // Clear of the parts' paint, the opaque part shows the page.
                    if (a.getAlpha() == 255 && ! onParts.at (x, y))
                    {
                        ++ring;
                        if (! showsPageAt (a, background, parts.face (x, y) * (float) scale))
                            ++unlike;
                    }
                }

            EXPECT_EQ (litAway, 0);
            EXPECT_EQ (thin, 0);
            EXPECT_EQ (unlike, 0);
            EXPECT_GT (ring, 0);
            EXPECT_GT (cleared, patch.getWidth() * patch.getHeight() / 4);   // most of the rectangle is let through
        }
}

TEST (TransformerPatches, GlowsRunOnUnderThePatchOnEveryPage)
{
    // The light of each page's glows (summed alpha, in 1x pixels) in a band just inside
    // the patch's rectangle, along its left and bottom edges where the bowl crosses
    // them, against the band just outside. Coals and glisten light the bowl in spots,
    // so together they only have to hold a fair share inside (about half on this art;
    // none when cleared or faded out toward the rectangle); the warm glow is smooth
    // and holds the same.
    constexpr float band = 8.0f;

    for (auto* page : pages)
        for (int scale = 1; scale <= 3; ++scale)
        {
            const juce::String s (page);
            SCOPED_TRACE (s + " @" + juce::String (scale) + "x");
            const auto patch = rect ("behind" + s);
            double inside = 0.0, outside = 0.0;

            for (const auto& glow : glowsOf (s))
            {
                const auto image = decode (glow + juce::String (scale) + "x_png");
                ASSERT_TRUE (image.isValid());
                const auto area = rect (glow);
                double in = 0.0, out = 0.0;

                // Only the pixels of the two bands' bounds.
                const auto toImageX = (float) image.getWidth() / area.getWidth();
                const auto toImageY = (float) image.getHeight() / area.getHeight();
                const auto x0 = juce::jmax (0, (int) std::floor ((patch.getX() - band - area.getX()) * toImageX));
                const auto x1 = juce::jmin (image.getWidth(), (int) std::ceil ((patch.getRight() - area.getX()) * toImageX));
                const auto y0 = juce::jmax (0, (int) std::floor ((patch.getY() - area.getY()) * toImageY));
                const auto y1 = juce::jmin (image.getHeight(), (int) std::ceil ((patch.getBottom() + band - area.getY()) * toImageY));

                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                    {
                        const juce::Point<float> face (area.getX() + ((float) x + 0.5f) * area.getWidth() / (float) image.getWidth(),
                                                       area.getY() + ((float) y + 0.5f) * area.getHeight() / (float) image.getHeight());
                        const double alpha = image.getPixelAt (x, y).getAlpha() / (double) (scale * scale);
                        const bool alongLeft = face.y > patch.getY() && face.y < patch.getBottom() - band;
                        const bool alongBottom = face.x > patch.getX() + band && face.x < patch.getRight();
                        const auto dx = face.x - patch.getX(), dy = face.y - patch.getBottom();

                        if (alongLeft && dx >= -band && dx < band)
                            (dx < 0.0f ? out : in) += alpha;
                        else if (alongBottom && dy >= -band && dy < band)
                            (dy < 0.0f ? in : out) += alpha;
                    }

                if (glow == "warmRare")
                {
                    EXPECT_GT (out, 100000.0);
                    EXPECT_NEAR (in, out, 0.05 * out);
                }
                inside += in;
                outside += out;
            }

            EXPECT_GT (outside, 20000.0);
            EXPECT_GT (inside, 0.3 * outside);
        }
}

TEST (TransformerPatches, SoundingWarmRareFaceIsLitAlikeAcrossThePatchEdge)
{
    // Pairs of face points on the bowl, 1.5 design pixels inside and outside the
    // patch's rectangle, down its left edge and along its bottom edge, clear of the
    // moving parts' reach, where the warm glow is the only light (the coals and
    // glisten light the bowl in spots, unlike from point to point). The warm glow
    // must lift both alike, in proportion to its alpha at each, with the transformer resting (Drive 0) or shaking
    // furthest either way (Drive 100).
    const auto patch = rect ("behindRare");
    const auto warm = rect ("warmRare");
    const auto parts = grownBy (movingParts ("Rare", patch, (int) std::lround (patch.getWidth()), (int) std::lround (patch.getHeight())),
                                transformerShake::largestOffset() + 1.5f);
    const auto clearOfParts = [&parts, &patch] (juce::Point<float> p)
    {
        const auto x = (int) std::floor (p.x - patch.getX()), y = (int) std::floor (p.y - patch.getY());
        return x < 0 || y < 0 || x >= parts.width || y >= parts.height || ! parts.at (x, y);
    };

    // The alpha a glow's 1x image has at a face point.
    const auto alphaAt = [] (const juce::String& glow, juce::Point<float> p)
    {
        static std::map<juce::String, juce::Image> images;
        auto& image = images[glow];
        if (! image.isValid())
            image = decode (glow + "1x_png");
        const auto r = rect (glow);
        return (int) image.getPixelAt ((int) (p.x - r.getX()), (int) (p.y - r.getY())).getAlpha();
    };
    const auto onlyWarmLights = [&alphaAt] (juce::Point<float> p)
    {
        for (const auto& glow : glowsOf ("Rare"))
            if (glow != "warmRare" && alphaAt (glow, p) >= 8)
                return false;
        return alphaAt ("warmRare", p) >= 48;
    };

    std::vector<juce::Point<float>> points;
    for (float y = patch.getY() + 4.0f; y < patch.getBottom() - 4.0f; y += 3.0f)
        points.insert (points.end(), { { patch.getX() + 1.5f, y }, { patch.getX() - 1.5f, y } });
    for (float x = patch.getX() + 4.0f; x < warm.getRight() - 4.0f; x += 3.0f)
        points.insert (points.end(), { { x, patch.getBottom() - 1.5f }, { x, patch.getBottom() + 1.5f } });

    SoundingRareFace face;
    for (auto [drive, clock] : { std::pair<float, float> { 0.0f, 1.0f }, { 100.0f, furthestShakes()[0] }, { 100.0f, furthestShakes()[1] } })
    {
        const auto lifts = face.lift (drive, clock, points);
        int compared = 0;

        for (size_t i = 0; i < points.size(); i += 2)
        {
            if (! clearOfParts (points[i]) || ! onlyWarmLights (points[i]) || ! onlyWarmLights (points[i + 1]))
                continue;

            SCOPED_TRACE ("drive " + juce::String (drive) + " clock " + juce::String (clock) + " at " + points[i].toString());
            // The glow's own alpha may differ a little between the two points (near
            // the bowl's rim); what it adds goes with its alpha.
            const auto expected = (double) lifts[i + 1] * alphaAt ("warmRare", points[i]) / alphaAt ("warmRare", points[i + 1]);
            EXPECT_GE (lifts[i + 1], 24);
            EXPECT_NEAR (lifts[i], expected, 6.0);
            ++compared;
        }
        EXPECT_GT (compared, 20);
    }
}

TEST (TransformerPatches, ShakingTransformerLeavesNoUnlitPageBeyondItsReach)
{
    // Every face point of the patch's rectangle beyond the moving parts' reach (the
    // shake's largest offset and the patch's fade, and a pixel of slack): where the
    // warm glow lifts the resting face, it lifts the shaking one at least half as much.
    const auto patch = rect ("behindRare");
    const Grid lattice (patch, (int) std::lround (patch.getWidth()), (int) std::lround (patch.getHeight()));
    const auto near = grownBy (movingParts ("Rare", patch, lattice.width, lattice.height),
                               transformerShake::largestOffset() + 2.0f);

    std::vector<juce::Point<float>> points;
    for (int y = 0; y < lattice.height; ++y)
        for (int x = 0; x < lattice.width; ++x)
            if (! near.at (x, y))
                points.push_back (lattice.face (x, y));

    SoundingRareFace face;
    const auto resting = face.lift (0.0f, 1.0f, points);

    for (auto clock : furthestShakes())
    {
        SCOPED_TRACE ("clock " + juce::String (clock));
        const auto shaking = face.lift (100.0f, clock, points);
        int lit = 0, unlit = 0;

        for (size_t i = 0; i < points.size(); ++i)
        {
            if (resting[i] < 12)
                continue;
            ++lit;
            if (shaking[i] * 2 < resting[i])
                ++unlit;
        }
        EXPECT_EQ (unlit, 0);
        EXPECT_GT (lit, 2000);
    }
}
