// The room round the brazier: the brick wall, the hearth plate with the page words, the legs.

#include "Scene.h"
#include "SceneDrawing.h"

#include <cmath>

namespace artgen
{
using namespace drawing;

namespace
{
    // The hearth plate carrying the page words, kept clear of the logo at (510, 510).
    const Rectangle<float> hearthPlate { 24.0f, 470.0f, 482.0f, 58.0f };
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

} // namespace artgen
