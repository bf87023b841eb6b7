// The face's 60 Hz tick on the embedded art, driven by an injected clock and by
// storing into the processor's published meters: level and hits, silence and
// staleness, the page dissolve, the mouth spring's sub-steps, spawning into full
// pools, splashes, the repaint decision, and recovery from non-finite meters.
//
// Expected counts come from the tick's rules worked by hand (noted at each case),
// not from running the code.

#include "editor/BrazierEditor.h"
#include "processor/BrazierProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
    constexpr double tickMs = 1000.0 / 60.0;
    const float infinity = std::numeric_limits<float>::infinity();
    const float notANumber = std::numeric_limits<float>::quiet_NaN();

    // One block's published values.
    struct Block
    {
        float peak = 0.0f;
        float heat = 0.0f;
        float thermal = 0.0f;
        float gridDepth = 0.0f;
        float slewRatio = 0.0f;
    };

    float gainOfDb (float db) { return std::pow (10.0f, db / 20.0f); }

    template <size_t slots>
    int aliveCount (const std::array<Particle, slots>& pool)
    {
        int n = 0;
        for (const auto& p : pool)
            n += p.alive ? 1 : 0;
        return n;
    }

    int aliveCount (const BrazierEditor& e)
    {
        return aliveCount (e.sparks) + aliveCount (e.fallingDrips) + aliveCount (e.crackleGlows)
               + aliveCount (e.cinders) + aliveCount (e.embers);
    }

    template <size_t slots>
    void fill (std::array<Particle, slots>& pool, const Particle& p)
    {
        for (auto& slot : pool)
        {
            slot = p;
            slot.alive = true;
        }
    }

    // The editor on the embedded art, its timer stopped: only the test ticks it.
    class FaceTick : public ::testing::Test
    {
    protected:
        BrazierProcessor processor;
        std::unique_ptr<BrazierEditor> editor;
        double now = 5000.0;   // ms on the injected clock
        float lastDt = 0.0f;

        void open()
        {
            editor = std::make_unique<BrazierEditor> (processor);
            ASSERT_TRUE (editor->hasPageArt());
            editor->animator.stopTimer();
        }

        void setParameter (const char* id, float plainValue)
        {
            auto* p = processor.valueTreeState.getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
        }

        // What the audio thread does once per block.
        void publish (const Block& b)
        {
            processor.heat.store (b.heat, std::memory_order_relaxed);
            processor.meterPeak.store (b.peak, std::memory_order_relaxed);
            processor.meterThermal.store (b.thermal, std::memory_order_relaxed);
            processor.meterGridDepth.store (b.gridDepth, std::memory_order_relaxed);
            processor.meterSlewRatio.store (b.slewRatio, std::memory_order_relaxed);
            processor.meterSerial.fetch_add (1);
        }

        // One tick, stepMs after the previous one; lastDt is the step the tick takes.
        void tick (double stepMs = tickMs)
        {
            const double last = editor->lastTickMs;
            now += stepMs;
            lastDt = last > 0.0 ? (float) juce::jlimit (0.001, 0.1, 0.001 * (now - last)) : 1.0f / 60.0f;
            editor->advanceAnimation (now);
        }

        void tickWith (const Block& b, double stepMs = tickMs)
        {
            publish (b);
            tick (stepMs);
        }

        // A hit sets flash to 1 before this tick's decay.
        bool lastTickHit() const { return editor->flash == std::exp (-lastDt / 0.12f); }

        bool faceStateFinite() const
        {
            const auto& e = *editor;
            for (float v : { e.clock, e.envelope, e.fastEnvelope, e.slowLevelDb, e.heatGlow, e.warmth, e.gulp,
                             e.flash, e.squint, e.mouthPosition, e.mouthVelocity, e.smoke, e.smokePhase,
                             e.sparkBudget, e.dripBudget, e.crackleBudget, e.emberBudget })
                if (! std::isfinite (v))
                    return false;
            return true;
        }
    };
}

