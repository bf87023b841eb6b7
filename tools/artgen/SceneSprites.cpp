// The loose sprites: the knobs, the sparks and the maker's logo badge.

#include "Scene.h"
#include "SceneDrawing.h"

#include <cmath>

namespace artgen
{
using namespace drawing;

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
