#include "Scene.h"
#include "Letters.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace artgen
{

const char* const pageNames[3] = { "Rare", "Medium", "Well" };

namespace
{
    using juce::Colour;
    using juce::ColourGradient;
    using juce::Path;
    using juce::PathStrokeType;
    using juce::Point;
    using juce::Rectangle;
    using Stops = std::initializer_list<std::pair<double, Colour>>;

    constexpr float pi = juce::MathConstants<float>::pi;

    // The bowl: one round iron brazier filling most of the left of the face.
    const Point<float> bowlCentre { 229.0f, 234.5f };
    constexpr float bowlRx = 206.0f, bowlRy = 202.0f;

    // The collar at the top of the bowl, holding the heap of coals.
    const Point<float> collarCentre { 229.0f, 50.0f };
    constexpr float collarRx = 92.0f, collarRy = 15.0f;

    // The hearth plate carrying the page words, kept clear of the logo at (510, 510).
    const Rectangle<float> hearthPlate { 24.0f, 470.0f, 482.0f, 58.0f };

    // The speaker's iron ring round the cone, on which the flaps hinge.
    constexpr float ringRx = 35.5f, ringRy = 47.5f;

    // The terminal block the cable plugs into, above the speaker.
    const Rectangle<float> terminalBlock { 482.0f, 212.0f, 18.0f, 20.0f };

    // Palette: iron, brass and the ember ramp.
    const Colour ironDark { 0xff1a1614 }, iron { 0xff2a2420 }, ironLight { 0xff463a32 };
    const Colour brass { 0xffb08a4a }, brassDark { 0xff6a4c22 }, brassLight { 0xffe6c98a };
    const Colour ember0 { 0xff5a1408 }, ember1 { 0xffc8400f }, ember2 { 0xffff8a2a }, ember3 { 0xffffd27a };
    const Colour whiteHot { 0xfffff6e0 };
    const Colour soot { 0xff0c0908 };

    // Heat of each page on the ember ramp: the coals at rest and lit.
    constexpr float restHeat[3] = { 0.22f, 0.42f, 0.62f };
    constexpr float litHeat[3]  = { 0.62f, 0.9f, 1.08f };

    // 0 = dark red, 1/3 = red-orange, 2/3 = orange, 1 = pale yellow, 1.33 = white hot.
    Colour emberAt (float t)
    {
        t = juce::jlimit (0.0f, 1.33f, t);

        if (t < 1.0f / 3.0f)  return ember0.interpolatedWith (ember1, t * 3.0f);
        if (t < 2.0f / 3.0f)  return ember1.interpolatedWith (ember2, t * 3.0f - 1.0f);
        if (t < 1.0f)         return ember2.interpolatedWith (ember3, t * 3.0f - 2.0f);
        return ember3.interpolatedWith (whiteHot, (t - 1.0f) / 0.33f);
    }

    // A small deterministic generator, so the art is the same on every machine and run.
    struct Rng
    {
        explicit Rng (uint32_t seed) : state (seed * 2654435761u + 0x9e3779b9u) { next(); next(); }

        float next()
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return (float) (state & 0xffffffu) / 16777216.0f;
        }

        float range (float low, float high) { return low + (high - low) * next(); }

        uint32_t state;
    };

    ColourGradient radialGradient (Point<float> centre, float radius, Stops stops)
    {
        ColourGradient gradient (stops.begin()->second, centre, (stops.end() - 1)->second,
                                 centre.translated (juce::jmax (radius, 0.01f), 0.0f), true);

        for (const auto& stop : stops)
            if (stop.first > 0.0 && stop.first < 1.0)
                gradient.addColour (stop.first, stop.second);

        return gradient;
    }

    ColourGradient linearGradient (Point<float> from, Point<float> to, Stops stops)
    {
        ColourGradient gradient (stops.begin()->second, from, (stops.end() - 1)->second, to, false);

        for (const auto& stop : stops)
            if (stop.first > 0.0 && stop.first < 1.0)
                gradient.addColour (stop.first, stop.second);

        return gradient;
    }

    // Fills a shape with a radial gradient stretched into an ellipse of radii rx, ry.
    void fillElliptic (juce::Graphics& g, const Path& shape, Point<float> centre, float rx, float ry, Stops stops)
    {
        juce::FillType fill (radialGradient (centre, rx, stops));
        g.setFillType (fill.transformed (juce::AffineTransform::scale (1.0f, ry / rx, centre.x, centre.y)));
        g.fillPath (shape);
    }

    Path ellipse (Point<float> centre, float rx, float ry)
    {
        Path p;
        p.addEllipse (centre.x - rx, centre.y - ry, rx * 2.0f, ry * 2.0f);
        return p;
    }

    // A soft round glow that fades to nothing at its radii.
    void glow (juce::Graphics& g, Point<float> centre, float rx, float ry, Colour colour, float alpha)
    {
        fillElliptic (g, ellipse (centre, rx, ry), centre, rx, ry,
                      { { 0.0, colour.withMultipliedAlpha (alpha) },
                        { 0.35, colour.withMultipliedAlpha (alpha * 0.55f) },
                        { 0.7, colour.withMultipliedAlpha (alpha * 0.18f) },
                        { 1.0, colour.withAlpha (0.0f) } });
    }

    Point<float> onEllipse (Point<float> centre, float rx, float ry, float radians)
    {
        return { centre.x + rx * std::cos (radians), centre.y + ry * std::sin (radians) };
    }

    // How squarely a point of the bowl faces the viewer (1 at the middle, 0 at the outline).
    float facing (Point<float> p)
    {
        const auto dx = (p.x - bowlCentre.x) / bowlRx;
        const auto dy = (p.y - bowlCentre.y) / bowlRy;
        return std::sqrt (juce::jmax (0.0f, 1.0f - dx * dx - dy * dy));
    }

    // The lower edge of the riveted band across the bowl's front.
    float bandBottom (float x)
    {
        return 386.73f - 0.00028f * (x - bowlCentre.x) * (x - bowlCentre.x);
    }

    // A cast-metal word: a soft shadow, the body and a lit upper edge; lit words glow.
    void paintWord (juce::Graphics& g, const juce::String& word, Rectangle<float> box, bool lit, float heat)
    {
        const auto letters = castWord (word, box);
        const auto bounds = letters.getBounds();
        const auto unit = box.getHeight() / 10.0f;

        if (lit)
        {
            for (int i = 4; i >= 1; --i)
            {
                g.setColour (emberAt (heat * 0.8f).withAlpha (0.07f));
                g.strokePath (letters, PathStrokeType (unit * (float) i * 1.4f, PathStrokeType::curved, PathStrokeType::rounded));
            }
        }

        // Offset fills rather than outlines: the letters' strokes overlap, and an outline
        // would show every overlap. Shadow below right, a lit rim above left, then the body.
        g.setColour (soot.withAlpha (0.75f));
        g.fillPath (letters, juce::AffineTransform::translation (unit * 0.45f, unit * 0.6f));
        g.setColour ((lit ? whiteHot : brassLight).withAlpha (lit ? 0.9f : 0.35f));
        g.fillPath (letters, juce::AffineTransform::translation (-unit * 0.22f, -unit * 0.28f));

        if (lit)
            g.setGradientFill (linearGradient (bounds.getTopLeft(), bounds.getBottomLeft(),
                                               { { 0.0, emberAt (heat + 0.35f) }, { 0.55, emberAt (heat + 0.1f) }, { 1.0, emberAt (heat - 0.25f) } }));
        else
            g.setGradientFill (linearGradient (bounds.getTopLeft(), bounds.getBottomLeft(),
                                               { { 0.0, Colour (0xff6e5a48) }, { 0.5, Colour (0xff443830) }, { 1.0, Colour (0xff2a221d) } }));

        g.fillPath (letters);
    }

    // Round-headed rivet lit from the top left.
    void rivet (juce::Graphics& g, Point<float> c, float r, Colour base)
    {
        g.setColour (soot.withAlpha (0.55f));
        g.fillEllipse (c.x - r + r * 0.35f, c.y - r + r * 0.45f, r * 2.0f, r * 2.0f);
        fillElliptic (g, ellipse (c, r, r), c.translated (-r * 0.35f, -r * 0.4f), r * 1.6f, r * 1.6f,
                      { { 0.0, base.brighter (0.9f) }, { 0.45, base }, { 1.0, base.darker (0.8f) } });
    }

    // A per-page layout or art name: the family, the page word and, for members of a
    // numbered family, the index.
    juce::String named (const char* family, int page)
    {
        return family + juce::String (pageNames[page]);
    }

    juce::String named (const char* family, int page, int k)
    {
        return named (family, page) + juce::String (k);
    }

    // Where the heap's lumps show: the space above the collar and the collar's mouth,
    // the mouth shrunk by inset on each side.
    Path heapRoom (float inset)
    {
        Path room;
        room.addRectangle (collarCentre.x - collarRx, 14.0f, collarRx * 2.0f, collarCentre.y - 14.0f);
        room.addPath (ellipse (collarCentre, collarRx - inset, collarRy - inset));
        return room;
    }

    // A valve standing in its rectangle: the glass envelope's middle, top and bottom,
    // its half width, and its outline (round at the top, square at the base).
    struct Valve
    {
        float cx, top, glassBottom, halfWidth;
        Path glass;
    };

    Valve valveIn (Rectangle<float> v)
    {
        Valve valve { v.getCentreX(), v.getY() + 3.5f, v.getBottom() - 14.0f, v.getWidth() * 0.3f, {} };
        valve.glass.addRoundedRectangle (valve.cx - valve.halfWidth, valve.top, valve.halfWidth * 2.0f, valve.glassBottom - valve.top,
                                         valve.halfWidth, valve.halfWidth, true, true, false, false);
        return valve;
    }

    // The lowest point of a mouth opening at x: where the coal bed lies.
    float floorOf (const Path& opening, float x)
    {
        const auto b = opening.getBounds();
        auto y = b.getBottom();

        while (y > b.getY() && ! opening.contains (x, y))
            y -= 0.25f;

        return y;
    }

    Path polyline (std::initializer_list<Point<float>> points)
    {
        Path p;
        bool first = true;

        for (auto pt : points)
        {
            if (first)
                p.startNewSubPath (pt);
            else
                p.lineTo (pt);

            first = false;
        }

        return p;
    }
}

//==============================================================================
Scene::Scene (const Layout& layoutToUse, KnobSweep sweepToUse)
    : layout (layoutToUse), sweep (sweepToUse)
{
    bowl = ellipse (bowlCentre, bowlRx, bowlRy);

    // The heap of coals in the collar: lumps along a low mound, back to front.
    Rng rng (7);
    constexpr int lumpCount = 27;

    for (int i = 0; i < lumpCount; ++i)
    {
        const auto row = i % 3;
        const auto x = collarCentre.x - 80.0f + 160.0f * ((float) i + 0.5f) / (float) lumpCount + rng.range (-3.0f, 3.0f);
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
            const Point<float> pt { x + r * std::cos (a), y + r * 0.78f * std::sin (a) };

            if (c == 0)
                lump.startNewSubPath (pt);
            else
                lump.lineTo (pt);
        }

        lump.closeSubPath();
        heap.push_back ({ lump.createPathWithRoundedCorners (radius * 0.35f), { x, y }, radius, (i * 7 / 3) % 3 });
    }
}

//==============================================================================
std::vector<Scene::Vent> Scene::vents (int page) const
{
    std::vector<Vent> result;
    const auto prefix = named ("crackleSpot", page);
    const auto count = layout.countFamily (prefix);

    for (int i = 0; i < count; ++i)
    {
        const auto c = layout.point (prefix + juce::String (i));
        const auto angle = std::atan2 (c.y - bowlCentre.y, c.x - bowlCentre.x);
        const auto sector = juce::jlimit (0, 5, (int) std::floor ((angle + pi) / (2.0f * pi) * 6.0f));
        Rng rng ((uint32_t) (500 + i));
        result.push_back ({ c, rng.range (4.3f, 6.0f), sector % 3 });
    }

    return result;
}

