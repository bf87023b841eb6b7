// The face painter: the page background with its noise dissolve, then the fixed
// sequence of image layers that follow the face state, then the particles
// (FaceSprites.cpp); the dissolve is in FaceDissolve.cpp. Names and layout
// rectangles come from FaceLayers, looked up once. Images the size they were made
// for are placed on whole pixels so that the software renderer copies them instead
// of resampling; between the art densities a layer at its layout size is drawn
// from a copy resampled once to the display (FaceLayers), placed the same way.

#include "editor/FacePaint.h"
#include "editor/TransformerShake.h"

#include <cmath>

namespace
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    // Rounds to the nearest whole number (halves up), in float.
    float nearestWhole (float x) { return std::floor (x + 0.5f); }

    // Whether an image of n pixels was made for an extent of the given length in
    // physical pixels (the art is its layout rectangle times its density, rounded).
    bool madeFor (int n, float physicalLength) { return std::abs ((float) n - physicalLength) <= 0.51f; }
}

// Where an image of w x h pixels goes, 1:1, to cover an area: centred on it, on a
// whole physical pixel. The sixteenth of a pixel keeps the renderer's truncating
// test from seeing 99.99999 as 99 and a fraction: the blit rounds it away.
static juce::AffineTransform blitPlacement (int w, int h, juce::Rectangle<float> area, float pixelScale)
{
    const float x = nearestWhole (area.getX() * pixelScale + (area.getWidth() * pixelScale - (float) w) * 0.5f);
    const float y = nearestWhole (area.getY() * pixelScale + (area.getHeight() * pixelScale - (float) h) * 0.5f);
    return juce::AffineTransform::translation (x + 0.0625f, y + 0.0625f).scaled (1.0f / pixelScale);
}

PlacedImage placeFaceImage (juce::Graphics& g, FaceLayers& layers, const juce::Image& image,
                            juce::Rectangle<float> area, bool atLayoutSize)
{
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const float pw = area.getWidth() * pixelScale, ph = area.getHeight() * pixelScale;

    if (pixelScale > 0.0f && madeFor (image.getWidth(), pw) && madeFor (image.getHeight(), ph))
        return { &image, &layers.trimmed (image), blitPlacement (image.getWidth(), image.getHeight(), area, pixelScale),
                 true };

    // At its layout size the layer keeps its size from paint to paint: resampled
    // once for the display and then blitted.
    const int w = juce::roundToInt (pw), h = juce::roundToInt (ph);
    if (atLayoutSize && w > 0 && h > 0 && w <= FaceLayers::maxRescaledSide && h <= FaceLayers::maxRescaledSide)
    {
        const auto& rescaled = layers.rescaled (image, w, h);
        return { &rescaled.image, &rescaled.parts, blitPlacement (w, h, area, pixelScale), true };
    }

    return { &image, &layers.trimmed (image),
             juce::AffineTransform::scale (area.getWidth() / (float) image.getWidth(),
                                           area.getHeight() / (float) image.getHeight())
                 .translated (area.getX(), area.getY()),
             false };
}

void drawPlacedImage (juce::Graphics& g, const PlacedImage& placed)
{
    const auto drawPart = [&g, &placed] (const ImagePart& part)
    {
        g.drawImageTransformed (part.image,
                                juce::AffineTransform::translation ((float) part.offset.x, (float) part.offset.y)
                                    .followedBy (placed.transform),
                                false);
    };

    // Only the parts with visible pixels are drawn: the same picture, less blending.
    if (! placed.parts->whole.image.isValid())
        return;
    if (placed.blit)
        for (const auto& span : placed.parts->spans)
            drawPart (span);
    else
        drawPart (placed.parts->whole);
}

bool drawFaceImage (juce::Graphics& g, FaceLayers& layers, const kiln::ImageSet* set, juce::Rectangle<float> area,
                    float imageScale, bool atLayoutSize)
{
    if (set == nullptr || ! (area.getWidth() > 0.0f && area.getHeight() > 0.0f))
        return false;

    const auto& image = set->getImage (imageScale);
    if (! image.isValid())
        return false;

    drawPlacedImage (g, placeFaceImage (g, layers, image, area, atLayoutSize));
    return true;
}

