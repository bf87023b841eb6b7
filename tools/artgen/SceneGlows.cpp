// The glow layers over the page: the coals by cluster, the warm glow, the glisten and the
// lit jewel.

#include "Scene.h"
#include "SceneDrawing.h"

#include <cmath>

namespace artgen
{
using namespace drawing;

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

} // namespace artgen