juce::Path Scene::ventHole (Point<float> centre, float radius) const
{
    const auto squash = juce::jmax (0.45f, facing (centre));
    const auto angle = std::atan2 ((centre.y - bowlCentre.y) / bowlRy, (centre.x - bowlCentre.x) / bowlRx);
    Path hole;
    hole.addEllipse (-radius * squash, -radius, radius * 2.0f * squash, radius * 2.0f);
    hole.applyTransform (juce::AffineTransform::rotation (angle).translated (centre));
    return hole;
}

std::vector<juce::Path> Scene::cracks (int page) const
{
    std::vector<Path> result;

    if (page != 2)
        return result;

    Rng rng (91);
    const auto all = vents (page);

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
        g.addTransform (juce::AffineTransform::translation (white.getCentre() - pupil.getCentre()));
        paintPupil (g, page, k);
    }

    paintNose (g);
    paintMouth (g, page, 0);
    paintDials (g, page);
    paintBand (g, page);

    for (int k = 0, n = layout.countFamily (named ("drip", page)); k < n; ++k)
        if (k != skipDrip)
            paintDrip (g, page, k);

    paintJewelAtRest (g, page);

    paintCone (g, page);

    for (int k = 0; k < 6; ++k)
        paintFlap (g, page, k);

    if (withAmp)
    {
        paintCable (g, page);
        paintTransformer (g, page);
    }
}

void Scene::paintBackdrop (juce::Graphics& g, int page) const
{
    // A sooty brick wall, warmed from behind the bowl by the fire.
    g.setGradientFill (linearGradient ({ 0.0f, 0.0f }, { 0.0f, 470.0f },
                                       { { 0.0, Colour (0xff110d0c) }, { 0.6, Colour (0xff1a1412) }, { 1.0, Colour (0xff221a16) } }));
    g.fillRect (0.0f, 0.0f, 560.0f, 560.0f);

    const Colour backGlow[3] = { Colour (0xff7a1c0a), Colour (0xffc8500f), Colour (0xffffa040) };
    const float backAlpha[3] = { 0.32f, 0.3f, 0.34f };
    glow (g, bowlCentre.translated (10.0f, 20.0f), 330.0f, 310.0f, backGlow[page], backAlpha[page]);

    g.setColour (soot.withAlpha (0.35f));

    for (int row = 0; row * 24 < 470; ++row)
    {
        const auto y = (float) row * 24.0f + 10.0f;
        g.fillRect (0.0f, y, 560.0f, 1.3f);
        const auto offset = (row % 2) * 27.0f;

        for (float x = offset - 27.0f; x < 560.0f; x += 54.0f)
            g.fillRect (x, y, 1.3f, 24.0f);
    }

    // The wall's darker corners.
    g.setGradientFill (radialGradient ({ 260.0f, 250.0f }, 420.0f,
                                       { { 0.0, Colour (0x00000000) }, { 0.7, Colour (0x00000000) }, { 1.0, soot.withAlpha (0.55f) } }));
    g.fillRect (0.0f, 0.0f, 560.0f, 560.0f);
}

void Scene::paintHearth (juce::Graphics& g, int page) const
{
    // Floor under the plate.
    g.setGradientFill (linearGradient ({ 0.0f, 455.0f }, { 0.0f, 560.0f },
                                       { { 0.0, Colour (0xff1c1512) }, { 1.0, Colour (0xff0e0b0a) } }));
    g.fillRect (0.0f, 455.0f, 560.0f, 105.0f);
    glow (g, { 230.0f, 470.0f }, 260.0f, 50.0f, emberAt (restHeat[page]), 0.35f);

    // The plate, its bevel and its corner rivets.
    const auto plate = hearthPlate;
    g.setColour (soot.withAlpha (0.6f));
    g.fillRoundedRectangle (plate.translated (3.0f, 5.0f), 5.0f);
    g.setGradientFill (linearGradient (plate.getTopLeft(), plate.getBottomLeft(),
                                       { { 0.0, Colour (0xff4a3d34) }, { 0.12, Colour (0xff2e2621) }, { 0.85, Colour (0xff231c18) }, { 1.0, Colour (0xff171210) } }));
    g.fillRoundedRectangle (plate, 5.0f);
    g.setGradientFill (linearGradient (plate.getTopLeft(), plate.getTopRight(),
                                       { { 0.0, Colour (0x00000000) }, { 0.5, emberAt (restHeat[page]).withAlpha (0.12f) }, { 1.0, Colour (0x00000000) } }));
    g.fillRoundedRectangle (plate, 5.0f);
    g.setColour (brassLight.withAlpha (0.18f));
    g.drawLine (plate.getX() + 6.0f, plate.getY() + 1.2f, plate.getRight() - 6.0f, plate.getY() + 1.2f, 1.2f);
    g.setColour (soot);
    g.drawRoundedRectangle (plate, 5.0f, 1.8f);

    for (auto corner : { plate.getTopLeft().translated (9.0f, 9.0f), plate.getTopRight().translated (-9.0f, 9.0f),
                         plate.getBottomLeft().translated (9.0f, -9.0f), plate.getBottomRight().translated (-9.0f, -9.0f) })
        rivet (g, corner, 3.2f, brass.darker (0.3f));

    // The three page words, this page's word lit from within.
    const char* const words[3] = { "RARE", "MEDIUM", "WELL" };
    const char* const hits[3] = { "rareHit", "mediumHit", "wellHit" };

    for (int i = 0; i < 3; ++i)
    {
        auto box = layout.rect (hits[i]).reduced (12.0f, 13.0f);

        // Keep WELL clear of the logo badge in the corner.
        if (box.getRight() > 500.0f)
            box.setRight (500.0f);

        paintWord (g, words[i], box, i == page, litHeat[page]);
    }
}

void Scene::paintLegs (juce::Graphics& g) const
{
    for (int side = 0; side < 2; ++side)
    {
        const auto dir = side == 0 ? -1.0f : 1.0f;
        const auto top = Point<float> (bowlCentre.x + dir * 118.0f, 388.0f);
        const auto foot = Point<float> (bowlCentre.x + dir * 150.0f, 474.0f);

        Path leg;
        leg.startNewSubPath (top.translated (-9.0f, 0.0f));
        leg.quadraticTo (top.x + dir * 22.0f - 7.0f, 440.0f, foot.x - 6.0f, foot.y - 8.0f);
        leg.lineTo (foot.x - 12.0f * (side == 0 ? 1.0f : -0.2f), foot.y);
        leg.lineTo (foot.x + 12.0f * (side == 0 ? 0.2f : 1.0f), foot.y);
        leg.lineTo (foot.x + 6.0f, foot.y - 8.0f);
        leg.quadraticTo (top.x + dir * 22.0f + 7.0f, 440.0f, top.x + 9.0f, top.y);
        leg.closeSubPath();

        g.setColour (soot.withAlpha (0.5f));
        g.fillPath (leg, juce::AffineTransform::translation (4.0f, 3.0f));
        g.setGradientFill (linearGradient (top.translated (-10.0f, 0.0f), top.translated (10.0f, 0.0f),
                                           { { 0.0, ironLight }, { 0.4, iron }, { 1.0, ironDark } }));
        g.fillPath (leg);
        g.setColour (soot);
        g.strokePath (leg, PathStrokeType (1.6f));
    }
}

void Scene::paintBowl (juce::Graphics& g, int page) const
{
    g.setColour (soot.withAlpha (0.5f));
    g.fillPath (bowl, juce::AffineTransform::translation (6.0f, 8.0f));

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (bowl);

        // Iron lit from the top left; Well's iron is scorched paler.
        const Colour light[3] = { Colour (0xff4e4038), Colour (0xff53433a), Colour (0xff5c5350) };
        const Colour mid[3]   = { iron, Colour (0xff2c2420), Colour (0xff35302f) };
        const Colour dark[3]  = { ironDark, ironDark, Colour (0xff1d1819) };
        fillElliptic (g, bowl, { 150.0f, 128.0f }, 360.0f, 360.0f,
                      { { 0.0, light[page] }, { 0.32, mid[page] }, { 0.75, dark[page] }, { 1.0, Colour (0xff100c0b) } });

        // Smooth mottling of the casting: a few large soft blotches, no grain.
        Rng rng (1234);

        for (int i = 0; i < 38; ++i)
        {
            const Point<float> c { rng.range (30.0f, 430.0f), rng.range (35.0f, 435.0f) };
            const auto r = rng.range (18.0f, 60.0f);
            const auto lighter = rng.next() < 0.45f;
            glow (g, c, r, r * rng.range (0.6f, 1.0f), lighter ? Colour (0xff6a5a4e) : soot, rng.range (0.1f, 0.2f));
        }

        // A broad soft sheen where the light falls on the upper left.
        glow (g, { 128.0f, 112.0f }, 120.0f, 90.0f, Colour (0xffb8a494), 0.16f);

        // Heat soaking up from the fire below, stronger on hotter pages.
        const float soak[3] = { 0.22f, 0.28f, 0.38f };
        glow (g, { 229.0f, 420.0f }, 250.0f, 170.0f, emberAt (restHeat[page] + 0.1f), soak[page]);

        if (page == 2)
        {
            // Temper colours of scorched iron: a straw and violet sheen round the hot lower half.
            glow (g, { 200.0f, 330.0f }, 190.0f, 120.0f, Colour (0xff6a5878), 0.22f);
            glow (g, { 300.0f, 260.0f }, 120.0f, 90.0f, Colour (0xff8a7048), 0.16f);
        }

        // Darker rim, then the lit edge on the upper left and the reflected warm edge below.
        for (int i = 0; i < 6; ++i)
        {
            g.setColour (soot.withAlpha (0.09f));
            g.strokePath (bowl, PathStrokeType (8.0f + 9.0f * (float) i));
        }

        Path litEdge;
        litEdge.addCentredArc (bowlCentre.x, bowlCentre.y, bowlRx - 5.0f, bowlRy - 5.0f, 0.0f, -1.95f, -0.25f, true);
        g.setColour (Colour (0xffa08e80).withAlpha (0.22f));
        g.strokePath (litEdge, PathStrokeType (5.0f, PathStrokeType::curved, PathStrokeType::rounded));
        g.setColour (Colour (0xffd8c8b8).withAlpha (0.2f));
        g.strokePath (litEdge, PathStrokeType (1.6f, PathStrokeType::curved, PathStrokeType::rounded));

        Path warmEdge;
        warmEdge.addCentredArc (bowlCentre.x, bowlCentre.y, bowlRx - 4.0f, bowlRy - 4.0f, 0.0f, 2.2f, 4.1f, true);
        g.setColour (emberAt (restHeat[page] + 0.2f).withAlpha (0.25f));
        g.strokePath (warmEdge, PathStrokeType (4.0f, PathStrokeType::curved, PathStrokeType::rounded));

        // Well's iron is cracked, and the cracks glow.
        for (const auto& crack : cracks (page))
        {
            g.setColour (ember1.withAlpha (0.22f));
            g.strokePath (crack, PathStrokeType (5.0f, PathStrokeType::curved, PathStrokeType::rounded));
            g.setColour (soot);
            g.strokePath (crack, PathStrokeType (2.2f, PathStrokeType::mitered, PathStrokeType::rounded));
            g.setColour (ember2);
            g.strokePath (crack, PathStrokeType (1.1f, PathStrokeType::mitered, PathStrokeType::rounded));
            g.setColour (ember3.withAlpha (0.8f));
            g.strokePath (crack, PathStrokeType (0.45f, PathStrokeType::mitered, PathStrokeType::rounded));
        }

    }

    g.setColour (Colour (0xff0e0b0a));
    g.strokePath (bowl, PathStrokeType (2.0f));
}

