// The eyes: glowing almond vents and their pupils.

#include "Scene.h"
#include "SceneDrawing.h"

#include <cmath>

namespace artgen
{
using namespace drawing;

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

} // namespace artgen
