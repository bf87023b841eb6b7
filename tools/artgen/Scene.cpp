// The scene itself: the heap of coals laid out once, the vents and cracks the crackle
// spots give, and the page picture composed of the parts the other Scene*.cpp files draw.

#include "Scene.h"
#include "SceneDrawing.h"

#include <cmath>

namespace artgen
{
// Page indices 0 to 2 used throughout the scene select from this table.
const char* const pageNames[3] = { "Rare", "Medium", "Well" };

using namespace drawing;

namespace
{
    // How squarely a point of the bowl faces the viewer (1 at the middle, 0 at the outline).
    float facing (Point<float> p)
    {
        // Offsets are normalised by the bowl's radii, so the outline is at distance 1. The result
        // is the height of a unit hemisphere: a point halfway out horizontally gives sqrt(0.75) ≈
        // 0.87. The clamp returns 0 outside the ellipse.
        const auto dx = (p.x - bowlCentre.x) / bowlRx;
        const auto dy = (p.y - bowlCentre.y) / bowlRy;
        return std::sqrt (juce::jmax (0.0f, 1.0f - dx * dx - dy * dy));
    }
}

Scene::Scene (const Layout& layoutToUse, KnobSweep sweepToUse)
    : layout (layoutToUse), sweep (sweepToUse)
{
    bowl = ellipse (bowlCentre, bowlRx, bowlRy);

    // The heap of coals in the collar: lumps along a low mound, back to front.
    Rng rng (7);
    constexpr int lumpCount = 27;

    for (int i = 0; i < lumpCount; ++i)
    {
        // Lumps cycle through three depths, each 4 px lower than the one before.
        const auto row = i % 3;
        // Lumps spread evenly over 160 px centred on the collar, plus up to 3 px of jitter. For
        // example, i = 0 sits about 77 px left of centre.
        const auto x = collarCentre.x - 80.0f + 160.0f * ((float) i + 0.5f) / (float) lumpCount + rng.range (-3.0f, 3.0f);
        // Dividing by 86 rather than 80 keeps 1 - u² positive at the ends: at u ≈ 0.9 the mound
        // still rises about 2.6 px, against 13 px at the middle.
        const auto u = (x - collarCentre.x) / 86.0f;
        const auto y = collarCentre.y - 4.0f - 13.0f * (1.0f - u * u) + 4.0f * (float) row + rng.range (-1.5f, 1.5f);
        const auto radius = rng.range (5.5f, 9.0f);

        Path lump;
        constexpr int corners = 7;
        const auto turn = rng.range (0.0f, 2.0f * pi);

        for (int c = 0; c < corners; ++c)
        {
            const auto a = turn + 2.0f * pi * (float) c / (float) corners;
            const auto r = radius * rng.range (0.72f, 1.08f);
            // Flattening y by 0.78 makes each lump wider than tall; radii vary from 0.72 to 1.08
            // of the lump radius.
            const Point<float> pt { x + r * std::cos (a), y + r * 0.78f * std::sin (a) };

            if (c == 0)
                lump.startNewSubPath (pt);
            else
                lump.lineTo (pt);
        }

        lump.closeSubPath();
        // The last field cycles 0 to 2 in a fixed order: i = 0 to 5 give 0, 2, 1, 1, 0, 2.
        heap.push_back ({ lump.createPathWithRoundedCorners (radius * 0.35f), { x, y }, radius, (i * 7 / 3) % 3 });
    }
}

//==============================================================================
std::vector<Scene::Vent> Scene::vents (int page) const
{
    std::vector<Vent> result;
    // Vents are the page's crackleSpot family, counted up to the first missing index.
    const auto prefix = named ("crackleSpot", page);
    const auto count = layout.countFamily (prefix);

    for (int i = 0; i < count; ++i)
    {
        const auto c = layout.point (prefix + juce::String (i));
        const auto angle = std::atan2 (c.y - bowlCentre.y, c.x - bowlCentre.x);
        // atan2 lies in -π..π, so the angle maps to six 60° sectors 0 to 5. The clamp catches an
        // angle of exactly π, which would give 6. A spot straight right of the centre falls in
        // sector 3.
        const auto sector = juce::jlimit (0, 5, (int) std::floor ((angle + pi) / (2.0f * pi) * 6.0f));
        // Seeding by index alone gives the vent at index i the same radius on every page and on
        // every run.
        Rng rng ((uint32_t) (500 + i));
        result.push_back ({ c, rng.range (4.3f, 6.0f), sector % 3 });
    }

    return result;
}

juce::Path Scene::ventHole (Point<float> centre, float radius) const
{
    // The hole narrows as its spot nears the bowl's outline, but never below 0.45 of its height.
    const auto squash = juce::jmax (0.45f, facing (centre));
    const auto angle = std::atan2 ((centre.y - bowlCentre.y) / bowlRy, (centre.x - bowlCentre.x) / bowlRx);
    Path hole;
    // The squashed axis is local x, which the rotation points outward from the bowl centre, so
    // holes are foreshortened in the radial direction.
    hole.addEllipse (-radius * squash, -radius, radius * 2.0f * squash, radius * 2.0f);
    hole.applyTransform (juce::AffineTransform::rotation (angle).translated (centre));
    return hole;
}

std::vector<juce::Path> Scene::cracks (int page) const
{
    std::vector<Path> result;

    // Only page 2 has cracks; every other page gets an empty list.
    if (page != 2)
        return result;

    Rng rng (91);
    const auto all = vents (page);

    // A crack starts at every third vent, heading roughly outward, then bends by up to 0.7 rad per
    // step, each step 4 to 8 px long.
    for (size_t i = 0; i < all.size(); i += 3)
    {
        auto p = all[i].centre;
        auto heading = std::atan2 (p.y - bowlCentre.y, p.x - bowlCentre.x) + rng.range (-0.9f, 0.9f);
        Path crack;
        crack.startNewSubPath (p);
        const auto steps = 4 + (int) (rng.next() * 4.0f);

        for (int s = 0; s < steps; ++s)
        {
            heading += rng.range (-0.7f, 0.7f);
            p += Point<float> (std::cos (heading), std::sin (heading)) * rng.range (4.0f, 8.0f);
            crack.lineTo (p);
        }

        result.push_back (crack);
    }

    return result;
}

//==============================================================================
void Scene::paintBackground (juce::Graphics& g, int page, bool withAmp, int skipDrip) const
{
    // Parts are painted back to front, so the order decides what covers what.
    paintBackdrop (g, page);
    paintHearth (g, page);
    paintLegs (g);
    paintSpeakerMount (g, page);
    paintBowl (g, page);
    paintHeapAtRest (g, page);
    paintVentsAtRest (g, page);
    paintBrowsAndSockets (g, page);

    for (int k = 0; k < 2; ++k)
    {
        paintEye (g, page, k);
        const auto white = layout.rect (named ("eyeWhite", page, k));
        const auto pupil = layout.rect (named ("pupil", page, k));
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (eyeShape (page, k));
        // Moves the pupil's rectangle centre onto the eye white's centre, giving the resting gaze;
        // the clip keeps it inside the eye shape.
        g.addTransform (juce::AffineTransform::translation (white.getCentre() - pupil.getCentre()));
        paintPupil (g, page, k);
    }

    paintNose (g);
    paintMouth (g, page, 0);
    paintDials (g, page);
    paintBand (g, page);

    // The drip at index skipDrip is left out, so a patch painted from this background does not
    // contain that drip. An index that matches no drip leaves them all in.
    for (int k = 0, n = layout.countFamily (named ("drip", page)); k < n; ++k)
        if (k != skipDrip)
            paintDrip (g, page, k);

    paintJewelAtRest (g, page);

    paintCone (g, page);

    for (int k = 0; k < 6; ++k)
        paintFlap (g, page, k);

    // Passing false leaves out the cable and transformer, so an image drawn this way shows the
    // page without them.
    if (withAmp)
        paintMovingAmp (g, page);
}

void Scene::paintMovingAmp (juce::Graphics& g, int page) const
{
    paintCable (g, page);
    paintTransformer (g, page);
}

} // namespace artgen
