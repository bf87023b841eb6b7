// The brazier's bowl and what is cast on it, at rest: the heap and the vents, the brows
// and sockets, the nose, the dials round the knobs, the riveted band and the unlit jewel.

#include "Scene.h"
#include "SceneDrawing.h"

#include <cmath>

namespace artgen
{
using namespace drawing;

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

} // namespace artgen