void FacePaint::drawLayer (const kiln::ImageSet* set, juce::Rectangle<float> designRect, float alpha,
                           juce::Point<float> screenOffset, bool atLayoutSize) const
{
    if (set == nullptr || ! (alpha > 0.0f) || ! (designRect.getWidth() > 0.0f && designRect.getHeight() > 0.0f))
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (juce::jmin (alpha, 1.0f));
    drawFaceImage (g, layers, set, toScreen (designRect) + screenOffset, imageScale, atLayoutSize);
}

//==============================================================================
void BrazierEditor::drawPageBackground (juce::Graphics& g, int page, float imageScale)
{
    const auto set = faceLayers.get (bundle, FaceFamily::background, page).art;
    const auto origin = getDesignArea().getPosition().toFloat();
    const float side = (float) designSize * getDesignScale();
    drawFaceImage (g, faceLayers, set, { origin.x, origin.y, side, side }, imageScale, true);
}

//==============================================================================
void BrazierEditor::paintFace (juce::Graphics& g)
{
    const float imageScale = bundle.imageScale (g);
    const FacePaint p { *this, g, bundle, faceLayers, juce::jlimit (0, 2, currentPage), imageScale, getDesignScale(),
                        getDesignArea().getPosition().toFloat(), driveAmount(), clock, envelope };
    const float s = p.s;
    const float d = p.d;
    const float env = p.env;

    // Layers drawn "at full opacity" take the context's opacity: start from opaque.
    const juce::Graphics::ScopedSaveState faceState (g);
    g.setColour (juce::Colours::black);

    // 1. Page background, dissolving from the previous page through the noise mask.
    const bool dissolving = dissolveProgress < 1.0f && previousPage != currentPage;
    if (dissolving && writeDissolveMask (noiseImage, dissolveMask, dissolveProgress))
        paintPageDissolve (p, previousPage);
    else
        drawPageBackground (g, p.page, imageScale);

    // 2. Warm glow.
    if (warmth > 0.0f)
        p.drawLayer (p.layer (FaceFamily::warm), 0.85f * warmth);

    // 3. Coals.
    const FaceFamily coals[3] { FaceFamily::coalsA, FaceFamily::coalsB, FaceFamily::coalsC };
    const float coalBase = (0.55f * d + 0.45f) * (0.85f * env);
    for (int j = 0; j < 3; ++j)
    {
        const float fj = (float) j;
        p.drawLayer (p.layer (coals[j]), (0.5f * p.w (3.7f * fj, 1.6f) + 0.5f) * coalBase
                                             * (0.3f * p.w (2.3f * fj + 1.0f, 9.0f) + 0.7f)
                                         + 0.6f * warmth);
    }

    // 4. Embers.
    paintEmbers (p);

    // 5. Glisten.
    if (env > 0.0f)
    {
        const FaceFamily glisten[3] { FaceFamily::glistenA, FaceFamily::glistenB, FaceFamily::glistenC };
        for (int j = 0; j < 3; ++j)
            p.drawLayer (p.layer (glisten[j]),
                         (0.7f * juce::jmax (0.0f, p.w (5.1f * (float) j + 1.0f, 11.0f)) + 0.3f) * (0.5f * d + 0.3f) * env);
    }

    // 6. Heat indicator, pulsing about its own centre.
    if (heatGlow > 0.0f)
    {
        const float pulse = 0.5f * std::sin (twoPi * p.t * (5.0f * heatGlow + 1.5f)) + 0.5f;
        const auto indicator = p.layer (FaceFamily::indicator);
        const float grow = 1.0f + 0.07f * heatGlow * pulse;
        const auto r = indicator.rect;
        p.drawResized (indicator.art, r.withSizeKeepingCentre (r.getWidth() * grow, r.getHeight() * grow),
                       (0.3f * pulse + 0.7f) * heatGlow);
    }

    // 7. Transformer shake, part one: the patch behind it and the cable, pinned at
    // its far end while its root follows the transformer.
    const float shake = std::sqrt (d) * transformerShake::across * d * env;
    const float shakeX = p.w (11.3f, 41.0f) * shake;
    const float shakeY = p.w (5.9f, 37.0f) * transformerShake::upAndDownShare * shake;
    const bool shaking = shake > 0.05f;
    if (shaking)
    {
        p.drawLayer (p.layer (FaceFamily::behind), 1.0f);

        const auto root = p.toScreen (p.layer (FaceFamily::cableRoot).rect.getPosition());
        const auto far = p.toScreen (p.layer (FaceFamily::cableFar).rect.getPosition());
        const auto span = root - far;
        const auto moved = span + juce::Point<float> (s * shakeX, s * shakeY);
        const float length = span.getDistanceFromOrigin();
        const auto cable = p.layer (FaceFamily::cable);

        if (cable.art != nullptr && length > 1.0f)
        {
            juce::Graphics::ScopedSaveState state (g);
            g.addTransform (juce::AffineTransform::translation (-far.x, -far.y)
                                .rotated (std::atan2 (moved.y, moved.x) - std::atan2 (span.y, span.x))
                                .scaled (moved.getDistanceFromOrigin() / length)
                                .translated (far.x, far.y));
            cable.art->draw (g, p.toScreen (cable.rect), imageScale, juce::RectanglePlacement::stretchToFit);
        }
    }

    // 8. Transformer shake, part two: the transformer and the valves move together
    // (a whole-frame translation, applied as an offset so the images still blit).
    {
        const auto offset = shaking ? juce::Point<float> (s * shakeX, s * shakeY) : juce::Point<float>();
        if (shaking)
            p.drawLayer (p.layer (FaceFamily::transformer).art, p.layer (FaceFamily::transformer).rect, 1.0f, offset);

        const auto valveDim = p.layer (FaceFamily::valveDim);
        const auto valveHot = p.layer (FaceFamily::valveHot);
        p.drawLayer (valveDim.art, valveDim.rect, juce::jmax (0.85f * gulp, 0.55f * flash * env), offset);
        p.drawLayer (valveHot.art, valveHot.rect, (1.0f - 0.8f * flash) * env * (1.0f - 0.7f * gulp) * 0.9f, offset);
    }

    // 9. Mouth: adjacent filmstrip frames cross-fade by stacking the next frame at
    // the fractional alpha; on Rare the warm mouth glows over each.
    const int frames = mouthFrameCount;
    if (mouthPosition > 0.0f && frames > 0)
    {
        const float f = juce::jmin (mouthPosition, 1.0f) * (float) (frames - 1);
        const int i = juce::jlimit (0, frames - 1, (int) f);
        const float r = f - (float) i;
        const auto mouthRect = p.layer (FaceFamily::mouth).rect;
        const float warmAlpha = p.page == 0 ? 0.85f * warmth : 0.0f;

        const auto drawMouth = [&p, mouthRect, warmAlpha] (int frame, float alpha)
        {
            p.drawLayer (p.layer (FaceFamily::mouthFrame, frame).art, mouthRect, alpha);
            if (warmAlpha > 0.0f)
                p.drawLayer (p.layer (FaceFamily::mouthWarm, frame).art, mouthRect, warmAlpha * alpha);
        };

        drawMouth (i, 1.0f);
        if (r > 0.0f && i + 1 < frames)
            drawMouth (i + 1, r);
    }

    // 10. Eyes.
    if (eyeWeight > 0.0f || squint > 0.0f)
        paintEyes (p);

    if (env > 0.0f)
    {
        // 11a. Speaker cone, pulsing about its centre and jittering with drive.
        const auto cone = p.layer (FaceFamily::cone);
        if (cone.art != nullptr)
        {
            const auto centre = p.toScreen (p.layer (FaceFamily::coneCentre).rect.getPosition());
            const float grow = 1.0f + (0.25f * p.w (9.1f, 7.0f) + 0.75f) * (0.09f * d + 0.03f) * fastEnvelope;
            const float jitter = 1.5f * s * d * d * fastEnvelope;

            juce::Graphics::ScopedSaveState state (g);
            g.addTransform (juce::AffineTransform::scale (grow, grow, centre.x, centre.y)
                                .translated (p.w (2.7f, 33.0f) * jitter, p.w (8.2f, 29.0f) * jitter));
            cone.art->draw (g, p.toScreen (cone.rect), imageScale, juce::RectanglePlacement::stretchToFit);
        }

        // 11b. Flaps, swinging about their pivots.
        for (int k = 0; k < 6; ++k)
        {
            const auto flap = p.layer (FaceFamily::flap, k);
            if (flap.art == nullptr)
                continue;

            const auto pivot = p.toScreen (p.layer (FaceFamily::flapPivot, k).rect.getPosition());
            const float angle = p.w (1.9f * (float) k, 7.0f * d + 9.0f) * (0.13f * d + 0.07f) * env;

            juce::Graphics::ScopedSaveState state (g);
            g.addTransform (juce::AffineTransform::rotation (angle, pivot.x, pivot.y));
            flap.art->draw (g, p.toScreen (flap.rect), imageScale, juce::RectanglePlacement::stretchToFit);
        }

        // 11c. Flames on Well, leaning and stretching about their bases.
        if (p.page == 2)
        {
            for (int k = 0;; ++k)
            {
                const auto flame = p.layer (FaceFamily::flame, k);
                if (flame.art == nullptr)
                    break;

                const auto base = p.toScreen (p.layer (FaceFamily::flameBase, k).rect.getPosition());
                const float fk = (float) k;
                const float stretch = 1.0f + (0.1f * p.w (2.3f * fk, 6.0f) + 0.22f) * env;
                const float lean = p.w (fk + 4.0f, 3.5f) * 0.12f * env;

                juce::Graphics::ScopedSaveState state (g);
                g.addTransform (juce::AffineTransform::translation (-base.x, -base.y)
                                    .followedBy (juce::AffineTransform (1.0f, lean, 0.0f, 0.0f, stretch, 0.0f))
                                    .translated (base.x, base.y));
                flame.art->draw (g, p.toScreen (flame.rect), imageScale, juce::RectanglePlacement::stretchToFit);
            }
        }
    }

    // 12 to 17. Drips, falling drips, smoke, crackle glows, cinders, sparks.
    if (p.page < 2 && env > 0.0f)
        paintDrips (p);
    paintFallingDrips (p);
    if (p.page > 0)
        paintSmoke (p);
    paintCracklesCindersAndSparks (p);

    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    faceLayers.endPaint (p.page, dissolving, juce::roundToInt ((float) designSize * s * pixelScale));
}

