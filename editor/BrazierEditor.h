#pragma once

#include "editor/FaceLayers.h"
#include "editor/FaceSignals.h"
#include "editor/HeatLight.h"
#include "kiln/EditorBase.h"
#include "kiln/Knob.h"
#include "kiln/Selector.h"

#include <array>
#include <functional>

class BrazierProcessor;

// The page words in page order (0 Rare, 1 Medium, 2 Well). Every per-page art or
// layout name is a stem, one of these words and, for families, an index from 0
// without leading zeros ("crackleSpotWell0", "crackleSpotWell1", ...).
inline const char* const stageNames[3] { "Rare", "Medium", "Well" };

// One slot of a particle pool. Positions and velocities in design pixels (per
// second), y downwards; times in seconds. A fresh record is the resting value of
// every field; a spawner sets only the fields it names.
struct Particle
{
    float x = 0.0f, y = 0.0f;
    float vx = 0.0f, vy = 0.0f;
    float age = 0.0f;     // negative: the particle waits that long before it moves
    float life = 1.0f;    // the particle dies when its age reaches this
    float size = 1.0f;    // size factor for the painter
    float spin = 0.0f;    // radians per second added to angle
    float angle = 0.0f;   // rotation (sparks) or flicker phase (embers)
    int frame = 0;        // sprite index 0..3 (sparks) or drip index (falling drips)
    bool alive = false;   // the slot is in use
};

// The plug-in's editor, on the kit's letterboxed 560 x 560 design frame.
//
// Art mode (the page art is present): the painted, animated face. Two knobs on the
// painted knob positions, three invisible word buttons over the painted page words,
// `paintFace` paints and a 60 Hz `Animator` runs `advanceAnimation`.
// Fallback mode (any page art missing): the two knobs, a page selector and the
// heat lamp over the kit's frame; nothing is animated.
//
// Threads: everything here runs on the message thread. The processor's published
// meters are read with single atomic loads through `publishedValue`, parameters
// through their raw atomic values; parameter changes from other threads reach the
// word buttons through `pageAttachment`, on the message thread.
//
// The face state and the pools are public plain data: written only by the tick
// (and the art-mode set-up of the constructor), read by the painter, and open to
// the tests and the benchmark, which drive and inspect them.
class BrazierEditor : public kiln::EditorBase
{
public:
    // An invisible click area over a page word that the face art paints. It never
    // toggles itself: its toggle state follows the parameter "page".
    struct WordButton : public juce::Button
    {
        WordButton() : juce::Button (juce::String()) {}
        void paintButton (juce::Graphics&, bool, bool) override {}
    };

    // The face's 60 Hz timer: calls `callback` when it is set.
    struct Animator : public juce::Timer
    {
        ~Animator() override = default;
        void timerCallback() override
        {
            if (callback)
                callback();
        }

        std::function<void()> callback;
    };

    // The plug-in's editor, on the embedded art table.
    explicit BrazierEditor (BrazierProcessor& owner);

    // The same editor on another art table (tests and benchmarks use small or
    // altered tables); the source's bytes must outlive every editor built on it.
    BrazierEditor (BrazierProcessor& owner, const kiln::ArtSource& art);

    ~BrazierEditor() override;

    void paint (juce::Graphics& g) override;
    void layoutControls (juce::Rectangle<int> contentBounds) override;

    // The embedded art table (531 resources) as the kit takes it.
    static kiln::ArtSource embeddedArt();

    //==============================================================================
    // Readers shared by the tick and the painter.

    // Art mode: "panel", "pageMedium" and "pageWell" each hold an image. Asked
    // afresh at every call; the answer never changes while the editor lives.
    bool hasPageArt() const;

    // The parameter "page" rounded and clamped to 0..2.
    int currentPageIndex() const;

    // The parameter "drive" as 0..1.
    float driveAmount() const;

    // A rectangle in design pixels placed into the design area (component pixels).
    juce::Rectangle<float> designToScreen (juce::Rectangle<float> design) const;

    // The smallest integer rectangle holding the face on screen.
    juce::Rectangle<int> getFaceBounds() const;

    // The layout rectangle of an art name in design pixels; empty when missing.
    juce::Rectangle<float> designRect (const juce::String& name) const;

    // The image set of an art name, or null when it is missing or holds no image.
    const kiln::ImageSet* findArt (const juce::String& name) const;

    // findArt of the name followed by the page's word.
    const kiln::ImageSet* findStageArt (const juce::String& name, int page) const;

    //==============================================================================
    // The 60 Hz tick: reads the clock and advances the face by the real interval.
    void advanceAnimation();

    // The tick with the time given in milliseconds (a steady clock such as
    // juce::Time::getMillisecondCounterHiRes); the timer passes the real clock.
    void advanceAnimation (double nowMs);

    // The tick's eye follow: eases the pupils' direction toward a pointer position
    // (component pixels) over dt seconds. The tick passes the mouse while the face
    // is on screen.
    void followPointer (juce::Point<float> pointer, float dt);