//==============================================================================
// A step from silence to a steady level: hits fire until the slow follower
// (time constant 0.35 s, 21 ticks) comes within 6 dB, i.e. while
// (L + 100) exp(-n / 21) > 6 for the n-th update before the tick; never below -24 dB.
TEST_F (FaceTick, SteadyLevelFiresHitsUntilTheSlowFollowerCatchesUp)
{
    struct Case { float db; int hits; };
    const Case cases[] {
        { -12.0f, 57 },   // n < 21 ln(88/6) = 56.4
        { 0.0f, 60 },     // n < 21 ln(100/6) = 59.1
        { -20.0f, 55 },   // n < 21 ln(80/6) = 54.4
        { -30.0f, 0 },    // below -24 dB: never a hit
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.db);
        open();
        std::vector<int> hitTicks;
        for (int i = 0; i < 180; ++i)
        {
            tickWith ({ gainOfDb (c.db) });
            if (lastTickHit())
                hitTicks.push_back (i);
        }

        ASSERT_EQ ((int) hitTicks.size(), c.hits);
        if (c.hits > 0)
        {
            EXPECT_EQ (hitTicks.back(), c.hits - 1);   // one run from the first tick
        }
        EXPECT_NEAR (editor->envelope, (c.db + 48.0f) / 48.0f, 1e-5f);
        EXPECT_NEAR (editor->slowLevelDb, c.db, 0.05f);
    }
}

TEST_F (FaceTick, AHitSquintsAndRaisesTheMouth)
{
    setParameter ("page", 2.0f);
    open();
    tick();
    const float restingMouth = editor->mouthPosition;

    tickWith ({ gainOfDb (-6.0f) });
    EXPECT_TRUE (lastTickHit());
    EXPECT_EQ (editor->squint, std::exp (-lastDt / 0.3f));
    for (int i = 0; i < 6; ++i)
        tick();
    // Well: the mouth's target rises by 0.35 * 0.5 * squint on top of the level's wobble.
    EXPECT_GT (editor->mouthPosition, restingMouth + 0.05f);
}

//==============================================================================
// Silence: a block's level counts for its own tick and six stale ticks after it;
// then the level is -100 dB, the envelope falls 4 per second from where it stood and
// snaps to 0 below 0.004 (from 1: exp(-4n/60) < 0.004 at n = 83), and the clock stops.
TEST_F (FaceTick, StaleMetersCountAsSilenceAndTheEnvelopeRunsDown)
{
    open();
    tickWith ({ 1.0f, 0.0f, 0.5f });   // 0 dB, warmth 0.5 on Rare
    for (int stale = 1; stale <= 6; ++stale)
    {
        tick();
        ASSERT_EQ (editor->envelope, 1.0f) << "stale tick " << stale;
        ASSERT_EQ (editor->warmth, 0.5f);
    }

    tick();   // the seventh tick without a block
    EXPECT_EQ (editor->staleTicks, 7);
    EXPECT_EQ (editor->envelope, std::exp (-4.0f * lastDt));
    EXPECT_EQ (editor->warmth, 0.5f * std::exp (-0.25f * lastDt));

    int ticksToZero = 1;
    while (editor->envelope > 0.0f && ticksToZero < 1000)
    {
        tick();
        ++ticksToZero;
    }
    EXPECT_EQ (ticksToZero, 83);

    const float stoppedClock = editor->clock;
    EXPECT_NEAR (stoppedClock, (7 + 82) / 60.0f, 1e-4f);   // ran while the envelope was above 0
    for (int i = 0; i < 30; ++i)
        tick();
    EXPECT_EQ (editor->clock, stoppedClock);
    EXPECT_EQ (editor->fastEnvelope, 0.0f);

    // A new block counts again at once.
    tickWith ({ gainOfDb (-24.0f) });
    EXPECT_EQ (editor->staleTicks, 0);
    EXPECT_EQ (editor->envelope, 0.5f);

    // An editor left open for years: the stale count saturates instead of wrapping
    // round to "fresh", so a peak left in the meter from long ago stays unread.
    processor.meterPeak.store (1.0f);   // no new block: the serial does not move
    editor->staleTicks = std::numeric_limits<int>::max() - 1;
    for (int i = 0; i < 3; ++i)
    {
        tick();
        EXPECT_EQ (editor->staleTicks, std::numeric_limits<int>::max());
        EXPECT_LT (editor->envelope, 0.5f);
    }
}

