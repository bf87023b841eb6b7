// The fire door of the mouth, frame by frame, and its warm glow on Rare.

#include "Scene.h"
#include "SceneDrawing.h"

#include <cmath>

namespace artgen
{
using namespace drawing;

namespace
{
    // The lowest point of a mouth opening at x: where the coal bed lies.
    float floorOf (const Path& opening, float x)
    {
        const auto b = opening.getBounds();
        auto y = b.getBottom();

        while (y > b.getY() && ! opening.contains (x, y))
            y -= 0.25f;

        return y;
    }
}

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

} // namespace artgen