    // The face painter (art mode only), in its fixed layer order.
    void paintFace (juce::Graphics& g);

    // The page's background art ("panel", "pageMedium", "pageWell") over the face.
    void drawPageBackground (juce::Graphics& g, int page, float imageScale);

    //==============================================================================
    static constexpr int designSize = 560;
    static constexpr int noiseSize = 140;

    BrazierProcessor& processorRef;
    kiln::Knob driveKnob;
    kiln::Knob blendKnob;
    kiln::Selector pageSelector;
    std::array<WordButton, 3> wordButtons;   // index = page
    juce::ParameterAttachment pageAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> selectorAttachment;
    HeatLight heatLight;

    // Face state: written by advanceAnimation, read by paintFace.
    int lastBlockCount = 0;          // meterSerial as seen by the previous tick
    int staleTicks = 0;              // ticks in a row without a new block; above 6 is silence
    double lastTickMs = 0.0;         // clock at the previous tick; 0 = no tick yet
    float clock = 0.0f;              // animation time (s); runs only while envelope > 0
    float envelope = 0.0f;           // 0..1 level envelope, slow decay
    float fastEnvelope = 0.0f;       // 0..1 level envelope, fast decay
    float slowLevelDb = silenceDb;   // slow level follower (dB), the hit detector's reference
    float heatGlow = 0.0f;           // 0..1 eased sqrt(heat) times envelope
    float warmth = 0.0f;             // thermal state on Rare, 0 elsewhere
    float gulp = 0.0f;               // 0..1 grid-blocking depth on Medium, 0 elsewhere
    float flash = 0.0f;              // 0..1, 1 on a hit, then decays
    float eyeWeight = 0.0f;          // 0 until the first tick, then 1
    float eyeFollowX = 0.0f;         // pupil direction toward the pointer,
    float eyeFollowY = 0.0f;         //   inside the unit circle
    float paintedEyeX = 0.0f;        // the eye values at the last repaint that covered the eyes
    float paintedEyeY = 0.0f;
    float paintedEyeWeight = 0.0f;
    float squint = 0.0f;             // 0..1, 1 on a hit, then decays
    float mouthPosition = 0.0f;      // mouth spring position; target -0.035..1.185
    float mouthVelocity = 0.0f;
    float paintedMouthPosition = 0.0f;
    int mouthFrameCount = 0;         // mouth frames in the art ("mouthRare" + n)
    float smoke = 0.0f;              // 0..1 smoke amount (Medium and Well)
    float smokePhase = 0.0f;         // 0..1000 phase of the smoke puffs
    float sparkBudget = 0.0f;        // 0..4 sparks owed
    float dripBudget = 0.0f;         // 0..2 falling drips owed
    float crackleBudget = 0.0f;      // 0..3 crackle glows owed
    float emberBudget = 0.0f;        // 0..3 embers owed
    std::array<int, 3> crackleSpotCount {};  // per page, crackle spots in the layout
    std::array<int, 3> emberSpotCount {};    // per page, ember spots in the layout
    std::array<int, 3> dripCount {};         // per page, drip art sets
    float paintedDrive = -1.0f;      // drive amount seen by the previous tick
    float paintedWarmth = 0.0f;      // warmth at the last full repaint
    bool wasAnimating = false;
    int currentPage = 0;             // 0..2, the page the face shows
    int previousPage = 0;            // 0..2, the page being dissolved away
    float dissolveProgress = 1.0f;   // 0..1; 1 = no dissolve running

    // What the last tick repainted: nothing, the eye area or the whole face, and
    // the area it passed to repaint (empty for nothing).
    enum class FaceRepaint { none, eyes, face };
    struct RepaintRecord
    {
        FaceRepaint kind = FaceRepaint::none;
        juce::Rectangle<int> area;
    };
    RepaintRecord lastRepaint;

    juce::Image noiseImage;          // art mode: 140 x 140 single-channel value noise
    juce::Image dissolveMask;        // art mode: 140 x 140, rewritten by the painter

    // Particle pools, in update order.
    std::array<Particle, 24> sparks;
    std::array<Particle, 6> fallingDrips;
    std::array<Particle, 24> crackleGlows;
    std::array<Particle, 48> cinders;
    std::array<Particle, 40> embers;

    // The editor's only random source: the noise image first, then every particle.
    juce::Random random { 3342 };
    Animator animator;

    // The painter's art and layout lookups, made once per name on first paint.
    FaceLayers faceLayers;

private:
    // The raw cells of "page" and "drive", looked up once.
    const std::atomic<float>* rawPage = nullptr;
    const std::atomic<float>* rawDrive = nullptr;

    void onPageParameterChanged (float value);
    void onWordButtonClicked (int page);
    void setUpArtFace();
    void countArt();
    void fillNoiseImage();
    void decideRepaint (bool animating, float drive);

    // The current page's eye 0 or 1 on screen, from the painter's kept lookups.
    juce::Rectangle<float> eyeOnScreen (int eye);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrazierEditor)
};
