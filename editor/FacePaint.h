#pragma once

#include "editor/BrazierEditor.h"

// What one paint of the face works with, computed once at its start, and the
// drawing steps that the painter's files share. Message thread only.
struct FacePaint
{
    BrazierEditor& editor;
    juce::Graphics& g;
    const kiln::ArtBundle& bundle;
    FaceLayers& layers;
    int page;                    // currentPage, 0..2
    float imageScale;            // the bundle's display scale for this context
    float s;                     // design scale (component pixels per design pixel)
    juce::Point<float> origin;   // top-left corner of the design area
    float d;                     // drive amount 0..1
    float t;                     // the face's animation clock (s)
    float env;                   // the level envelope

    FaceLayer layer (FaceFamily family, int index = 0) const { return layers.get (bundle, family, page, index); }

    // Design rectangles and points to component coordinates.
    juce::Rectangle<float> toScreen (juce::Rectangle<float> r) const
    {
        return { origin.x + r.getX() * s, origin.y + r.getY() * s, r.getWidth() * s, r.getHeight() * s };
    }
    juce::Point<float> toScreen (juce::Point<float> p) const { return { origin.x + p.x * s, origin.y + p.y * s }; }

    // The face's wobble at the current clock.
    float w (float k, float f) const { return wobble (t, k, f); }

    // A layer's art into a design rectangle at an opacity, shifted by a screen
    // offset; nothing for absent art, alpha <= 0 (or NaN) or an empty rectangle.
    // atLayoutSize: the rectangle has the layer's own layout size (which lets a
    // display-sized copy of the image be kept).
    void drawLayer (const kiln::ImageSet* set, juce::Rectangle<float> designRect, float alpha,
                    juce::Point<float> screenOffset = {}, bool atLayoutSize = true) const;
    void drawLayer (const FaceLayer& l, float alpha) const { drawLayer (l.art, l.rect, alpha); }

    // The same, into a rectangle whose size follows the animation.
    void drawResized (const kiln::ImageSet* set, juce::Rectangle<float> designRect, float alpha) const
    {
        drawLayer (set, designRect, alpha, {}, false);
    }
};

// How an image goes onto a screen rectangle. When the image was made for the
// rectangle's size in physical pixels (within half a pixel) it is placed 1:1 on
// the nearest whole physical pixel (blit), which the software renderer copies
// instead of resampling. Otherwise, at the layer's layout size, a copy resampled
// once to the display size is blitted the same way; at any other size the image
// is stretched to fit. Only for a context without a transform of the painter's
// own (just the display scale and whole-pixel origins).
struct PlacedImage
{
    const juce::Image* image;      // what is drawn: the image or its display-sized copy
    const TrimmedImage* parts;     // its visible parts
    juce::AffineTransform transform;
    bool blit;
};
PlacedImage placeFaceImage (juce::Graphics& g, FaceLayers& layers, const juce::Image& image,
                            juce::Rectangle<float> area, bool atLayoutSize);
void drawPlacedImage (juce::Graphics& g, const PlacedImage& placed);

// A set's image for the display scale drawn at full opacity into a screen
// rectangle, placed by placeFaceImage. Returns false when it drew nothing.
bool drawFaceImage (juce::Graphics& g, FaceLayers& layers, const kiln::ImageSet* set, juce::Rectangle<float> area,
                    float imageScale, bool atLayoutSize);

// The painter's steps, in the files that hold them.
bool writeDissolveMask (const juce::Image& noise, juce::Image& mask, float progress);   // FaceDissolve.cpp
void paintPageDissolve (const FacePaint& p, int previousPage);
void paintEyes (const FacePaint& p);                 // FacePainter.cpp
void paintEmbers (const FacePaint& p);               // FaceSprites.cpp
void paintDrips (const FacePaint& p);
void paintFallingDrips (const FacePaint& p);
void paintSmoke (const FacePaint& p);
void paintCracklesCindersAndSparks (const FacePaint& p);
