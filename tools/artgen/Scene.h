#pragma once

#include "Layout.h"

#include <vector>

namespace artgen
{

// The page words, in page order; every per-page layout and art name ends in one of them.
extern const char* const pageNames[3];

// The painted face, drawn in face coordinates (design pixels of the 560 x 560 face).
// Every image of the art set is cut from this one scene, so the layers register with
// their page backgrounds; every part takes its place and size from the layout document.
//
// One file per family of parts: Scene.cpp (the heap, vents, cracks and the page picture
// composed of the rest), SceneRoom.cpp (wall, hearth plate, legs), SceneBowl.cpp (the bowl
// and what is cast on it at rest), SceneGlows.cpp (coals, warm glow, glisten, lit jewel),
// SceneAmp.cpp (transformer, cable, valves), SceneMouth.cpp, SceneEyes.cpp,
// SceneSpeaker.cpp (mount, cone, flaps), SceneFire.cpp (flames, drips, smoke) and
// SceneSprites.cpp (knobs, sparks, logo); the helpers they share are in SceneDrawing.h.
class Scene
{
public:
    // sweep: the knob's turn, for the ticks round the knobs' recesses.
    Scene (const Layout& layout, KnobSweep sweep);

    // The opaque page picture: every moving part at rest. withAmp false leaves out the
    // transformer (with its valve) and the cable; skipDrip >= 0 leaves out that drip.
    void paintBackground (juce::Graphics& g, int page, bool withAmp = true, int skipDrip = -1) const;

    void paintCoals (juce::Graphics& g, int page, int cluster) const;
    void paintWarm (juce::Graphics& g) const;
    void paintGlisten (juce::Graphics& g, int page, int subset) const;
    void paintIndicatorLit (juce::Graphics& g, int page) const;
    void paintTransformer (juce::Graphics& g, int page) const;
    void paintCable (juce::Graphics& g, int page) const;
    // What moves when the transformer shakes, as the page picture has it at rest: the
    // cable and the transformer with its cold valve (what withAmp false leaves out).
    void paintMovingAmp (juce::Graphics& g, int page) const;
    void paintValveHot (juce::Graphics& g, int page) const;
    void paintValveDim (juce::Graphics& g, int page) const;
    void paintMouth (juce::Graphics& g, int page, int frame) const;
    void paintMouthWarm (juce::Graphics& g, int frame) const;
    void paintEye (juce::Graphics& g, int page, int k) const;
    void paintPupil (juce::Graphics& g, int page, int k) const;
    void paintCone (juce::Graphics& g, int page) const;
    void paintFlap (juce::Graphics& g, int page, int k) const;
    void paintFlame (juce::Graphics& g, int k) const;
    void paintDrip (juce::Graphics& g, int page, int k) const;
    // The outline of drip k at rest, in face coordinates (its paint reaches 0.35 beyond it).
    juce::Path dripOutline (int page, int k) const;
    void paintSmoke (juce::Graphics& g, int page, int k) const;
    void paintKnob (juce::Graphics& g, juce::Rectangle<float> area) const;
    void paintSpark (juce::Graphics& g, int k) const;
    void paintLogo (juce::Graphics& g, juce::Rectangle<float> area) const;

    static constexpr int mouthFrames = 12;

private:
    struct Vent
    {
        juce::Point<float> centre;
        float radius;
        int cluster;
    };

    struct Lump
    {
        juce::Path shape;
        juce::Point<float> centre;
        float radius;
        int cluster;
    };

    // The fire door at one frame: its outline, the outline's bounds, and the lips round it.
    struct Mouth
    {
        juce::Path opening;
        juce::Rectangle<float> bounds;
        float lip;              // half the lips' width
        juce::Path lips;        // the opening stroked lip * 2 wide
    };

    const Layout& layout;
    const KnobSweep sweep;
    juce::Path bowl;
    std::vector<Lump> heap;

    std::vector<Vent> vents (int page) const;
    juce::Path ventHole (juce::Point<float> centre, float radius) const;
    juce::Path mouthOpening (juce::Rectangle<float> area, int frame) const;
    float mouthLip (juce::Rectangle<float> area) const;
    Mouth mouth (juce::Rectangle<float> area, int frame) const;
    juce::Path eyeShape (int page, int k) const;
    juce::Point<float> flapAxis (int page, int k) const;
    juce::Path flapShape (int page, int k) const;
    juce::Path flameShape (int k, float widthScale, float heightScale) const;
    juce::Path dripShape (juce::Rectangle<float> area) const;
    juce::Path cablePath (int page) const;
    std::vector<juce::Path> cracks (int page) const;

    void paintBackdrop (juce::Graphics& g, int page) const;
    void paintHearth (juce::Graphics& g, int page) const;
    void paintLegs (juce::Graphics& g) const;
    void paintBowl (juce::Graphics& g, int page) const;
    void paintHeapAtRest (juce::Graphics& g, int page) const;
    void paintVentsAtRest (juce::Graphics& g, int page) const;
    void paintBrowsAndSockets (juce::Graphics& g, int page) const;
    void paintNose (juce::Graphics& g) const;
    void paintDials (juce::Graphics& g, int page) const;
    void paintBand (juce::Graphics& g, int page) const;
    void paintJewelAtRest (juce::Graphics& g, int page) const;
    void paintSpeakerMount (juce::Graphics& g, int page) const;
    void paintValveCold (juce::Graphics& g, int page) const;
};

} // namespace artgen