void Scene::paintHeapAtRest (juce::Graphics& g, int page) const
{
    const auto collar = ellipse (collarCentre, collarRx, collarRy);

    // The dark mouth of the collar and its back rim.
    g.setColour (soot);
    g.fillPath (collar);
    Path back;
    back.addCentredArc (collarCentre.x, collarCentre.y, collarRx, collarRy, 0.0f, -pi * 0.5f, pi * 0.5f, true);
    g.setColour (Colour (0xff3a302a));
    g.strokePath (back, PathStrokeType (3.0f));

    {
        // The lumps heap up over the back rim and sink behind the front lip.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (heapRoom (0.0f));

        glow (g, collarCentre.translated (0.0f, -6.0f), collarRx, 24.0f, emberAt (restHeat[page]), 0.5f);

        for (const auto& lump : heap)
        {
            fillElliptic (g, lump.shape, lump.centre.translated (-lump.radius * 0.3f, -lump.radius * 0.35f), lump.radius * 1.4f, lump.radius * 1.4f,
                          { { 0.0, Colour (0xff4a3e38) }, { 0.6, Colour (0xff241c19) }, { 1.0, Colour (0xff120d0b) } });
            g.setColour (emberAt (restHeat[page]).withAlpha (0.75f));
            g.strokePath (lump.shape, PathStrokeType (1.1f), juce::AffineTransform::translation (0.0f, 0.6f));
            g.setColour (soot.withAlpha (0.8f));
            g.strokePath (lump.shape, PathStrokeType (0.6f));
        }
    }

    // The front lip of the collar.
    Path front;
    front.addCentredArc (collarCentre.x, collarCentre.y, collarRx, collarRy, 0.0f, pi * 0.5f, pi * 1.5f, true);
    g.setColour (soot);
    g.strokePath (front, PathStrokeType (7.5f, PathStrokeType::curved, PathStrokeType::rounded));
    g.setGradientFill (linearGradient ({ 0.0f, collarCentre.y + collarRy - 4.0f }, { 0.0f, collarCentre.y + collarRy + 4.0f },
                                       { { 0.0, Colour (0xff6a5a4e) }, { 0.5, Colour (0xff3a302a) }, { 1.0, Colour (0xff1e1815) } }));
    g.strokePath (front, PathStrokeType (5.5f, PathStrokeType::curved, PathStrokeType::rounded));
}

void Scene::paintVentsAtRest (juce::Graphics& g, int page) const
{
    for (const auto& vent : vents (page))
    {
        const auto hole = ventHole (vent.centre, vent.radius);
        const auto rim = ventHole (vent.centre, vent.radius + 2.2f);

        fillElliptic (g, rim, vent.centre.translated (-2.0f, -2.0f), 9.0f, 9.0f,
                      { { 0.0, Colour (0xff4e4038) }, { 0.7, Colour (0xff241d19) }, { 1.0, Colour (0xff15100e) } });
        g.setColour (soot);
        g.fillPath (hole);
        fillElliptic (g, hole, vent.centre.translated (0.5f, 1.2f), 5.0f, 5.0f,
                      { { 0.0, emberAt (restHeat[page] + 0.12f) }, { 0.7, emberAt (restHeat[page] - 0.1f) }, { 1.0, soot } });

        // The hole's upper wall in shadow.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (hole);
        g.setColour (soot.withAlpha (0.7f));
        g.fillPath (hole, juce::AffineTransform::translation (0.0f, -3.2f));
    }
}

void Scene::paintBrowsAndSockets (juce::Graphics& g, int page) const
{
    for (int k = 0; k < 2; ++k)
    {
        const auto shape = eyeShape (page, k);
        const auto eye = layout.rect (named ("eye", page, k));
        const auto c = eye.getCentre();

        // Socket: a dark recess round the vent.
        const auto socket = shape.createPathWithRoundedCorners (2.0f);
        g.setColour (soot.withAlpha (0.85f));
        g.strokePath (socket, PathStrokeType (6.0f, PathStrokeType::curved, PathStrokeType::rounded));
        g.setColour (Colour (0xff5a4a40).withAlpha (0.45f));
        g.strokePath (socket, PathStrokeType (1.4f), juce::AffineTransform::translation (0.8f, 3.0f));

        // Brow: an iron ridge, slanting down toward the nose; Well's brow is heavy and low.
        const auto inner = k == 0 ? 1.0f : -1.0f;
        const float browLift[3] = { 11.0f, 10.0f, 6.5f };
        const float browSlant[3] = { 3.0f, 5.5f, 9.0f };
        const float browWeight[3] = { 5.5f, 6.0f, 8.5f };
        const auto halfWidth = eye.getWidth() * 0.62f;
        const Point<float> outerEnd { c.x - inner * halfWidth, eye.getY() - browLift[page] + 2.0f + browSlant[page] * -0.5f };
        const Point<float> innerEnd { c.x + inner * halfWidth, eye.getY() - browLift[page] + browSlant[page] };

        Path brow;
        brow.startNewSubPath (outerEnd);
        brow.quadraticTo ({ c.x, eye.getY() - browLift[page] - 5.0f }, innerEnd);

        g.setColour (soot.withAlpha (0.6f));
        g.strokePath (brow, PathStrokeType (browWeight[page] + 2.0f, PathStrokeType::curved, PathStrokeType::rounded),
                      juce::AffineTransform::translation (1.5f, 2.5f));
        g.setGradientFill (linearGradient ({ c.x, eye.getY() - 22.0f }, { c.x, eye.getY() }, { { 0.0, Colour (0xff6e5e52) }, { 1.0, Colour (0xff241d19) } }));
        g.strokePath (brow, PathStrokeType (browWeight[page], PathStrokeType::curved, PathStrokeType::rounded));
        g.setColour (Colour (0xffc8b4a0).withAlpha (0.25f));
        g.strokePath (brow, PathStrokeType (1.2f, PathStrokeType::curved, PathStrokeType::rounded),
                      juce::AffineTransform::translation (-0.5f, -browWeight[page] * 0.3f));
    }
}

void Scene::paintNose (juce::Graphics& g) const
{
    // A hex bolt for a nose, between the eyes and above the fire door.
    const Point<float> c { 148.5f, 179.5f };
    constexpr float r = 7.5f;
    Path hex;
    hex.addPolygon (c, 6, r, pi / 6.0f);

    g.setColour (soot.withAlpha (0.6f));
    g.fillPath (hex, juce::AffineTransform::translation (2.0f, 3.0f));
    g.setGradientFill (linearGradient (c.translated (-r, -r), c.translated (r, r),
                                       { { 0.0, Colour (0xff7a6a5c) }, { 0.45, Colour (0xff3e342c) }, { 1.0, Colour (0xff1a1412) } }));
    g.fillPath (hex);
    g.setColour (soot);
    g.strokePath (hex, PathStrokeType (1.3f));
    fillElliptic (g, ellipse (c, r * 0.55f, r * 0.55f), c.translated (-r * 0.2f, -r * 0.25f), r * 0.9f, r * 0.9f,
                  { { 0.0, Colour (0xff8a7a6a) }, { 0.6, Colour (0xff3a302a) }, { 1.0, Colour (0xff201a16) } });
    g.setColour (soot.withAlpha (0.8f));
    g.drawLine (c.x - r * 0.4f, c.y + r * 0.1f, c.x + r * 0.4f, c.y - r * 0.1f, 1.1f);
}

void Scene::paintDials (juce::Graphics& g, int page) const
{
    const struct { const char* name; const char* word; float ringOut; float ticks; bool labelBelow; } dials[2] = {
        { "knob", "DRIVE", 1.27f, 11.0f, true },
        { "blend", "BLEND", 1.32f, 7.0f, false } };

    for (const auto& dial : dials)
    {
        const auto area = layout.rect (dial.name);
        const auto c = area.getCentre();
        const auto r = area.getWidth() * 0.5f;
        const auto outer = r * dial.ringOut;

        // A brass damper plate with engraved heat ticks round the knob's recess.
        g.setColour (soot.withAlpha (0.5f));
        g.fillEllipse (c.x - outer + 2.0f, c.y - outer + 3.0f, outer * 2.0f, outer * 2.0f);
        fillElliptic (g, ellipse (c, outer, outer), c.translated (-outer * 0.4f, -outer * 0.45f), outer * 2.0f, outer * 2.0f,
                      { { 0.0, brassLight }, { 0.35, brass }, { 0.8, brassDark }, { 1.0, Colour (0xff3a2812) } });
        g.setColour (soot.withAlpha (0.85f));
        g.drawEllipse (c.x - outer, c.y - outer, outer * 2.0f, outer * 2.0f, 1.5f);

        const auto steps = (int) dial.ticks;

        for (int i = 0; i < steps; ++i)
        {
            const auto t = (float) i / (float) (steps - 1);
            const auto a = sweep.radiansAt (t);
            const auto major = i == 0 || i == steps - 1 || i == steps / 2;
            const auto r0 = r * 1.04f, r1 = outer - (major ? 1.5f : 3.0f) * (r / 18.0f);
            const Point<float> from { c.x + r0 * std::sin (a), c.y - r0 * std::cos (a) };
            const Point<float> to { c.x + r1 * std::sin (a), c.y - r1 * std::cos (a) };
            g.setColour (t > 0.6f ? emberAt (0.2f + t * restHeat[page] + 0.3f * t) : soot.withAlpha (0.85f));
            g.drawLine ({ from, to }, (major ? 1.6f : 1.0f) * juce::jmax (0.75f, r / 30.0f));
        }

        // The recess the knob turns in.
        fillElliptic (g, ellipse (c, r * 1.02f, r * 1.02f), c, r * 1.02f, r * 1.02f,
                      { { 0.0, Colour (0xff1a1412) }, { 0.85, soot }, { 1.0, Colour (0xff2a2018) } });

        const auto labelHeight = juce::jmax (8.0f, r * 0.3f);
        const auto label = dial.labelBelow
                               ? Rectangle<float> (c.x - r * 0.7f, c.y + outer + 2.5f, r * 1.4f, labelHeight)
                               : Rectangle<float> (c.x - r * 1.15f, c.y - outer - labelHeight - 3.0f, r * 2.3f, labelHeight);
        paintWord (g, dial.word, label, false, 0.0f);
    }
}

void Scene::paintBand (juce::Graphics& g, int page) const
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (bowl);

    Path band;
    band.startNewSubPath (0.0f, bandBottom (0.0f) - 13.0f);

    for (float x = 0.0f; x <= 460.0f; x += 10.0f)
        band.lineTo (x, bandBottom (x) - 13.0f);

    for (float x = 460.0f; x >= 0.0f; x -= 10.0f)
        band.lineTo (x, bandBottom (x));

    band.closeSubPath();

    g.setColour (soot.withAlpha (0.55f));
    g.fillPath (band, juce::AffineTransform::translation (0.0f, 3.0f));
    g.setGradientFill (linearGradient ({ 0.0f, 372.0f }, { 0.0f, 387.0f },
                                       { { 0.0, Colour (0xff6a5848) }, { 0.25, Colour (0xff3e322a) }, { 0.8, Colour (0xff241c18) }, { 1.0, Colour (0xff171210) } }));
    g.fillPath (band);
    glow (g, { 229.0f, 384.0f }, 150.0f, 10.0f, emberAt (restHeat[page] + 0.15f), 0.25f);
    g.setColour (soot);
    g.strokePath (band, PathStrokeType (1.4f));

    for (float x = 52.0f; x < 420.0f; x += 26.0f)
        rivet (g, { x, bandBottom (x) - 6.5f }, 2.5f, brass.darker (0.2f));
}

void Scene::paintJewelAtRest (juce::Graphics& g, int page) const
{
    const auto area = layout.rect (named ("indicator", page));
    const auto c = area.getCentre();

    // A boss under the chin that carries the pilot jewel's brass bezel.
    g.setColour (soot.withAlpha (0.5f));
    g.fillEllipse (c.x - 18.0f, c.y - 16.0f, 40.0f, 40.0f);
    fillElliptic (g, ellipse (c, 20.0f, 20.0f), c.translated (-8.0f, -9.0f), 34.0f, 34.0f,
                  { { 0.0, brassLight }, { 0.4, brass }, { 1.0, brassDark } });
    g.setColour (soot);
    g.drawEllipse (c.x - 20.0f, c.y - 20.0f, 40.0f, 40.0f, 1.5f);

    for (int i = 0; i < 8; ++i)
    {
        const auto a = 2.0f * pi * (float) i / 8.0f;
        rivet (g, { c.x + 17.6f * std::cos (a), c.y + 17.6f * std::sin (a) }, 1.1f, brass);
    }

    // Unlit glass: deep red, a dull highlight.
    fillElliptic (g, ellipse (c, 14.5f, 14.5f), c.translated (-4.0f, -5.0f), 20.0f, 20.0f,
                  { { 0.0, Colour (0xff5a1a10) }, { 0.6, Colour (0xff30100a) }, { 1.0, Colour (0xff140604) } });
    g.setColour (soot);
    g.drawEllipse (c.x - 14.5f, c.y - 14.5f, 29.0f, 29.0f, 1.6f);
    glow (g, c.translated (-5.0f, -6.0f), 5.0f, 3.5f, Colour (0xffffe0c0), 0.35f);
}

