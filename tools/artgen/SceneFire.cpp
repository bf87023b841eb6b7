// What the fire gives off: Well's flames, the molten drips and the smoke.

#include "Scene.h"
#include "SceneDrawing.h"

#include <cmath>

namespace artgen
{
using namespace drawing;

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

juce::Path Scene::dripOutline (int page, int k) const
{
    return dripShape (layout.rect (named ("drip", page, k)));
}

void Scene::paintDrip (juce::Graphics& g, int page, int k) const
{
    const auto shape = dripOutline (page, k);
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

} // namespace artgen
