// The face's moving small things: the resting drips and their glints, the falling
// drips, the smoke puffs and the particle pools (embers, crackle glows, cinders,
// sparks), all drawn from the state the animation tick leaves.

#include "editor/FacePaint.h"

#include <cmath>

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    float fractionalPart (float x) { return x - std::floor (x); }

    // A colour at an opacity clamped to 0..1.
    juce::Colour at (juce::Colour c, float alpha) { return c.withAlpha (juce::jlimit (0.0f, 1.0f, alpha)); }

    juce::Rectangle<float> centredOn (juce::Point<float> centre, float width, float height)
    {
        return juce::Rectangle<float> (width, height).withCentre (centre);
    }

    // A particle's screen position and its age over its life.
    juce::Point<float> screenPosition (const FacePaint& p, const Particle& q) { return p.toScreen (juce::Point<float> (q.x, q.y)); }
    float lifeFraction (const Particle& q) { return q.age / q.life; }
}

// Embers rise and flicker, yellow when young, red when old: a soft halo and a core.
void paintEmbers (const FacePaint& p)
{
    const juce::Colour young (255, 200, 90), old (220, 60, 20);
    const juce::Graphics::ScopedSaveState state (p.g);   // the colours stay with the embers

    for (const auto& q : p.editor.embers)
    {
        if (! q.alive || ! (q.age > 0.0f))
            continue;

        const float u = lifeFraction (q);
        const float flicker = 0.4f * std::sin (23.0f * q.age + q.angle) + 0.6f;
        const float a = flicker * std::sin (pi * u);
        const auto colour = young.interpolatedWith (old, u);
        const auto centre = p.toScreen (juce::Point<float> (q.x + 2.0f * std::sin (4.0f * q.age + q.angle), q.y));
        const float radius = 1.1f * q.size * p.s;

        p.g.setColour (at (colour, 0.25f * a));
        p.g.fillEllipse (centredOn (centre, 5.0f * radius, 5.0f * radius));
        p.g.setColour (at (colour, a));
        p.g.fillEllipse (centredOn (centre, 2.0f * radius, 2.0f * radius));
    }
}

// The resting drips on Rare and Medium: each stretches down from its top edge with
// the level, over its patch, and a glint slides down it every 2.3 s of face time.
void paintDrips (const FacePaint& p)
{
    const float stretch = (0.2f * p.d + 0.08f) * p.env;
    const int count = p.editor.dripCount[(size_t) p.page];

    for (int k = 0; k < count; ++k)
    {
        const auto drip = p.layer (FaceFamily::drip, k);
        if (drip.art == nullptr)
            continue;

        const float fk = (float) k;
        const auto R = drip.rect;
        const float height = juce::jmax (0.0f, ((0.4f * p.w (2.9f * fk + 0.7f, 1.7f) + 0.6f) * stretch + 1.0f) * R.getHeight());

        p.drawLayer (p.layer (FaceFamily::dripBehind, k), 1.0f);
        p.drawResized (drip.art, R.withHeight (height), 1.0f);

        const float cycle = fractionalPart (p.t / 2.3f + 0.37f * fk);
        if (cycle < 0.45f)
        {
            const float g = cycle / 0.45f;
            const float E = 0.9f * p.s;
            const juce::Graphics::ScopedSaveState state (p.g);
            const auto centre = p.toScreen (juce::Point<float> (R.getX() + R.getWidth() / 2.0f - 0.12f * R.getWidth(),
                                                                R.getY() + (0.6f * g + 0.25f) * height));
            p.g.setColour (at (juce::Colour (255, 250, 225), 0.85f * std::sin (pi * g) * p.env));
            p.g.fillEllipse (centredOn (centre, 1.4f * E, 2.2f * E));
        }
    }
}

// A falling drip swells to 1.45 times its height over the first 35 % of its life,
// drops back to 1.2, then falls 58 * size design units, shrinking to half about
// its centre and fading over the last fifth of the fall.
void paintFallingDrips (const FacePaint& p)
{
    for (const auto& q : p.editor.fallingDrips)
    {
        if (! q.alive)
            continue;

        const auto drip = p.layer (FaceFamily::drip, q.frame);
        if (drip.art == nullptr)
            continue;

        const auto R = drip.rect;
        const float v = lifeFraction (q);
        const float tall = (v < 0.35f ? 1.0f + 0.45f * v / 0.35f : 1.2f) * R.getHeight();
        const float h = v < 0.35f ? 0.0f : (v - 0.35f) / 0.65f;
        const float squeeze = 1.0f - 0.5f * h;
        const float alpha = h < 0.8f ? 1.0f : 1.0f - (h - 0.8f) / 0.2f;
        const float drop = 58.0f * q.size * h * h;

        p.drawResized (drip.art,
                       { R.getX() + (R.getWidth() - squeeze * R.getWidth()) / 2.0f,
                       R.getY() + drop + (tall - squeeze * tall) / 2.0f, squeeze * R.getWidth(), squeeze * tall },
                     alpha);
    }
}