void Scene::paintSpeakerMount (juce::Graphics& g, int page) const
{
    const auto centre = layout.point (named ("coneCentre", page));

    // The speaker post down to the floor and the bracket shelf under the transformer.
    g.setColour (soot.withAlpha (0.5f));
    g.fillRect (centre.x - 2.0f, centre.y + ringRy - 2.0f, 10.0f, 474.0f - centre.y - ringRy);
    g.setGradientFill (linearGradient ({ centre.x - 4.0f, 0.0f }, { centre.x + 4.0f, 0.0f }, { { 0.0, ironLight }, { 1.0, ironDark } }));
    g.fillRect (centre.x - 4.0f, centre.y + ringRy - 2.0f, 8.0f, 472.0f - centre.y - ringRy);
    g.setGradientFill (linearGradient ({ 0.0f, 466.0f }, { 0.0f, 474.0f }, { { 0.0, ironLight }, { 1.0, ironDark } }));
    g.fillRoundedRectangle (centre.x - 16.0f, 466.0f, 32.0f, 8.0f, 2.0f);

    // The shelf bolted to the bowl's shoulder that the transformer stands on, with its brace.
    Path brace = polyline ({ { 452.0f, 214.0f }, { 430.0f, 262.0f } });
    g.setColour (soot);
    g.strokePath (brace, PathStrokeType (6.5f, PathStrokeType::curved, PathStrokeType::rounded));
    g.setColour (iron.brighter (0.3f));
    g.strokePath (brace, PathStrokeType (4.0f, PathStrokeType::curved, PathStrokeType::rounded));
    g.setGradientFill (linearGradient ({ 0.0f, 208.0f }, { 0.0f, 217.0f }, { { 0.0, Colour (0xff5e4e42) }, { 1.0, Colour (0xff1c1614) } }));
    g.fillRect (341.0f, 209.0f, 128.0f, 8.0f);
    g.setColour (soot);
    g.drawRect (341.0f, 209.0f, 128.0f, 8.0f, 1.2f);

    // The terminal block the cable plugs into, and the strap down to the speaker ring.
    g.setGradientFill (linearGradient ({ terminalBlock.getX(), 0.0f }, { terminalBlock.getRight(), 0.0f }, { { 0.0, ironLight }, { 1.0, ironDark } }));
    g.fillRect (centre.x - 10.0f, terminalBlock.getBottom() - 2.0f, 7.0f, centre.y - ringRy - terminalBlock.getBottom() + 5.0f);
    g.setColour (soot.withAlpha (0.6f));
    g.fillRoundedRectangle (terminalBlock.translated (2.0f, 2.0f), 2.5f);
    g.setGradientFill (linearGradient (terminalBlock.getTopLeft(), terminalBlock.getBottomRight(),
                                       { { 0.0, Colour (0xff5e4e42) }, { 0.5, Colour (0xff2e2621) }, { 1.0, Colour (0xff181311) } }));
    g.fillRoundedRectangle (terminalBlock, 2.5f);
    g.setColour (soot);
    g.drawRoundedRectangle (terminalBlock, 2.5f, 1.3f);
    rivet (g, terminalBlock.getBottomLeft().translated (4.5f, -4.5f), 1.6f, brass);
    rivet (g, terminalBlock.getBottomRight().translated (-4.5f, -4.5f), 1.6f, brass);

    // The iron ring round the cone, with its bolts.
    const auto ring = ellipse (centre, ringRx, ringRy);
    g.setColour (soot.withAlpha (0.55f));
    g.fillPath (ring, juce::AffineTransform::translation (3.0f, 4.0f));
    fillElliptic (g, ring, centre.translated (-14.0f, -18.0f), 60.0f, 78.0f,
                  { { 0.0, Colour (0xff5e4e42) }, { 0.5, Colour (0xff2e2621) }, { 1.0, Colour (0xff171210) } });
    g.setColour (soot);
    g.strokePath (ring, PathStrokeType (1.6f));
    g.fillPath (ellipse (centre, ringRx - 4.2f, ringRy - 4.2f));

    for (int i = 0; i < 8; ++i)
        rivet (g, onEllipse (centre, ringRx - 2.1f, ringRy - 2.1f, 2.0f * pi * ((float) i + 0.5f) / 8.0f), 1.4f, brass);
}

void Scene::paintValveCold (juce::Graphics& g, int page) const
{
    const auto [cx, top, glassBottom, halfWidth, glass] = valveIn (layout.rect (named ("valveDim", page)));

    // Base in the socket.
    g.setGradientFill (linearGradient ({ cx - halfWidth, 0.0f }, { cx + halfWidth, 0.0f },
                                       { { 0.0, Colour (0xff3a2a1c) }, { 0.35, Colour (0xff6a4e30) }, { 1.0, Colour (0xff20160e) } }));
    g.fillRoundedRectangle (cx - halfWidth - 1.5f, glassBottom - 3.0f, halfWidth * 2.0f + 3.0f, 10.0f, 2.0f);

    // Glass envelope, smoky with the plates and the getter inside.
    g.setGradientFill (linearGradient ({ cx - halfWidth, 0.0f }, { cx + halfWidth, 0.0f },
                                       { { 0.0, Colour (0xff3a3a40) }, { 0.3, Colour (0xff20222a) }, { 1.0, Colour (0xff121318) } }));
    g.fillPath (glass);
    g.setColour (Colour (0xff5a5a60));
    g.fillRect (cx - halfWidth * 0.55f, top + (glassBottom - top) * 0.3f, halfWidth * 1.1f, (glassBottom - top) * 0.48f);
    g.setColour (soot.withAlpha (0.6f));
    g.fillRect (cx - halfWidth * 0.08f, top + (glassBottom - top) * 0.3f, halfWidth * 0.16f, (glassBottom - top) * 0.48f);
    g.setColour (Colour (0xff9a9aa8).withAlpha (0.6f));
    g.fillEllipse (cx - halfWidth * 0.75f, top + 1.0f, halfWidth * 1.5f, 5.0f);
    g.setColour (Colour (0xffd0d8e8).withAlpha (0.3f));
    g.fillRoundedRectangle (cx - halfWidth * 0.7f, top + 6.0f, 2.2f, (glassBottom - top) * 0.7f, 1.1f);
    g.setColour (soot);
    g.strokePath (glass, PathStrokeType (1.5f));
}

//==============================================================================
void Scene::paintCoals (juce::Graphics& g, int page, int cluster) const
{
    const auto heat = litHeat[page];

    for (const auto& vent : vents (page))
    {
        if (vent.cluster != cluster)
            continue;

        glow (g, vent.centre, vent.radius * 3.3f, vent.radius * 3.3f, emberAt (heat - 0.15f), 0.5f);
        const auto hole = ventHole (vent.centre, vent.radius - 0.2f);
        fillElliptic (g, hole, vent.centre.translated (0.4f, 1.0f), 5.2f, 5.2f,
                      { { 0.0, emberAt (heat + 0.3f) }, { 0.6, emberAt (heat) }, { 1.0, emberAt (heat - 0.3f).withAlpha (0.6f) } });
    }

    const auto room = heapRoom (3.0f);

    for (const auto& lump : heap)
    {
        if (lump.cluster != cluster)
            continue;

        glow (g, lump.centre, lump.radius * 2.0f, lump.radius * 1.5f, emberAt (heat - 0.1f), 0.45f);

        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (room);
        fillElliptic (g, lump.shape, lump.centre.translated (0.0f, lump.radius * 0.3f), lump.radius * 1.2f, lump.radius * 1.2f,
                      { { 0.0, emberAt (heat + 0.2f).withAlpha (0.95f) }, { 0.7, emberAt (heat - 0.2f).withAlpha (0.8f) }, { 1.0, emberAt (heat - 0.4f).withAlpha (0.5f) } });
    }

    // On Well, the cracks' glow flares with the coals.
    const auto all = cracks (page);

    for (size_t i = 0; i < all.size(); ++i)
    {
        if ((int) (i % 3) != cluster)
            continue;

        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (bowl);
        g.setColour (ember2.withAlpha (0.3f));
        g.strokePath (all[i], PathStrokeType (6.0f, PathStrokeType::curved, PathStrokeType::rounded));
        g.setColour (ember3.withAlpha (0.85f));
        g.strokePath (all[i], PathStrokeType (1.3f, PathStrokeType::mitered, PathStrokeType::rounded));
    }
}

void Scene::paintWarm (juce::Graphics& g) const
{
    // Heat soaking through the whole bowl: red-orange, strongest at the iron's edge.
    const auto r = bowlRx + 2.5f;
    fillElliptic (g, ellipse (bowlCentre, r, bowlRy + 2.5f), bowlCentre, r, bowlRy + 2.5f,
                  { { 0.0, ember1.withAlpha (0.22f) }, { 0.7, ember1.withAlpha (0.32f) }, { 0.95, Colour (0xffd85a18).withAlpha (0.42f) },
                    { 0.985, ember1.withAlpha (0.25f) }, { 1.0, ember1.withAlpha (0.0f) } });
    glow (g, { 229.0f, 400.0f }, 190.0f, 80.0f, ember2, 0.25f);
}

void Scene::paintGlisten (juce::Graphics& g, int page, int subset) const
{
    const char* const names[3] = { "glistenA", "glistenB", "glistenC" };
    const auto area = layout.rect (named (names[subset], page));
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area.reduced (3.0f).toNearestIntEdges());

    const auto brightness = 0.75f + 0.12f * (float) page;
    const auto star = [&g, brightness] (Point<float> c, float size, Colour tint)
    {
        glow (g, c, size * 2.2f, size * 2.2f, tint, 0.45f * brightness);
        Path p;
        p.addStar (c, 4, size * 0.18f, size, 0.0f);
        g.setColour (tint.withAlpha (0.9f * brightness));
        g.fillPath (p);
        g.setColour (Colour (0xffffffff).withAlpha (brightness));
        g.fillEllipse (c.x - size * 0.22f, c.y - size * 0.22f, size * 0.44f, size * 0.44f);
    };

    if (subset == 0)
    {
        // Highlights running along the bowl's lit upper-left edge.
        const float arcs[3][2] = { { -1.75f, -1.35f }, { -1.1f, -0.8f }, { -2.3f, -2.05f } };

        for (const auto& span : arcs)
        {
            Path arc;
            arc.addCentredArc (bowlCentre.x, bowlCentre.y, bowlRx - 6.0f, bowlRy - 6.0f, 0.0f, span[0], span[1], true);
            g.setColour (Colour (0xffffe8c8).withAlpha (0.25f * brightness));
            g.strokePath (arc, PathStrokeType (5.0f, PathStrokeType::curved, PathStrokeType::rounded));
            g.setColour (Colour (0xffffffff).withAlpha (0.55f * brightness));
            g.strokePath (arc, PathStrokeType (1.4f, PathStrokeType::curved, PathStrokeType::rounded));
        }

        star (onEllipse (bowlCentre, bowlRx - 6.0f, bowlRy - 6.0f, -1.55f), 6.0f, ember3);
        star (collarCentre.translated (-collarRx * 0.6f, collarRy * 0.85f), 4.5f, ember3);
    }
    else if (subset == 1)
    {
        // Glints on the band's rivets and on the dial plates.
        int i = 0;

        for (float x = 52.0f; x < 420.0f; x += 26.0f, ++i)
            if (i % 2 == page % 2)
                star ({ x - 0.8f, bandBottom (x) - 7.5f }, 3.2f, ember3);

        const auto knob = layout.rect ("knob");
        star (knob.getCentre().translated (-knob.getWidth() * 0.5f, -knob.getHeight() * 0.42f), 4.0f, brassLight);
        const auto blend = layout.rect ("blend");
        star (blend.getCentre().translated (-blend.getWidth() * 0.5f, -blend.getHeight() * 0.4f), 3.0f, brassLight);
    }
    else
    {
        // Sparkle on the heap and on the lips of some vents.
        for (size_t i = 0; i < heap.size(); i += 3)
            star (heap[i].centre.translated (-heap[i].radius * 0.3f, -heap[i].radius * 0.45f), 3.4f, whiteHot);

        const auto all = vents (page);

        for (size_t i = 1; i < all.size(); i += 4)
            star (all[i].centre.translated (-all[i].radius * 0.6f, -all[i].radius - 0.3f), 2.8f, ember3);
    }
}

