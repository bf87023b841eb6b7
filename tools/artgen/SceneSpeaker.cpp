// The speaker: its mount (post, shelf, terminal block, iron ring), the cone and the
// cloth flaps hinged on the ring.

#include "Scene.h"
#include "SceneDrawing.h"

#include <cmath>

namespace artgen
{
using namespace drawing;

namespace
{
    // The speaker's iron ring round the cone, on which the flaps hinge.
    constexpr float ringRx = 35.5f, ringRy = 47.5f;

    // The terminal block the cable plugs into, above the speaker.
    const Rectangle<float> terminalBlock { 482.0f, 212.0f, 18.0f, 20.0f };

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

} // namespace artgen