//==============================================================================
// The dissolve lasts 30 ms: about 0.56 after the first tick at 60 Hz, 1 after the
// second. Every particle dies on the dissolving ticks, and a falling drip that ends
// then makes no splash.
TEST_F (FaceTick, PageChangeDissolvesAndEmptiesThePools)
{
    open();
    tick();
    Particle waiting;
    waiting.age = -10.0f;
    waiting.life = 100.0f;
    fill (editor->sparks, waiting);
    fill (editor->crackleGlows, waiting);
    fill (editor->cinders, waiting);
    fill (editor->embers, waiting);
    Particle ending;   // a falling drip whose life ends on the next tick
    ending.age = 0.5f;
    ending.life = 0.505f;
    fill (editor->fallingDrips, ending);
    const auto randomBefore = editor->random;

    setParameter ("page", 1.0f);
    tick();
    EXPECT_EQ (editor->currentPage, 1);
    EXPECT_EQ (editor->previousPage, 0);
    EXPECT_NEAR (editor->dissolveProgress, 0.5556f, 0.001f);
    EXPECT_EQ (aliveCount (*editor), 0);
    EXPECT_EQ (editor->lastRepaint.kind, BrazierEditor::FaceRepaint::face);
    // No sound, no Well page: only a splash would have drawn from the random source.
    EXPECT_EQ (editor->random.nextInt (1000000), juce::Random (randomBefore).nextInt (1000000));

    tick();
    EXPECT_EQ (editor->dissolveProgress, 1.0f);
    tick();
    EXPECT_EQ (editor->dissolveProgress, 1.0f);
    EXPECT_EQ (editor->previousPage, 0);   // kept for the painter, which checks the progress
}

// Warmth follows the thermal meter on Rare only and is 0 at once elsewhere; gulp
// follows twice the grid depth on Medium only and decays from where it stood.
TEST_F (FaceTick, WarmthAndGulpBelongToTheirPages)
{
    const Block block { gainOfDb (-20.0f), 0.0f, 0.6f, 0.4f };
    open();
    for (int i = 0; i < 5; ++i)
        tickWith (block);
    EXPECT_EQ (editor->warmth, 0.6f);
    EXPECT_EQ (editor->gulp, 0.0f);

    setParameter ("page", 1.0f);
    tickWith (block);
    EXPECT_EQ (editor->warmth, 0.0f);
    EXPECT_EQ (editor->gulp, 0.8f);

    setParameter ("page", 2.0f);
    tickWith (block);
    EXPECT_EQ (editor->gulp, 0.8f * std::exp (-lastDt / 0.07f));
    for (int i = 0; i < 30; ++i)
        tickWith (block);
    EXPECT_EQ (editor->gulp, 0.0f);   // snapped below 0.01
    EXPECT_EQ (editor->warmth, 0.0f);
}

TEST_F (FaceTick, AFallingDripSplashesOnTheTickItEnds)
{
    open();
    tick();
    Particle drip;
    drip.frame = 3;
    drip.size = 1.0f;
    drip.age = 0.5f;
    drip.life = 0.51f;        // ends on the next tick
    editor->fallingDrips[1] = drip;
    editor->fallingDrips[1].alive = true;
    drip.life = 0.6f;         // ends later
    editor->fallingDrips[2] = drip;
    editor->fallingDrips[2].alive = true;

    tick();
    ASSERT_EQ (aliveCount (editor->crackleGlows), 1);
    const auto& glow = editor->crackleGlows[0];
    const auto r = editor->designRect ("dripRare3");
    ASSERT_FALSE (r.isEmpty());
    EXPECT_FLOAT_EQ (glow.x, r.getCentreX());
    EXPECT_FLOAT_EQ (glow.y, r.getBottom() + 58.0f);
    const int cinders = aliveCount (editor->cinders);
    EXPECT_GE (cinders, 1);
    EXPECT_LE (cinders, 2);
    EXPECT_FLOAT_EQ (editor->cinders[0].age, -0.6f * glow.life + lastDt);   // waiting, then aged by this tick

    EXPECT_FALSE (editor->fallingDrips[1].alive);
    EXPECT_TRUE (editor->fallingDrips[2].alive);
    tick();
    EXPECT_EQ (aliveCount (editor->crackleGlows), 1);   // no second splash
}