void Scene::paintIndicatorLit (juce::Graphics& g, int page) const
{
    const auto area = layout.rect (named ("indicator", page));
    const auto c = area.getCentre();
    const auto heat = litHeat[page];

    glow (g, c, area.getWidth() * 0.48f, area.getHeight() * 0.48f, emberAt (heat - 0.1f), 0.75f);
    fillElliptic (g, ellipse (c, 14.5f, 14.5f), c.translated (-2.0f, -2.5f), 17.0f, 17.0f,
                  { { 0.0, whiteHot }, { 0.25, emberAt (heat + 0.15f) }, { 0.7, emberAt (heat - 0.2f) }, { 1.0, emberAt (heat - 0.5f) } });
    g.setColour (emberAt (heat - 0.55f));
    g.drawEllipse (c.x - 14.5f, c.y - 14.5f, 29.0f, 29.0f, 1.2f);
    glow (g, c.translated (-5.0f, -6.0f), 5.5f, 4.0f, Colour (0xffffffff), 0.85f);
}

//==============================================================================
void Scene::paintTransformer (juce::Graphics& g, int page) const
{
    const auto t = layout.rect (named ("transformer", page));
    const auto left = t.getX() + 6.0f, right = t.getRight() - 6.0f;
    const auto plateTop = t.getY() + 60.0f, coreTop = plateTop + 14.0f, coreBottom = t.getBottom() - 12.0f;

    // Feet on the shelf.
    g.setColour (soot.withAlpha (0.6f));
    g.fillRect (left + 2.0f, coreBottom + 3.0f, right - left, 8.0f);
    g.setGradientFill (linearGradient ({ 0.0f, coreBottom }, { 0.0f, coreBottom + 10.0f }, { { 0.0, Colour (0xff5a4a3e) }, { 1.0, Colour (0xff1c1614) } }));
    g.fillRect (left - 2.0f, coreBottom, right - left + 4.0f, 9.0f);
    g.setColour (soot);
    g.drawRect (left - 2.0f, coreBottom, right - left + 4.0f, 9.0f, 1.2f);

    // Laminated E-I core: thin plates, alternately lit.
    const Rectangle<float> core { left + 4.0f, coreTop, right - left - 8.0f, coreBottom - coreTop };
    g.setColour (soot.withAlpha (0.6f));
    g.fillRect (core.translated (4.0f, 4.0f));
    g.setGradientFill (linearGradient (core.getTopLeft(), core.getTopRight(),
                                       { { 0.0, Colour (0xff5a5048) }, { 0.25, Colour (0xff3c342e) }, { 1.0, Colour (0xff1a1614) } }));
    g.fillRect (core);

    for (float y = core.getY() + 2.0f; y < core.getBottom(); y += 3.0f)
    {
        g.setColour (soot.withAlpha (0.45f));
        g.fillRect (core.getX(), y, core.getWidth(), 0.8f);
        g.setColour (Colour (0xff8a7a6a).withAlpha (0.12f));
        g.fillRect (core.getX(), y + 0.9f, core.getWidth(), 0.6f);
    }

    g.setColour (soot);
    g.drawRect (core, 1.5f);

    // The copper winding bulging out of the core's window.
    const Rectangle<float> coil { core.getX() + core.getWidth() * 0.2f, core.getY() + 6.0f, core.getWidth() * 0.6f, core.getHeight() - 12.0f };
    const Colour copperTone[3] = { Colour (0xffa0522a), Colour (0xffb0602e), Colour (0xffb86a3a) };
    g.setColour (soot.withAlpha (0.5f));
    g.fillRoundedRectangle (coil.translated (3.0f, 3.0f), 6.0f);
    g.setGradientFill (linearGradient (coil.getTopLeft(), coil.getTopRight(),
                                       { { 0.0, copperTone[page].darker (0.8f) }, { 0.3, copperTone[page].brighter (0.35f) }, { 0.55, copperTone[page] }, { 1.0, copperTone[page].darker (1.2f) } }));
    g.fillRoundedRectangle (coil, 6.0f);

    for (float y = coil.getY() + 5.0f; y < coil.getBottom() - 4.0f; y += 2.6f)
    {
        g.setColour (soot.withAlpha (0.25f));
        g.fillRect (coil.getX() + 2.0f, y, coil.getWidth() - 4.0f, 0.7f);
    }

    // A paper wrap band across the winding.
    g.setGradientFill (linearGradient (coil.getTopLeft(), coil.getTopRight(),
                                       { { 0.0, Colour (0xff5e4a2a) }, { 0.3, Colour (0xffb8a070) }, { 1.0, Colour (0xff4a3a20) } }));
    g.fillRect (coil.getX(), coil.getCentreY() - 7.0f, coil.getWidth(), 14.0f);
    g.setColour (soot.withAlpha (0.7f));
    g.drawRect (coil.getX(), coil.getCentreY() - 7.0f, coil.getWidth(), 14.0f, 0.8f);
    g.setColour (soot);
    g.drawRoundedRectangle (coil, 6.0f, 1.4f);

    // Clamp bars with through-bolts at the corners.
    for (auto y : { core.getY() - 2.0f, core.getBottom() - 8.0f })
    {
        g.setGradientFill (linearGradient ({ 0.0f, y }, { 0.0f, y + 10.0f }, { { 0.0, Colour (0xff6a5a4c) }, { 1.0, Colour (0xff221b17) } }));
        g.fillRect (left, y, right - left, 10.0f);
        g.setColour (soot);
        g.drawRect (left, y, right - left, 10.0f, 1.2f);
        rivet (g, { left + 6.0f, y + 5.0f }, 2.6f, Colour (0xff8a7a6a));
        rivet (g, { right - 6.0f, y + 5.0f }, 2.6f, Colour (0xff8a7a6a));
    }

    // The cable's grommet on the right side.
    const auto root = layout.point (named ("cableRoot", page));
    rivet (g, { right - 1.0f, root.y + 2.0f }, 4.0f, Colour (0xff3a2e26));

    // Top chassis plate with the valve socket.
    const Rectangle<float> plate { left - 3.0f, plateTop, right - left + 6.0f, 13.0f };
    g.setColour (soot.withAlpha (0.6f));
    g.fillRect (plate.translated (1.5f, 3.0f));
    g.setGradientFill (linearGradient (plate.getTopLeft(), plate.getBottomLeft(), { { 0.0, Colour (0xff7a6656) }, { 0.3, Colour (0xff4a3d34) }, { 1.0, Colour (0xff1e1815) } }));
    g.fillRect (plate);
    g.setColour (soot);
    g.drawRect (plate, 1.3f);
    rivet (g, plate.getTopLeft().translated (6.0f, 6.5f), 2.0f, brass);
    rivet (g, plate.getTopRight().translated (-6.0f, 6.5f), 2.0f, brass);

    paintValveCold (g, page);
}

juce::Path Scene::cablePath (int page) const
{
    const auto root = layout.point (named ("cableRoot", page));
    const auto far = layout.point (named ("cableFar", page));
    Path p;
    p.startNewSubPath (root);
    p.cubicTo (root + Point<float> (22.0f, -8.0f), far + Point<float> (-2.0f, -30.0f), far);
    return p;
}

void Scene::paintCable (juce::Graphics& g, int page) const
{
    const auto path = cablePath (page);
    const auto far = layout.point (named ("cableFar", page));

    g.setColour (soot.withAlpha (0.45f));
    g.strokePath (path, PathStrokeType (5.4f, PathStrokeType::curved, PathStrokeType::butt), juce::AffineTransform::translation (1.5f, 1.5f));
    g.setColour (Colour (0xff2a1e16));
    g.strokePath (path, PathStrokeType (5.2f, PathStrokeType::curved, PathStrokeType::butt));
    g.setColour (Colour (0xff7a5a3a));
    g.strokePath (path, PathStrokeType (3.4f, PathStrokeType::curved, PathStrokeType::butt));

    // The braid: short crossing strands along the cable.
    const auto length = path.getLength();
    int strand = 0;

    for (float d = 1.0f; d < length - 1.0f; d += 1.7f, ++strand)
    {
        const auto a = path.getPointAlongPath (d - 0.5f), b = path.getPointAlongPath (d + 0.5f);
        auto dir = b - a;
        dir /= juce::jmax (0.001f, dir.getDistanceFromOrigin());
        const Point<float> normal { -dir.y, dir.x };
        const auto c = path.getPointAlongPath (d);
        const auto lean = (strand % 2 == 0 ? 1.0f : -1.0f) * 0.9f;
        g.setColour (strand % 2 == 0 ? Colour (0xffc09a62) : Colour (0xff3a2a1c));
        g.drawLine ({ c - normal * 1.5f - dir * lean, c + normal * 1.5f + dir * lean }, 0.6f);
    }

    // The brass ferrule at the plug end.
    const auto end = path.getPointAlongPath (length - 8.0f);
    auto dir = far - end;
    dir /= juce::jmax (0.001f, dir.getDistanceFromOrigin());
    const auto angle = std::atan2 (dir.y, dir.x);
    Path ferrule;
    ferrule.addRoundedRectangle (-8.0f, -3.6f, 12.0f, 7.2f, 1.5f);
    ferrule.applyTransform (juce::AffineTransform::rotation (angle).translated (far));
    g.setGradientFill (linearGradient (far.translated (-4.0f, 0.0f), far.translated (4.0f, 0.0f), { { 0.0, brassLight }, { 0.5, brass }, { 1.0, brassDark } }));
    g.fillPath (ferrule);
    g.setColour (soot);
    g.strokePath (ferrule, PathStrokeType (1.0f));
}

void Scene::paintValveHot (juce::Graphics& g, int page) const
{
    const auto v = layout.rect (named ("valveHot", page));
    const auto [cx, top, glassBottom, halfWidth, glass] = valveIn (v);
    const auto heat = litHeat[page];

    glow (g, { cx, (top + glassBottom) * 0.5f }, v.getWidth() * 0.47f, v.getHeight() * 0.47f, emberAt (heat - 0.1f), 0.55f);

    g.setColour (emberAt (heat - 0.3f).withAlpha (0.35f));
    g.fillPath (glass);

    const Rectangle<float> plates { cx - halfWidth * 0.55f, top + (glassBottom - top) * 0.3f, halfWidth * 1.1f, (glassBottom - top) * 0.48f };
    g.setGradientFill (linearGradient (plates.getTopLeft(), plates.getTopRight(),
                                       { { 0.0, emberAt (heat - 0.3f) }, { 0.5, emberAt (heat + 0.05f) }, { 1.0, emberAt (heat - 0.35f) } }));
    g.fillRect (plates);
    g.setColour (whiteHot.withAlpha (0.9f));
    g.fillRect (cx - 0.6f, plates.getY() - 2.0f, 1.2f, plates.getHeight() + 4.0f);
    glow (g, plates.getCentre(), halfWidth * 0.8f, plates.getHeight() * 0.6f, ember3, 0.6f);
    g.setColour (Colour (0xffffffff).withAlpha (0.35f));
    g.fillRoundedRectangle (cx - halfWidth * 0.7f, top + 6.0f, 2.2f, (glassBottom - top) * 0.7f, 1.1f);
}

