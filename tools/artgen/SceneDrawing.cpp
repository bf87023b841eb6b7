#include "SceneDrawing.h"
#include "Letters.h"
#include "Scene.h"

#include <cmath>

namespace artgen::drawing
{
Colour emberAt (float t)
{
    t = juce::jlimit (0.0f, 1.33f, t);

    if (t < 1.0f / 3.0f)  return ember0.interpolatedWith (ember1, t * 3.0f);
    if (t < 2.0f / 3.0f)  return ember1.interpolatedWith (ember2, t * 3.0f - 1.0f);
    if (t < 1.0f)         return ember2.interpolatedWith (ember3, t * 3.0f - 2.0f);
    return ember3.interpolatedWith (whiteHot, (t - 1.0f) / 0.33f);
}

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

float bandBottom (float x)
{
    return 386.73f - 0.00028f * (x - bowlCentre.x) * (x - bowlCentre.x);
}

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

void rivet (juce::Graphics& g, Point<float> c, float r, Colour base)
{
    g.setColour (soot.withAlpha (0.55f));
    g.fillEllipse (c.x - r + r * 0.35f, c.y - r + r * 0.45f, r * 2.0f, r * 2.0f);
    fillElliptic (g, ellipse (c, r, r), c.translated (-r * 0.35f, -r * 0.4f), r * 1.6f, r * 1.6f,
                  { { 0.0, base.brighter (0.9f) }, { 0.45, base }, { 1.0, base.darker (0.8f) } });
}

juce::String named (const char* family, int page)
{
    return family + juce::String (pageNames[page]);
}

juce::String named (const char* family, int page, int k)
{
    return named (family, page) + juce::String (k);
}

Path heapRoom (float inset)
{
    Path room;
    room.addRectangle (collarCentre.x - collarRx, 14.0f, collarRx * 2.0f, collarCentre.y - 14.0f);
    room.addPath (ellipse (collarCentre, collarRx - inset, collarRy - inset));
    return room;
}
} // namespace artgen::drawing