//==============================================================================
// The mouth spring takes ceil(240 dt) sub-steps in single precision: 1/60 s gives 4
// (5 if the step were widened to double), 20 ms 5, the 0.1 s cap 24 (not 25), 1 ms 1.
TEST_F (FaceTick, MouthSpringSubStepsInSinglePrecision)
{
    struct Case { double stepMs; int steps; int doubleSteps; };
    const Case cases[] {
        { 0.0, 4, 5 },        // the first tick: 1/60 s exactly
        { 20.0, 5, 5 },
        { 5000.0, 24, 25 },   // a long pause: clamped to 0.1 s
        { 0.4, 1, 1 },        // clamped to 1 ms
    };

    setParameter ("drive", 50.0f);   // the mouth's target is 0.8 * 0.5 in silence
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stepMs);
        open();
        if (c.stepMs > 0.0)
            tick();   // sets the clock's reference

        editor->mouthPosition = 0.0f;
        editor->mouthVelocity = 0.0f;
        tick (c.stepMs);
        ASSERT_EQ (editor->envelope, 0.0f);
        ASSERT_EQ (editor->squint, 0.0f);

        const auto spring = [dt = lastDt] (int n)
        {
            const float target = 0.8f * 0.5f, h = dt / (float) n;
            float position = 0.0f, velocity = 0.0f;
            for (int i = 0; i < n; ++i)
            {
                velocity += ((target - position) * 260.0f - 22.0f * velocity) * h;
                position += velocity * h;
            }
            return std::make_pair (position, velocity);
        };
        EXPECT_EQ ((int) std::ceil (240.0 * (double) lastDt), c.doubleSteps);
        EXPECT_EQ (std::make_pair (editor->mouthPosition, editor->mouthVelocity), spring (c.steps));
        EXPECT_NE (spring (c.steps), spring (c.steps + 1));   // the count is observable
    }
}

//==============================================================================
// Well, fresh blocks, slew ratio 0.5 at 60 Hz: the budget grows by 0.75 a tick, so
// the ticks spawn 0, 1, 1, 1, 0, 1, 1, 1 sparks; after a 0.1 s step with ratio 1 the
// budget stops at 4.
TEST_F (FaceTick, SparkBudgetPacesAndCapsSpawning)
{
    setParameter ("page", 2.0f);
    open();
    std::vector<int> spawned;
    for (int i = 0; i < 8; ++i)
    {
        const int before = aliveCount (editor->sparks);
        tickWith ({ 0.0f, 0.0f, 0.0f, 0.0f, 0.5f });
        spawned.push_back (aliveCount (editor->sparks) - before);
    }
    EXPECT_EQ (spawned, (std::vector<int> { 0, 1, 1, 1, 0, 1, 1, 1 }));

    const auto from = editor->designRect ("sparkFrom");
    for (const auto& s : editor->sparks)
    {
        if (! s.alive)
            continue;
        EXPECT_TRUE (s.frame >= 0 && s.frame < 4);
        EXPECT_GT (s.life, 0.35f);
        EXPECT_LT (s.x, from.getRight() + 80.0f * 0.15f);   // born in the rectangle, moved at most 0.13 s
    }

    for (auto& s : editor->sparks)
        s.alive = false;
    editor->sparkBudget = 0.0f;
    tickWith ({ 0.0f, 0.0f, 0.0f, 0.0f, 1.0f }, 1000.0);
    EXPECT_EQ (aliveCount (editor->sparks), 4);
    EXPECT_EQ (editor->sparkBudget, 0.0f);

    // Not on the other pages.
    setParameter ("page", 1.0f);
    for (int i = 0; i < 10; ++i)
        tickWith ({ 0.0f, 0.0f, 0.0f, 0.0f, 1.0f });
    EXPECT_EQ (aliveCount (editor->sparks), 0);
}

