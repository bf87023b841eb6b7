// The amplifier on its shelf: the transformer with its cold valve, the cable, and the
// hot and choked valve layers.

#include "Scene.h"
#include "SceneDrawing.h"

#include <cmath>

namespace artgen
{
using namespace drawing;

namespace
{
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
}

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

} // namespace artgen