void Scene::paintValveDim (juce::Graphics& g, int page) const
{
    const auto [cx, top, glassBottom, halfWidth, glass] = valveIn (layout.rect (named ("valveDim", page)));

    // Choked: the glass goes dark blue and a cold blue haze hangs in the plates.
    g.setGradientFill (linearGradient ({ cx - halfWidth, 0.0f }, { cx + halfWidth, 0.0f },
                                       { { 0.0, Colour (0xff2a3a5a).withAlpha (0.8f) }, { 0.4, Colour (0xff141c30).withAlpha (0.85f) }, { 1.0, Colour (0xff080a14).withAlpha (0.9f) } }));
    g.fillPath (glass);
    glow (g, { cx, top + (glassBottom - top) * 0.55f }, halfWidth * 0.9f, (glassBottom - top) * 0.35f, Colour (0xff5878c8), 0.45f);
    g.setColour (Colour (0xffb8c8f0).withAlpha (0.3f));
    g.fillRoundedRectangle (cx - halfWidth * 0.7f, top + 6.0f, 2.0f, (glassBottom - top) * 0.7f, 1.0f);
}

//==============================================================================
float Scene::mouthLip (Rectangle<float> area) const
{
    return area.getHeight() * 0.07f;
}

juce::Path Scene::mouthOpening (Rectangle<float> area, int frame) const
{
    // A wide grin whose corners turn up; frame 0 is a closed slit, the last frame wide open.
    // Every frame contains the one before it: the half-heights and the width only grow.
    const auto lip = mouthLip (area);
    const auto margin = 3.0f + lip;
    const auto halfWidthMax = area.getWidth() * 0.5f - margin;
    const auto span = area.getHeight() - 2.0f * margin;
    const auto upMax = span * 0.4f, downMax = span * 0.6f;
    const auto baseline = area.getY() + margin + upMax;
    const auto cx = area.getCentreX();
    const auto smile = 7.0f;

    const auto t = (float) frame / (float) (mouthFrames - 1);
    const auto open = 0.05f + 0.95f * std::pow (t, 0.85f);
    const auto halfWidth = halfWidthMax * (0.86f + 0.14f * open);
    const auto up = (upMax - smile) * open, down = downMax * open;

    Path p;
    constexpr int steps = 40;

    for (int i = 0; i <= steps; ++i)
    {
        const auto u = -1.0f + 2.0f * (float) i / (float) steps;
        const auto x = cx + u * halfWidth;
        const auto lift = smile * (x - cx) * (x - cx) / (halfWidthMax * halfWidthMax);
        const auto y = baseline - lift - up * std::pow (1.0f - u * u, 0.75f);

        if (i == 0)
            p.startNewSubPath (x, y);
        else
            p.lineTo (x, y);
    }

    for (int i = steps; i >= 0; --i)
    {
        const auto u = -1.0f + 2.0f * (float) i / (float) steps;
        const auto x = cx + u * halfWidth;
        const auto lift = smile * (x - cx) * (x - cx) / (halfWidthMax * halfWidthMax);
        p.lineTo (x, baseline - lift + down * std::pow (1.0f - u * u, 0.55f));
    }

    p.closeSubPath();
    return p;
}

Scene::Mouth Scene::mouth (Rectangle<float> area, int frame) const
{
    Mouth m { mouthOpening (area, frame), {}, mouthLip (area), {} };
    m.bounds = m.opening.getBounds();
    PathStrokeType (m.lip * 2.0f, PathStrokeType::curved, PathStrokeType::rounded).createStrokedPath (m.lips, m.opening);
    return m;
}

void Scene::paintMouth (juce::Graphics& g, int page, int frame) const
{
    const auto [opening, bounds, lip, lips] = mouth (layout.rect (named ("mouth", page)), frame);
    const auto t = (float) frame / (float) (mouthFrames - 1);
    const auto heat = restHeat[page] + (litHeat[page] - restHeat[page]) * t;

    // The lips: a riveted iron frame round the fire door, with a dark edge outside.
    g.setColour (soot);
    g.strokePath (opening, PathStrokeType (lip * 2.0f + 2.4f, PathStrokeType::curved, PathStrokeType::rounded));
    g.setGradientFill (linearGradient ({ 0.0f, bounds.getY() - lip }, { 0.0f, bounds.getBottom() + lip },
                                       { { 0.0, Colour (0xff6a5a4e) }, { 0.3, Colour (0xff3a302a) }, { 1.0, Colour (0xff1c1614) } }));
    g.fillPath (lips);
    g.fillPath (opening);

    // The fire behind the door, brighter as the mouth opens.
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (opening);

        // The firebox's back wall: dark at the top, lit from the bed below, in brick courses.
        g.setGradientFill (linearGradient ({ 0.0f, bounds.getY() }, { 0.0f, bounds.getBottom() },
                                           { { 0.0, emberAt (heat - 0.75f).darker (0.8f) }, { 0.5, emberAt (heat - 0.45f) }, { 1.0, emberAt (heat - 0.1f) } }));
        g.fillRect (bounds.expanded (2.0f));

        for (float y = bounds.getBottom() - 9.0f, row = 0.0f; y > bounds.getY(); y -= 9.0f, row += 1.0f)
        {
            // Courses fade out lower down, where the fire's light floods the wall.
            g.setColour (soot.withAlpha (0.2f * juce::jlimit (0.0f, 1.0f, (bounds.getBottom() - y) / bounds.getHeight() * 1.6f - 0.4f)));
            g.fillRect (bounds.getX(), y, bounds.getWidth(), 0.9f);

            for (float x = bounds.getX() + std::fmod (row, 2.0f) * 9.0f; x < bounds.getRight(); x += 18.0f)
                g.fillRect (x, y, 0.9f, 9.0f);
        }

        glow (g, { bounds.getCentreX(), bounds.getBottom() }, bounds.getWidth() * 0.55f, bounds.getHeight() * 0.9f + 6.0f, emberAt (heat + 0.05f), 0.45f);

        // Flame tongues licking up from the coal bed, taller as the door opens.
        Rng rng (55);

        for (int i = 0; i < 8; ++i)
        {
            const auto x = bounds.getX() + bounds.getWidth() * (0.1f + 0.8f * (float) i / 7.0f) + rng.range (-4.0f, 4.0f);
            const auto h = bounds.getHeight() * rng.range (0.4f, 0.8f);
            const auto w = rng.range (7.0f, 12.0f);
            const auto lean = rng.range (-6.0f, 6.0f);
            const auto bottom = bounds.getBottom();
            Path tongue;
            tongue.startNewSubPath (x - w, bottom);
            tongue.cubicTo (x - w * 1.1f, bottom - h * 0.45f, x + lean - w * 0.2f, bottom - h * 0.6f, x + lean, bottom - h);
            tongue.cubicTo (x + lean + w * 0.1f, bottom - h * 0.55f, x + w * 1.1f, bottom - h * 0.4f, x + w, bottom);
            tongue.closeSubPath();
            g.setGradientFill (linearGradient ({ 0.0f, bottom }, { 0.0f, bottom - h },
                                               { { 0.0, emberAt (heat + 0.12f).withAlpha (0.95f) }, { 0.5, emberAt (heat - 0.12f).withAlpha (0.75f) }, { 1.0, emberAt (heat - 0.35f).withAlpha (0.0f) } }));
            g.fillPath (tongue);
        }

        // The coal bed along the bottom lip: glowing lumps with dark crusts.
        for (int i = 0; i < 10; ++i)
        {
            const auto x = bounds.getX() + bounds.getWidth() * (0.18f + 0.64f * ((float) i + 0.5f) / 10.0f) + rng.range (-2.0f, 2.0f);
            const auto r = rng.range (5.5f, 8.5f);
            const Point<float> c { x, floorOf (opening, x) - r * 0.35f };
            fillElliptic (g, ellipse (c, r, r * 0.7f), c.translated (0.0f, -r * 0.4f), r * 1.2f, r * 1.2f,
                          { { 0.0, emberAt (heat + 0.2f) }, { 0.6, emberAt (heat - 0.15f) }, { 1.0, emberAt (heat - 0.55f) } });
            glow (g, c.translated (rng.range (-2.0f, 2.0f), r * 0.1f), r * 0.6f, r * 0.4f, soot, 0.75f);
        }

        // Grate teeth hanging from the top lip and standing on the bottom one.
        const auto toothLength = juce::jmin (13.0f, bounds.getHeight() * 0.3f);

        if (toothLength > 1.5f)
        {
            for (int i = 0; i < 7; ++i)
            {
                const auto upper = i % 2 == 0;
                const auto x = bounds.getX() + bounds.getWidth() * (0.2f + 0.6f * (float) i / 6.0f);
                const auto baseY = upper ? bounds.getY() - 2.0f : bounds.getBottom() + 2.0f;
                const auto tipY = upper ? bounds.getY() + toothLength * 1.3f : bounds.getBottom() - toothLength;
                Path tooth;
                tooth.startNewSubPath (x - 4.5f, baseY);
                tooth.lineTo (x - 2.5f, tipY);
                tooth.lineTo (x + 2.5f, tipY);
                tooth.lineTo (x + 4.5f, baseY);
                tooth.closeSubPath();
                g.setGradientFill (linearGradient ({ x - 4.0f, 0.0f }, { x + 4.0f, 0.0f }, { { 0.0, Colour (0xff5a4a40) }, { 1.0, Colour (0xff1a1412) } }));
                g.fillPath (tooth);
                g.setColour (emberAt (heat).withAlpha (0.6f));
                g.strokePath (tooth, PathStrokeType (0.8f));
            }
        }

        // Shadow under the top lip.
        g.setColour (soot.withAlpha (0.55f));
        g.strokePath (opening, PathStrokeType (3.0f), juce::AffineTransform::translation (0.0f, -1.0f));
    }

    // Lit lip edge, and rivets along the lower lip (the outline's second half runs along it).
    g.setColour (emberAt (heat).withAlpha (0.5f));
    g.strokePath (opening, PathStrokeType (1.0f));

    const auto outline = opening.getLength();
    constexpr int rivets = 9;

    for (int i = 0; i < rivets; ++i)
    {
        const auto d = outline * (0.5f + 0.5f * ((float) i + 0.5f) / (float) rivets);
        const auto p = opening.getPointAlongPath (d);
        auto tangent = opening.getPointAlongPath (d + 0.5f) - opening.getPointAlongPath (d - 0.5f);
        tangent /= juce::jmax (0.001f, tangent.getDistanceFromOrigin());
        Point<float> normal { -tangent.y, tangent.x };

        if (normal.y < 0.0f)
            normal = -normal;

        rivet (g, p + normal * (lip * 0.6f), lip * 0.24f, brass.darker (0.25f));
    }
}

void Scene::paintMouthWarm (juce::Graphics& g, int frame) const
{
    const auto [opening, bounds, lip, lips] = mouth (layout.rect ("mouthRare"), frame);

    // Glowing lips and a hotter interior, confined to the mouth's shape.
    g.setGradientFill (linearGradient ({ 0.0f, bounds.getY() - lip }, { 0.0f, bounds.getBottom() + lip },
                                       { { 0.0, ember1.withAlpha (0.35f) }, { 0.5, ember2.withAlpha (0.55f) }, { 1.0, ember1.withAlpha (0.7f) } }));
    g.fillPath (lips);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (opening);
    g.setGradientFill (linearGradient ({ 0.0f, bounds.getY() }, { 0.0f, bounds.getBottom() },
                                       { { 0.0, ember1.withAlpha (0.3f) }, { 1.0, ember3.withAlpha (0.75f) } }));
    g.fillRect (bounds.expanded (2.0f));
}