// The draws come from the editor's one random source in a fixed order, so the
// particles repeat from editor to editor: replayed here on a copy of the source.
TEST_F (FaceTick, ParticlesDrawFromTheRandomSourceInOrder)
{
    setParameter ("page", 2.0f);   // Well: no falling drips, so the first draws of a tick are the spawns below
    setParameter ("drive", 30.0f);
    open();

    // A spark: position, vx, vy, life, size, angle, spin, frame.
    auto replay = editor->random;
    tickWith ({ 0.0f, 0.0f, 0.0f, 0.0f, 1.0f });   // budget 1.5: one spark, no sound
    ASSERT_EQ (aliveCount (editor->sparks), 1);
    {
        const auto& spark = editor->sparks[0];
        for (int i = 0; i < 3; ++i)
            replay.nextFloat();
        EXPECT_EQ (spark.life, 0.45f * replay.nextFloat() + 0.35f);
        EXPECT_EQ (spark.size, 0.6f * replay.nextFloat() + 0.6f);
        replay.nextFloat();
        EXPECT_EQ (spark.spin, 9.0f * (2.0f * replay.nextFloat() - 1.0f));
        EXPECT_EQ (spark.frame, replay.nextInt (4));
    }

    // A crackle glow: spot, y jitter, x jitter, life, size (glows do not move).
    for (int i = 0; i < 60 && aliveCount (editor->crackleGlows) == 0; ++i)
    {
        replay = editor->random;
        tickWith ({ gainOfDb (-6.0f) });
    }
    ASSERT_EQ (aliveCount (editor->crackleGlows), 1);
    const auto& glow = editor->crackleGlows[0];
    const auto spot = editor->designRect ("crackleSpotWell" + juce::String (replay.nextInt (40))).getPosition();
    EXPECT_EQ (glow.y, spot.y + 6.0f * replay.nextFloat() - 3.0f);
    EXPECT_EQ (glow.x, spot.x + 6.0f * replay.nextFloat() - 3.0f);
    EXPECT_EQ (glow.life, 0.2f * replay.nextFloat() + 0.18f);
    EXPECT_EQ (glow.size, 0.6f * replay.nextFloat() + 0.7f);
    EXPECT_EQ (aliveCount (editor->cinders), replay.nextInt (3));   // no extra cinder at drive 0.3
}

// Full pools drop what is spawned: the draws are made, no slot changes but for
// its age, and nothing is overwritten.
TEST_F (FaceTick, FullPoolsDropNewParticles)
{
    struct Case { int page; float drive; };
    const Case cases[] { { 0, 1.0f }, { 1, 0.7f }, { 2, 1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.page);
        setParameter ("page", (float) c.page);
        setParameter ("drive", 100.0f * c.drive);
        open();
        tickWith ({ 1.0f });

        Particle marker;
        marker.x = 1.5f;
        marker.y = -2.5f;
        marker.vx = 3.0f;
        marker.age = -100.0f;   // waiting: does not move
        marker.life = 1000.0f;
        marker.frame = 2;
        fill (editor->sparks, marker);
        fill (editor->fallingDrips, marker);
        fill (editor->crackleGlows, marker);
        fill (editor->cinders, marker);
        fill (editor->embers, marker);

        const auto randomBefore = editor->random;
        for (int i = 0; i < 10; ++i)
            tickWith ({ 1.0f, 0.0f, 0.0f, 0.0f, 1.0f }, 50.0);
        EXPECT_NE (editor->random.nextInt (1000000), juce::Random (randomBefore).nextInt (1000000));

        const auto unchanged = [] (const Particle& p)
        {
            return p.alive && p.x == 1.5f && p.y == -2.5f && p.vx == 3.0f && p.vy == 0.0f && p.life == 1000.0f
                   && p.frame == 2 && p.age < -99.0f && p.age > -100.0f;
        };
        for (const auto* pool : { editor->sparks.data(), editor->crackleGlows.data() })
            for (int i = 0; i < 24; ++i)
                EXPECT_TRUE (unchanged (pool[i]));
        for (const auto& p : editor->fallingDrips) EXPECT_TRUE (unchanged (p));
        for (const auto& p : editor->cinders) EXPECT_TRUE (unchanged (p));
        for (const auto& p : editor->embers) EXPECT_TRUE (unchanged (p));

        // The budgets stay at or below their caps while the pools are full.
        EXPECT_LT (editor->sparkBudget, 1.0f);
        EXPECT_LT (editor->dripBudget, 1.0f);
        EXPECT_LT (editor->crackleBudget, 1.0f);
        EXPECT_LT (editor->emberBudget, 1.0f);
    }
}