//==============================================================================
// The pupils follow the pointer inside the eye whites, clipped to the painted
// eyes, and shrink on hits.
void paintEyes (const FacePaint& p)
{
    const auto& e = p.editor;
    const float shrink = p.page == 2 ? 0.15f : 0.3f;

    for (int k = 0; k < 2; ++k)
    {
        const auto eye = p.layer (FaceFamily::eye, k);
        const auto pupil = p.layer (FaceFamily::pupil, k);
        if (eye.art == nullptr || pupil.art == nullptr)
            continue;

        const auto eyeWhite = p.layer (FaceFamily::eyeWhite, k);
        const auto white = eyeWhite.hasRect ? eyeWhite.rect : eye.rect;
        const auto P = pupil.rect;
        const float halfWidth = P.getWidth() / 2.0f;
        const float rx = juce::jmax (0.0f, white.getWidth() / 2.0f - 0.75f * halfWidth);
        const float ry = juce::jmax (0.0f, white.getHeight() / 2.0f - 0.6f * halfWidth);

        const auto rest = P.getCentre();
        const auto whiteCentre = white.getCentre();
        const float cx = rest.x + (whiteCentre.x + rx * e.eyeFollowX - rest.x) * e.eyeWeight;
        const float cy = rest.y + (whiteCentre.y + ry * e.eyeFollowY - rest.y) * e.eyeWeight;

        // An eye image that does not decode draws nothing and has no alpha to clip
        // the pupil to (nor a size to map it by): the pupil is left out too.
        const auto E = p.toScreen (eye.rect);
        const auto& eyeImage = eye.art->getImage (p.imageScale);
        if (! eyeImage.isValid() || ! (E.getWidth() > 0.0f && E.getHeight() > 0.0f))
            continue;

        // The pupil is clipped to the eye exactly as the eye was drawn.
        const auto placedEye = placeFaceImage (p.g, p.layers, eyeImage, E, true);
        drawPlacedImage (p.g, placedEye);

        const float q = 1.0f - shrink * e.squint;
        const auto pupilArea = p.toScreen (juce::Rectangle<float> (P.getWidth() * q, P.getHeight() * q)
                                               .withCentre ({ cx, cy }));

        juce::Graphics::ScopedSaveState state (p.g);
        p.g.reduceClipRegion (*placedEye.image, placedEye.transform);
        drawFaceImage (p.g, p.layers, pupil.art, pupilArea, p.imageScale, q == 1.0f);
    }
}