//==============================================================================
juce::Path Scene::eyeShape (int page, int k) const
{
    // A glowing vent shaped like an almond, its inner corner lower (a fierce look);
    // the lid sits lower on the hotter pages.
    const auto white = layout.rect (named ("eyeWhite", page, k));
    const auto inner = k == 0 ? 1.0f : -1.0f;
    const float topBulge[3] = { 0.85f, 0.95f, 0.45f };
    const float bottomBulge[3] = { 1.0f, 0.95f, 1.0f };

    Path p;
    const Point<float> outerCorner { -inner, -0.15f }, innerCorner { inner, 0.35f };
    p.startNewSubPath (outerCorner);
    p.cubicTo ({ -inner * 0.55f, -1.0f * topBulge[page] - 0.15f }, { inner * 0.4f, -1.0f * topBulge[page] }, innerCorner);
    p.cubicTo ({ inner * 0.45f, 1.25f * bottomBulge[page] }, { -inner * 0.55f, 1.15f * bottomBulge[page] }, outerCorner);
    p.closeSubPath();

    const auto bounds = p.getBounds();
    const auto target = white.reduced (0.4f);
    p.applyTransform (juce::AffineTransform::translation (-bounds.getX(), -bounds.getY())
                          .scaled (target.getWidth() / bounds.getWidth(), target.getHeight() / bounds.getHeight())
                          .translated (target.getX(), target.getY()));
    return p;
}

void Scene::paintEye (juce::Graphics& g, int page, int k) const
{
    const auto shape = eyeShape (page, k);
    const auto b = shape.getBounds();
    const auto heat = litHeat[page];

    fillElliptic (g, shape, b.getCentre().translated (0.0f, b.getHeight() * 0.15f), b.getWidth() * 0.55f, b.getHeight() * 0.65f,
                  { { 0.0, emberAt (heat + 0.3f) }, { 0.55, emberAt (heat + 0.05f) }, { 1.0, emberAt (heat - 0.35f) } });

    // The lid's shadow across the top of the vent.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (shape);
    g.setGradientFill (linearGradient (b.getTopLeft(), b.getTopLeft().translated (0.0f, b.getHeight() * 0.5f),
                                       { { 0.0, ember0.darker (0.5f).withAlpha (0.85f) }, { 1.0, ember0.withAlpha (0.0f) } }));
    g.fillRect (b);
}

void Scene::paintPupil (juce::Graphics& g, int page, int k) const
{
    const auto area = layout.rect (named ("pupil", page, k));
    const auto c = area.getCentre();
    const auto r = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f - 1.0f;

    fillElliptic (g, ellipse (c, r, r), c.translated (-r * 0.3f, -r * 0.35f), r * 1.5f, r * 1.5f,
                  { { 0.0, Colour (0xff4a3e36) }, { 0.5, Colour (0xff1e1816) }, { 1.0, Colour (0xff080606) } });
    g.setColour (soot);
    g.drawEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f, juce::jmax (0.8f, r * 0.12f));
    glow (g, c.translated (-r * 0.32f, -r * 0.36f), r * 0.38f, r * 0.38f, Colour (0xfffff4dc), 0.95f);
}

//==============================================================================
void Scene::paintCone (juce::Graphics& g, int page) const
{
    const auto area = layout.rect (named ("cone", page));
    const auto c = layout.point (named ("coneCentre", page));
    const auto rx = juce::jmin (c.x - area.getX(), area.getRight() - c.x) - 1.2f;
    const auto ry = juce::jmin (c.y - area.getY(), area.getBottom() - c.y) - 1.2f;
    const Colour paper[3] = { Colour (0xff4a3c30), Colour (0xff4e3e30), Colour (0xff3a2e26) };

    // Surround: a rolled edge, lit at the top left.
    const auto outer = ellipse (c, rx, ry);
    fillElliptic (g, outer, c.translated (-rx * 0.3f, -ry * 0.3f), rx * 1.6f, ry * 1.6f,
                  { { 0.0, Colour (0xff6a5a4c) }, { 0.6, Colour (0xff2e2420) }, { 1.0, Colour (0xff141010) } });

    // The cone: paper, darker toward the middle, with moulded ridges.
    const auto body = ellipse (c, rx - 3.5f, ry - 3.5f);
    fillElliptic (g, body, c, rx - 3.5f, ry - 3.5f,
                  { { 0.0, paper[page].darker (0.9f) }, { 0.45, paper[page].darker (0.3f) }, { 0.85, paper[page] }, { 1.0, paper[page].brighter (0.2f) } });

    for (int i = 1; i <= 4; ++i)
    {
        const auto f = 0.3f + 0.15f * (float) i;
        g.setColour (soot.withAlpha (0.4f));
        g.drawEllipse (c.x - (rx - 3.5f) * f, c.y - (ry - 3.5f) * f, (rx - 3.5f) * f * 2.0f, (ry - 3.5f) * f * 2.0f, 0.9f);
        g.setColour (Colour (0xffc0a888).withAlpha (0.12f));
        g.drawEllipse (c.x - (rx - 3.5f) * f - 0.6f, c.y - (ry - 3.5f) * f - 0.8f, (rx - 3.5f) * f * 2.0f, (ry - 3.5f) * f * 2.0f, 0.6f);
    }

    // Dust cap, a lit dome.
    const auto capRx = rx * 0.3f, capRy = ry * 0.3f;
    g.setColour (soot.withAlpha (0.5f));
    g.fillEllipse (c.x - capRx + 1.0f, c.y - capRy + 1.5f, capRx * 2.0f, capRy * 2.0f);
    fillElliptic (g, ellipse (c, capRx, capRy), c.translated (-capRx * 0.35f, -capRy * 0.4f), capRx * 1.5f, capRy * 1.5f,
                  { { 0.0, Colour (0xff8a7868) }, { 0.5, Colour (0xff3e322a) }, { 1.0, Colour (0xff1a1412) } });

    if (page == 2)
        glow (g, c.translated (rx * 0.3f, -ry * 0.2f), rx * 0.5f, ry * 0.35f, soot, 0.5f);

    g.setColour (soot);
    g.strokePath (outer, PathStrokeType (1.2f));
}

juce::Point<float> Scene::flapAxis (int page, int k) const
{
    // From the hinge toward the middle of the flap's rectangle, drooping a little.
    const auto area = layout.rect (named ("flap", page, k));
    const auto pivot = layout.point (named ("flapPivot", page, k));
    auto axis = area.getCentre() - pivot;
    axis /= juce::jmax (0.001f, axis.getDistanceFromOrigin());
    axis += Point<float> (0.0f, 0.6f);
    return axis / juce::jmax (0.001f, axis.getDistanceFromOrigin());
}

juce::Path Scene::flapShape (int page, int k) const
{
    // A torn tatter of grille cloth hinged at its pivot on the ring, hanging inward;
    // shaped in its own axis frame, then fitted into its layout rectangle.
    const auto area = layout.rect (named ("flap", page, k));
    const auto pivot = layout.point (named ("flapPivot", page, k));
    const auto axis = flapAxis (page, k);
    const Point<float> normal { -axis.y, axis.x };

    Rng rng ((uint32_t) (100 + k));
    const auto hinge = 8.0f + 1.5f * (float) (k % 3), length = 15.0f + 3.0f * (float) ((k + 1) % 3);
    std::vector<Point<float>> local;
    local.push_back ({ 0.0f, -hinge });
    local.push_back ({ length * 0.55f, -hinge * 0.6f });

    constexpr int teeth = 5;

    for (int i = 0; i <= teeth; ++i)
    {
        const auto v = -hinge * 0.45f + hinge * 0.9f * (float) i / (float) teeth;
        const auto reach = length * (i % 2 == 0 ? rng.range (0.85f, 1.0f) : rng.range (0.55f, 0.75f));
        local.push_back ({ reach, v });
    }

    local.push_back ({ length * 0.5f, hinge * 0.65f });
    local.push_back ({ 0.0f, hinge });

    Path p;

    for (size_t i = 0; i < local.size(); ++i)
    {
        const auto pt = pivot + axis * local[i].x + normal * local[i].y;

        if (i == 0)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
    }

    p.closeSubPath();

    // Shrink about the pivot until the tatter fits its rectangle.
    const auto inner = area.reduced (1.2f);
    const auto b = p.getBounds();
    auto fit = 1.0f;

    if (b.getX() < inner.getX())           fit = juce::jmin (fit, (pivot.x - inner.getX()) / juce::jmax (0.01f, pivot.x - b.getX()));
    if (b.getRight() > inner.getRight())   fit = juce::jmin (fit, (inner.getRight() - pivot.x) / juce::jmax (0.01f, b.getRight() - pivot.x));
    if (b.getY() < inner.getY())           fit = juce::jmin (fit, (pivot.y - inner.getY()) / juce::jmax (0.01f, pivot.y - b.getY()));
    if (b.getBottom() > inner.getBottom()) fit = juce::jmin (fit, (inner.getBottom() - pivot.y) / juce::jmax (0.01f, b.getBottom() - pivot.y));

    p.applyTransform (juce::AffineTransform::scale (fit, fit, pivot.x, pivot.y));
    return p.createPathWithRoundedCorners (0.8f);
}

void Scene::paintFlap (juce::Graphics& g, int page, int k) const
{
    const auto shape = flapShape (page, k);
    const auto pivot = layout.point (named ("flapPivot", page, k));
    const auto b = shape.getBounds();
    const Colour cloth[3] = { Colour (0xff7a5a34), Colour (0xff84623a), Colour (0xff5c442c) };

    g.setColour (soot.withAlpha (0.45f));
    g.fillPath (shape, juce::AffineTransform::translation (1.0f, 1.5f));
    fillElliptic (g, shape, pivot, juce::jmax (b.getWidth(), b.getHeight()), juce::jmax (b.getWidth(), b.getHeight()),
                  { { 0.0, cloth[page].brighter (0.25f) }, { 1.0, cloth[page].darker (0.7f) } });

    // The weave.
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (shape);
        g.setColour (soot.withAlpha (0.16f));

        for (float x = b.getX() - b.getHeight(); x < b.getRight(); x += 2.2f)
            g.drawLine (x, b.getY(), x + b.getHeight(), b.getBottom(), 0.5f);

        g.setColour (Colour (0xffd8c098).withAlpha (0.1f));

        for (float x = b.getX(); x < b.getRight() + b.getHeight(); x += 2.2f)
            g.drawLine (x, b.getY(), x - b.getHeight(), b.getBottom(), 0.5f);

        // A darker hem along the hinge.
        const auto axis = flapAxis (page, k);
        const Point<float> normal { -axis.y, axis.x };
        g.setColour (cloth[page].darker (0.8f).withAlpha (0.8f));
        g.drawLine ({ pivot + axis * 2.2f - normal * 20.0f, pivot + axis * 2.2f + normal * 20.0f }, 1.6f);

        // Scorched ends on Well, still glowing.
        if (page == 2)
        {
            const auto far = b.getCentre() * 2.0f - pivot;
            glow (g, far, b.getWidth() * 0.5f, b.getHeight() * 0.5f, soot, 0.85f);
            glow (g, far, b.getWidth() * 0.25f, b.getHeight() * 0.25f, ember1, 0.5f);
        }
    }

    g.setColour (soot.withAlpha (0.9f));
    g.strokePath (shape, PathStrokeType (0.9f));
    rivet (g, pivot, 1.7f, brass);
}

//==============================================================================
juce::Path Scene::flameShape (int k, float widthScale, float heightScale) const
{
    const auto area = layout.rect ("flameWell" + juce::String (k));
    const auto base = layout.point ("flameBaseWell" + juce::String (k));
    const auto height = (base.y - area.getY() - 2.0f) * heightScale;
    const auto halfWidth = juce::jmin (base.x - area.getX(), area.getRight() - base.x, height * 0.34f) * 0.8f * widthScale;
    const auto tipX = juce::jlimit (area.getX() + 3.0f, area.getRight() - 3.0f, base.x + (area.getCentreX() - base.x) * 1.4f * heightScale);
    const auto tipY = base.y - height;
    const auto sag = juce::jmin (halfWidth * 0.3f, area.getBottom() - base.y - 0.8f);

    Path p;
    p.startNewSubPath (base.x - halfWidth, base.y);
    p.cubicTo (base.x - halfWidth * 1.15f, base.y - height * 0.45f, tipX - halfWidth * 0.35f, tipY + height * 0.4f, tipX, tipY);
    p.cubicTo (tipX + halfWidth * 0.15f, tipY + height * 0.35f, base.x + halfWidth * 1.2f, base.y - height * 0.35f, base.x + halfWidth, base.y);
    p.quadraticTo (base.x, base.y + sag * 2.0f, base.x - halfWidth, base.y);
    p.closeSubPath();
    return p;
}