//==============================================================================
// The repaint decision: the eyes alone when only they change, the whole face while
// anything animates and once more when it stops, and nothing once the face is idle.
TEST_F (FaceTick, IdleFaceStopsRepainting)
{
    using Kind = BrazierEditor::FaceRepaint;
    setParameter ("page", 1.0f);
    open();
    const auto eyeArea = editor->designToScreen (editor->designRect ("eyeMedium0"))
                             .getUnion (editor->designToScreen (editor->designRect ("eyeMedium1")))
                             .expanded (2.0f)
                             .getSmallestIntegerContainer();
    ASSERT_FALSE (eyeArea.isEmpty());

    tick();   // the eyes appear: the eye weight goes from 0 to 1
    EXPECT_EQ (editor->lastRepaint.kind, Kind::eyes);
    EXPECT_EQ (editor->lastRepaint.area, eyeArea);
    tick();
    EXPECT_EQ (editor->lastRepaint.kind, Kind::none);

    // Sound: the whole face, every tick.
    for (int i = 0; i < 30; ++i)
    {
        tickWith ({ gainOfDb (-10.0f), 0.4f, 0.0f, 0.2f });
        ASSERT_EQ (editor->lastRepaint.kind, Kind::face) << i;
        ASSERT_EQ (editor->lastRepaint.area, editor->getFaceBounds());
    }

    // Silence: the face keeps repainting while the smoke and particles fade, once
    // more on the tick it stops animating, then never again.
    int lastFaceRepaint = -1, repaintsAfterIt = 0;
    bool sawAnimatingStop = false;
    for (int i = 0; i < 60 * 30; ++i)
    {
        const bool wasAnimating = editor->wasAnimating;
        tick();
        if (editor->lastRepaint.kind == Kind::face)
        {
            lastFaceRepaint = i;
            repaintsAfterIt = 0;
            sawAnimatingStop = wasAnimating && ! editor->wasAnimating;
        }
        else if (editor->lastRepaint.kind != Kind::none)
        {
            ++repaintsAfterIt;
        }
    }
    EXPECT_TRUE (sawAnimatingStop);
    EXPECT_GT (lastFaceRepaint, 60);          // the smoke alone takes seconds to fade
    EXPECT_LT (lastFaceRepaint, 60 * 10);
    EXPECT_EQ (repaintsAfterIt, 0);
    EXPECT_EQ (editor->lastRepaint.kind, Kind::none);

    // The pupils moved (as the pointer would move them): the eyes alone, once.
    editor->eyeFollowX = 0.2f;
    tick();
    EXPECT_EQ (editor->lastRepaint.kind, Kind::eyes);
    tick();
    EXPECT_EQ (editor->lastRepaint.kind, Kind::none);

    // A new drive value moves the mouth: the whole face until the spring settles.
    setParameter ("drive", 40.0f);
    tick();
    EXPECT_EQ (editor->lastRepaint.kind, Kind::face);
    int lastRepaintTick = 0;
    for (int i = 1; i < 600; ++i)
    {
        tick();
        if (editor->lastRepaint.kind != Kind::none)
            lastRepaintTick = i;
    }
    EXPECT_GT (lastRepaintTick, 5);
    EXPECT_LT (lastRepaintTick, 120);
    EXPECT_EQ (editor->mouthPosition, 0.8f * editor->driveAmount());
}

