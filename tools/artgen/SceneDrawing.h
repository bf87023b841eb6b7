#pragma once

// The scene's shared drawing kit: the geometry several parts draw against (the bowl and
// its collar), the palette and heat ramp, a seeded random generator, and the gradient,
// glow, rivet and lettering helpers every part of the scene draws with. All in face
// coordinates (design pixels of the 560 x 560 face).

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace artgen::drawing
{
using juce::Colour;
using juce::ColourGradient;
using juce::Path;
using juce::PathStrokeType;
using juce::Point;
using juce::Rectangle;
using Stops = std::initializer_list<std::pair<double, Colour>>;

inline constexpr float pi = juce::MathConstants<float>::pi;

// The bowl: one round iron brazier filling most of the left of the face.
inline const Point<float> bowlCentre { 229.0f, 234.5f };
inline constexpr float bowlRx = 206.0f, bowlRy = 202.0f;

// The collar at the top of the bowl, holding the heap of coals.
inline const Point<float> collarCentre { 229.0f, 50.0f };
inline constexpr float collarRx = 92.0f, collarRy = 15.0f;

// Palette: iron, brass and the ember ramp.
inline const Colour ironDark { 0xff1a1614 }, iron { 0xff2a2420 }, ironLight { 0xff463a32 };
inline const Colour brass { 0xffb08a4a }, brassDark { 0xff6a4c22 }, brassLight { 0xffe6c98a };
inline const Colour ember0 { 0xff5a1408 }, ember1 { 0xffc8400f }, ember2 { 0xffff8a2a }, ember3 { 0xffffd27a };
inline const Colour whiteHot { 0xfffff6e0 };
inline const Colour soot { 0xff0c0908 };

// Heat of each page on the ember ramp: the coals at rest and lit.
inline constexpr float restHeat[3] = { 0.22f, 0.42f, 0.62f };
inline constexpr float litHeat[3]  = { 0.62f, 0.9f, 1.08f };

// 0 = dark red, 1/3 = red-orange, 2/3 = orange, 1 = pale yellow, 1.33 = white hot.
Colour emberAt (float t);

// A small deterministic generator, so the art is the same on every machine and run.
struct Rng
{
    explicit Rng (uint32_t seed) : state (seed * 2654435761u + 0x9e3779b9u) { next(); next(); }

    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (float) (state & 0xffffffu) / 16777216.0f;
    }

    float range (float low, float high) { return low + (high - low) * next(); }

    uint32_t state;
};

ColourGradient radialGradient (Point<float> centre, float radius, Stops stops);
ColourGradient linearGradient (Point<float> from, Point<float> to, Stops stops);

// Fills a shape with a radial gradient stretched into an ellipse of radii rx, ry.
void fillElliptic (juce::Graphics& g, const Path& shape, Point<float> centre, float rx, float ry, Stops stops);

Path ellipse (Point<float> centre, float rx, float ry);

// A soft round glow that fades to nothing at its radii.
void glow (juce::Graphics& g, Point<float> centre, float rx, float ry, Colour colour, float alpha);

Point<float> onEllipse (Point<float> centre, float rx, float ry, float radians);

// The lower edge of the riveted band across the bowl's front.
float bandBottom (float x);

// A cast-metal word: a soft shadow, the body and a lit upper edge; lit words glow.
void paintWord (juce::Graphics& g, const juce::String& word, Rectangle<float> box, bool lit, float heat);

// Round-headed rivet lit from the top left.
void rivet (juce::Graphics& g, Point<float> c, float r, Colour base);

// A per-page layout or art name: the family, the page word and, for members of a
// numbered family, the index.
juce::String named (const char* family, int page);
juce::String named (const char* family, int page, int k);

// Where the heap's lumps show: the space above the collar and the collar's mouth,
// the mouth shrunk by inset on each side.
Path heapRoom (float inset);

} // namespace artgen::drawing