void Scene::paintFlame (juce::Graphics& g, int k) const
{
    const auto area = layout.rect ("flameWell" + juce::String (k));
    const auto base = layout.point ("flameBaseWell" + juce::String (k));
    const auto top = area.getY();

    const auto outer = flameShape (k, 1.0f, 1.0f);
    g.setGradientFill (linearGradient ({ 0.0f, base.y }, { 0.0f, top },
                                       { { 0.0, ember2.withAlpha (0.95f) }, { 0.45, ember1.withAlpha (0.85f) }, { 0.8, ember0.withAlpha (0.45f) }, { 1.0, ember0.withAlpha (0.0f) } }));
    g.fillPath (outer);

    const auto middle = flameShape (k, 0.7f, 0.72f);
    g.setGradientFill (linearGradient ({ 0.0f, base.y }, { 0.0f, base.y - (base.y - top) * 0.72f },
                                       { { 0.0, ember3 }, { 0.6, ember2.withAlpha (0.9f) }, { 1.0, ember2.withAlpha (0.0f) } }));
    g.fillPath (middle);

    const auto core = flameShape (k, 0.42f, 0.42f);
    g.setGradientFill (linearGradient ({ 0.0f, base.y }, { 0.0f, base.y - (base.y - top) * 0.42f },
                                       { { 0.0, whiteHot }, { 0.7, ember3.withAlpha (0.9f) }, { 1.0, ember3.withAlpha (0.0f) } }));
    g.fillPath (core);
}

//==============================================================================
juce::Path Scene::dripShape (Rectangle<float> area) const
{
    // A drop of molten metal hanging by its neck from the band: narrow at the top edge,
    // heavy and round at the bottom.
    const auto r = area.reduced (0.6f);
    const auto cx = r.getCentreX(), w = r.getWidth(), h = r.getHeight();
    const auto bulb = juce::jmin (w * 0.5f, h * 0.38f);
    const auto bulbY = r.getBottom() - bulb;

    Path p;
    p.startNewSubPath (cx - w * 0.28f, r.getY());
    p.cubicTo (cx - w * 0.22f, r.getY() + h * 0.3f, cx - bulb, bulbY - bulb * 0.9f, cx - bulb, bulbY);
    p.cubicTo (cx - bulb, bulbY + bulb * 0.56f, cx - bulb * 0.56f, r.getBottom(), cx, r.getBottom());
    p.cubicTo (cx + bulb * 0.56f, r.getBottom(), cx + bulb, bulbY + bulb * 0.56f, cx + bulb, bulbY);
    p.cubicTo (cx + bulb, bulbY - bulb * 0.9f, cx + w * 0.22f, r.getY() + h * 0.3f, cx + w * 0.28f, r.getY());
    p.closeSubPath();
    return p;
}

void Scene::paintDrip (juce::Graphics& g, int page, int k) const
{
    const auto area = layout.rect (named ("drip", page, k));
    const auto shape = dripShape (area);
    const auto b = shape.getBounds();
    const auto heat = litHeat[page] - 0.1f;

    fillElliptic (g, shape, { b.getCentreX() - b.getWidth() * 0.1f, b.getBottom() - b.getWidth() * 0.45f }, b.getWidth() * 0.7f, b.getWidth() * 0.7f,
                  { { 0.0, emberAt (heat + 0.3f) }, { 0.55, emberAt (heat) }, { 1.0, emberAt (heat - 0.45f) } });
    g.setColour (ember0.withAlpha (0.9f));
    g.strokePath (shape, PathStrokeType (0.7f));
    glow (g, { b.getCentreX() - b.getWidth() * 0.18f, b.getBottom() - b.getWidth() * 0.62f }, b.getWidth() * 0.16f, b.getWidth() * 0.22f, Colour (0xfffffae8), 0.95f);
}

//==============================================================================
void Scene::paintSmoke (juce::Graphics& g, int page, int k) const
{
    // A soft wisp of grey-brown smoke rising from the bottom of its rectangle, thin where
    // it leaves the fire and curling wider as it climbs; built from overlapping soft blobs,
    // so it has no edge anywhere.
    const auto area = layout.rect (named ("smoke", page, k)).reduced (2.0f);
    Rng rng ((uint32_t) (300 + 17 * page + k));
    const auto big = area.getWidth() > 80.0f;
    const auto blobs = big ? 44 : 26;
    const auto phase = rng.range (0.0f, 2.0f * pi);
    const auto turns = rng.range (1.2f, 1.8f);

    for (int i = 0; i < blobs; ++i)
    {
        const auto t = (float) i / (float) (blobs - 1);
        const auto radius = area.getWidth() * (big ? 0.05f + 0.2f * t : 0.07f + 0.2f * t);
        const auto drift = big ? area.getWidth() * (0.3f + 0.35f * t) : area.getWidth() * 0.5f;
        const auto sway = area.getWidth() * (big ? 0.12f : 0.22f) * t * std::sin (phase + t * turns * pi);
        const auto x = juce::jlimit (area.getX() + radius, area.getRight() - radius, area.getX() + drift + sway);
        const auto y = juce::jlimit (area.getY() + radius, area.getBottom() - radius,
                                     area.getBottom() - radius - (area.getHeight() - 2.0f * radius) * std::pow (t, 0.85f));
        const auto tone = Colour (0xff5e544c).interpolatedWith (Colour (0xff9a9088), t);
        glow (g, { x, y }, radius, radius * 1.2f, tone, (big ? 0.11f : 0.13f) * (1.0f - 0.45f * t));
    }
}

//==============================================================================
void Scene::paintKnob (juce::Graphics& g, Rectangle<float> area) const
{
    // Machined iron with a knurled brass rim and a bright pointer at 12 o'clock. All of
    // the shading is round the centre, so the knob looks right at any angle it is turned to.
    const auto c = area.getCentre();
    const auto r = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f - 1.2f;

    fillElliptic (g, ellipse (c, r, r), c, r, r,
                  { { 0.0, brassDark }, { 0.78, brassDark }, { 0.86, brassLight }, { 0.94, brass }, { 1.0, Colour (0xff3a2812) } });

    for (int i = 0; i < 60; ++i)
    {
        const auto a = 2.0f * pi * (float) i / 60.0f;
        const Point<float> dir { std::sin (a), -std::cos (a) };
        g.setColour (soot.withAlpha (0.5f));
        g.drawLine ({ c + dir * (r * 0.82f), c + dir * (r * 0.99f) }, juce::jmax (0.5f, r * 0.03f));
    }

    g.setColour (soot);
    g.drawEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f, juce::jmax (0.8f, r * 0.035f));

    const auto cap = r * 0.8f;
    fillElliptic (g, ellipse (c, cap, cap), c, cap, cap,
                  { { 0.0, Colour (0xff3a302a) }, { 0.55, Colour (0xff4a3e36) }, { 0.85, iron }, { 1.0, ironDark } });

    for (int i = 1; i < 9; ++i)
    {
        const auto rr = cap * (float) i / 9.0f;
        g.setColour ((i % 2 == 0 ? Colour (0xffffffff) : soot).withAlpha (0.06f));
        g.drawEllipse (c.x - rr, c.y - rr, rr * 2.0f, rr * 2.0f, juce::jmax (0.4f, r * 0.02f));
    }

    g.setColour (Colour (0xffc8b8a8).withAlpha (0.35f));
    g.drawEllipse (c.x - cap, c.y - cap, cap * 2.0f, cap * 2.0f, juce::jmax (0.5f, r * 0.025f));

    // The pointer: a brass bar with an ember-bright tip.
    const auto width = r * 0.12f;
    Path pointer;
    pointer.addRoundedRectangle (c.x - width * 0.5f, c.y - cap * 0.92f, width, cap * 0.72f, width * 0.5f);
    g.setColour (soot.withAlpha (0.8f));
    g.strokePath (pointer, PathStrokeType (width * 0.5f));
    g.setColour (brassLight);
    g.fillPath (pointer);
    glow (g, { c.x, c.y - cap * 0.8f }, width * 1.4f, width * 1.4f, ember3, 0.9f);
    g.setColour (soot.withAlpha (0.6f));
    g.fillEllipse (c.x - width * 0.7f, c.y - width * 0.7f, width * 1.4f, width * 1.4f);
}

void Scene::paintSpark (juce::Graphics& g, int k) const
{
    const auto area = layout.rect ("spark" + juce::String (k));
    const auto c = area.getCentre();
    const auto rx = area.getWidth() * 0.5f - 0.2f, ry = area.getHeight() * 0.5f - 0.2f;
    const auto small = juce::jmin (rx, ry);

    glow (g, c, rx, ry, ember2, 0.6f);
    Path star;
    star.startNewSubPath (c.x, c.y - ry);
    star.quadraticTo (c.x, c.y, c.x + rx, c.y);
    star.quadraticTo (c.x, c.y, c.x, c.y + ry);
    star.quadraticTo (c.x, c.y, c.x - rx, c.y);
    star.quadraticTo (c.x, c.y, c.x, c.y - ry);
    star.closeSubPath();
    g.setColour (ember3);
    g.fillPath (star);
    glow (g, c, small * 0.6f, small * 0.6f, Colour (0xffffffff), 1.0f);
}

void Scene::paintLogo (juce::Graphics& g, Rectangle<float> area) const
{
    // The maker's badge: a brass roundel with a tin whistle struck across an iron field.
    const auto c = area.getCentre();
    const auto r = area.getWidth() * 0.5f - 0.6f;

    fillElliptic (g, ellipse (c, r, r), c.translated (-r * 0.35f, -r * 0.4f), r * 1.7f, r * 1.7f,
                  { { 0.0, brassLight }, { 0.45, brass }, { 1.0, brassDark } });
    g.setColour (soot);
    g.drawEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f, r * 0.06f);

    const auto field = r * 0.78f;
    fillElliptic (g, ellipse (c, field, field), c.translated (-field * 0.3f, -field * 0.3f), field * 1.6f, field * 1.6f,
                  { { 0.0, Colour (0xff4a3e36) }, { 1.0, ironDark } });
    g.setColour (soot);
    g.drawEllipse (c.x - field, c.y - field, field * 2.0f, field * 2.0f, r * 0.05f);

    for (int i = 0; i < 16; ++i)
    {
        const auto a = 2.0f * pi * (float) i / 16.0f;
        rivet (g, { c.x + r * 0.89f * std::cos (a), c.y + r * 0.89f * std::sin (a) }, r * 0.045f, brass.darker (0.2f));
    }

    // The whistle: a tube with its mouthpiece at the lower left and six finger holes.
    const auto angle = -0.62f;
    const auto toLogo = juce::AffineTransform::rotation (angle).scaled (r / 20.0f).translated (c);
    Path tube;
    tube.addRoundedRectangle (-15.0f, -2.6f, 30.0f, 5.2f, 1.2f);
    Path mouthpiece;
    mouthpiece.addRoundedRectangle (-19.0f, -2.1f, 6.0f, 4.2f, 1.6f);
    Path window;
    window.addRectangle (-11.5f, -2.6f, 3.2f, 1.8f);

    g.setColour (soot.withAlpha (0.6f));
    g.fillPath (tube, toLogo.translated (r * 0.05f, r * 0.07f));
    g.setGradientFill (linearGradient (c.translated (0.0f, -r * 0.2f), c.translated (0.0f, r * 0.2f), { { 0.0, brassLight }, { 0.5, brass }, { 1.0, brassDark } }));
    g.fillPath (tube, toLogo);
    g.fillPath (mouthpiece, toLogo);
    g.setColour (soot);
    g.strokePath (tube, PathStrokeType (0.7f), toLogo);
    g.strokePath (mouthpiece, PathStrokeType (0.7f), toLogo);
    g.fillPath (window, toLogo);

    for (int i = 0; i < 6; ++i)
    {
        Path hole;
        hole.addEllipse (-3.0f + 2.9f * (float) i - 1.0f, -1.0f, 2.0f, 2.0f);
        g.fillPath (hole, toLogo);
    }
}

} // namespace artgen