// Smoke on Medium and Well: the resting wisp fades out as three puffs per source,
// a third of a cycle apart, rise 40 units, grow by 35 % and sway.
void paintSmoke (const FacePaint& p)
{
    const float smoke = p.editor.smoke;
    const float phase = p.editor.smokePhase;

    for (int k = 0;; ++k)
    {
        const auto source = p.layer (FaceFamily::smoke, k);
        if (source.art == nullptr)
            break;

        const auto R = source.rect;
        if (smoke < 1.0f)
            p.drawLayer (source, 1.0f - smoke);

        for (int i = 0; i < 3 && smoke > 0.0f; ++i)
        {
            const float v = fractionalPart ((float) i / 3.0f + phase + 0.37f * (float) k);
            const float grow = 1.0f + 0.35f * v;
            p.drawResized (source.art,
                           { R.getX() + (R.getWidth() - grow * R.getWidth()) / 2.0f
                               + 3.5f * std::sin (2.0f * (float) k + 2.6f * pi * v),
                           R.getY() + (R.getHeight() - grow * R.getHeight()) / 2.0f - 40.0f * v,
                           grow * R.getWidth(), grow * R.getHeight() },
                         juce::jmin (v / 0.2f, 1.0f) * (1.0f - v) * 1.2f * smoke);
        }
    }
}

// Crackle glows (a growing disc, then a widening ring), cinders (fading discs) and
// the spark sprites (turned and fading).
void paintCracklesCindersAndSparks (const FacePaint& p)
{
    const auto& e = p.editor;
    auto& g = p.g;
    const juce::Graphics::ScopedSaveState state (g);

    const juce::Colour glow (255, 238, 190);
    for (const auto& q : e.crackleGlows)
    {
        if (! q.alive)
            continue;

        const float u = lifeFraction (q);
        const float E = 3.0f * q.size * p.s;
        const auto centre = screenPosition (p, q);
        if (u < 0.6f)
        {
            const float diameter = 2.0f * (0.7f * u / 0.6f + 0.3f) * E;
            g.setColour (at (glow, 0.85f));
            g.fillEllipse (centredOn (centre, diameter, diameter));
        }
        else
        {
            const float m = (u - 0.6f) / 0.4f;
            const float diameter = 2.0f * (1.3f * m + 1.0f) * E;
            g.setColour (at (glow, 0.8f * (1.0f - m)));
            g.drawEllipse (centredOn (centre, diameter, diameter), 0.6f * p.s);
        }
    }

    const juce::Colour cinder (255, 230, 160);
    for (const auto& q : e.cinders)
    {
        if (! q.alive || ! (q.age > 0.0f))
            continue;

        const float diameter = 1.8f * q.size * p.s;
        g.setColour (at (cinder, 0.9f * std::sqrt (juce::jmax (0.0f, 1.0f - lifeFraction (q)))));
        g.fillEllipse (centredOn (screenPosition (p, q), diameter, diameter));
    }

    for (const auto& q : e.sparks)
    {
        if (! q.alive)
            continue;

        const auto spark = p.layer (FaceFamily::spark, q.frame);
        const auto R = spark.rect;
        if (spark.art == nullptr || ! (R.getWidth() > 0.0f && R.getHeight() > 0.0f))
            continue;

        const auto centre = screenPosition (p, q);
        const juce::Graphics::ScopedSaveState spriteState (g);
        g.setOpacity (juce::jlimit (0.0f, 1.0f, 2.0f * (1.0f - lifeFraction (q))));
        g.addTransform (juce::AffineTransform::rotation (q.angle, centre.x, centre.y));
        spark.art->draw (g, centredOn (centre, R.getWidth() * p.s * q.size, R.getHeight() * p.s * q.size),
                         p.imageScale, juce::RectanglePlacement::stretchToFit);
    }
}