//==============================================================================
// The pupils' direction is tanh of the pointer's offset from between the eyes in
// units of 140 design pixels, kept inside the unit circle, eased with 50 ms; the
// same at 560 and in a letterboxed window.
TEST_F (FaceTick, EyesFollowThePointerInsideTheUnitCircle)
{
    struct Case { float dx, dy; float x, y; };
    const float t1 = std::tanh (1.0f), diagonal = std::sqrt (0.5f);
    const Case cases[] {
        { 0.0f, 0.0f, 0.0f, 0.0f },
        { 140.0f, 0.0f, t1, 0.0f },
        { 0.0f, -70.0f, 0.0f, std::tanh (-0.5f) },
        { 140.0f, 140.0f, diagonal, diagonal },     // tanh 1 on both axes is outside the circle
        { -9000.0f, 9000.0f, -diagonal, diagonal },
    };

    open();
    for (auto size : { juce::Point<int> (560, 560), juce::Point<int> (1200, 900) })
    {
        editor->setSize (size.x, size.y);
        ASSERT_NEAR (editor->getDesignScale(), (float) size.y / 560.0f, 1e-4f);
        const auto centre = [this] (const char* name) { return editor->designRect (name).getCentre(); };
        const auto between = (centre ("eyeRare0") + centre ("eyeRare1")) * 0.5f;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (size.x) + " " + juce::String (c.dx) + " " + juce::String (c.dy));
            const auto pointer = editor->designToScreen ({ between.x + c.dx, between.y + c.dy, 0.0f, 0.0f }).getPosition();
            editor->eyeFollowX = editor->eyeFollowY = 0.0f;
            editor->followPointer (pointer, 1.0f / 60.0f);
            const float a = 1.0f - std::exp (-1.0f / 3.0f);
            EXPECT_NEAR (editor->eyeFollowX, c.x * a, 1e-4f);
            EXPECT_NEAR (editor->eyeFollowY, c.y * a, 1e-4f);

            for (int i = 0; i < 100; ++i)
                editor->followPointer (pointer, 0.1f);
            EXPECT_NEAR (editor->eyeFollowX, c.x, 1e-4f);
            EXPECT_NEAR (editor->eyeFollowY, c.y, 1e-4f);
        }
    }

    // A window with no width has a design scale of 0: the pupils keep their
    // direction (no 0 / 0 with the pointer between the eyes, which all sit at one point).
    editor->setSize (0, 300);
    ASSERT_EQ (editor->getDesignScale(), 0.0f);
    editor->eyeFollowX = 0.25f;
    editor->eyeFollowY = -0.5f;
    editor->followPointer (editor->designToScreen (editor->designRect ("eyeRare0")).getCentre(), 1.0f / 60.0f);
    EXPECT_EQ (editor->eyeFollowX, 0.25f);
    EXPECT_EQ (editor->eyeFollowY, -0.5f);
}

//==============================================================================
// A block of non-finite values leaves no trace: the face state stays finite, and
// the next good blocks fire hits and drive the glow, warmth, gulp and sparks again.
TEST_F (FaceTick, NonFiniteMetersAreReadAsZeroAndTheFaceRecovers)
{
    struct Case { const char* what; int page; float Block::*field; float bad; };
    const Case cases[] {
        { "peak +inf", 0, &Block::peak, infinity },
        { "peak -inf", 0, &Block::peak, -infinity },
        { "peak NaN", 0, &Block::peak, notANumber },
        { "heat NaN", 0, &Block::heat, notANumber },
        { "heat +inf", 0, &Block::heat, infinity },
        { "thermal NaN", 0, &Block::thermal, notANumber },
        { "thermal +inf", 0, &Block::thermal, infinity },
        { "grid depth NaN", 1, &Block::gridDepth, notANumber },
        { "grid depth +inf", 1, &Block::gridDepth, infinity },
        { "slew ratio NaN", 2, &Block::slewRatio, notANumber },
        { "slew ratio +inf", 2, &Block::slewRatio, infinity },
    };

    const Block good { gainOfDb (-6.0f), 0.64f, 0.5f, 0.3f, 0.5f };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setParameter ("page", (float) c.page);
        open();

        Block bad = good;
        bad.*(c.field) = c.bad;
        if (c.field != &Block::peak)
            bad.peak = 0.0f;   // the other fields go bad in a silent block, so the next good one is a hit
        for (int i = 0; i < 10; ++i)
        {
            tickWith (bad);
            ASSERT_TRUE (faceStateFinite()) << "tick " << i;
            // A bad grid depth or slew ratio reads as 0: no gulp, no sparks.
            ASSERT_EQ (editor->gulp, 0.0f);
            ASSERT_EQ (aliveCount (editor->sparks), 0);
        }

        tickWith (good);
        EXPECT_TRUE (lastTickHit());
        for (int i = 0; i < 20; ++i)
            tickWith (good);
        EXPECT_TRUE (faceStateFinite());
        EXPECT_NEAR (editor->heatGlow, 0.8f * 0.875f, 0.01f);   // sqrt(heat) * envelope
        EXPECT_EQ (editor->warmth, c.page == 0 ? 0.5f : 0.0f);
        EXPECT_EQ (editor->gulp, c.page == 1 ? 0.6f : 0.0f);
        if (c.page == 2)
        {
            EXPECT_GT (aliveCount (editor->sparks), 5);
        }
    }
}
