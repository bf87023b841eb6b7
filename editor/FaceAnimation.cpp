// The face's 60 Hz tick: turns the processor's published meters and the
// parameters into the face state, moves the five particle pools and decides what
// to repaint. Message thread only; everything is single precision except the
// clock in milliseconds.

#include "editor/BrazierEditor.h"
#include "processor/BrazierProcessor.h"

#include <cmath>
#include <limits>

// The tick runs in single precision (only the millisecond clock is double): an
// implicit float-to-double promotion in the code below is a build error.
#if defined(__GNUC__)
 #pragma GCC diagnostic error "-Wdouble-promotion"
#endif

namespace
{
    // What one tick knows before the state is advanced.
    struct TickInput
    {
        float dt = 0.0f;         // seconds
        int page = 0;            // 0..2
        bool fresh = false;      // a block arrived within the last six ticks
        float levelDb = silenceDb;
        float drive = 0.0f;      // 0..1
        bool dissolving = false;
    };

    // Sets a value to 0 when it fell below the threshold.
    float snapped (float value, float threshold) noexcept
    {
        return value < threshold ? 0.0f : value;
    }

    // Eases toward the target with time constant tau (seconds).
    float eased (float value, float target, float dt, float tau) noexcept
    {
        return value + (1.0f - std::exp (-dt / tau)) * (target - value);
    }

    juce::String stageName (const char* stem, int page)
    {
        return juce::String (stem) + stageNames[page];
    }

    juce::String stageName (const char* stem, int page, int index)
    {
        return stageName (stem, page) + juce::String (index);
    }

    // Copies the particle into the first free slot; a full pool drops it.
    template <size_t slots>
    void addParticle (std::array<Particle, slots>& pool, const Particle& particle)
    {
        for (auto& slot : pool)
        {
            if (! slot.alive)
            {
                slot = particle;
                slot.alive = true;
                return;
            }
        }
    }

    // Sub-steps of the mouth spring: none longer than 1/240 s. In single
    // precision, so a 1/60 s tick takes exactly 4 and the 0.1 s cap 24.
    int mouthSubSteps (float dt) noexcept
    {
        return juce::jmax (1, (int) std::ceil (240.0f * dt));
    }

    //==============================================================================
    // Level envelopes, hit detection and the slow level follower. Returns the hit.
    bool followLevel (BrazierEditor& e, const TickInput& in)
    {
        const float norm = juce::jlimit (0.0f, 1.0f, (in.levelDb + 48.0f) / 48.0f);
        e.envelope = snapped (juce::jmax (e.envelope * std::exp (-4.0f * in.dt), norm), 0.004f);
        e.fastEnvelope = snapped (juce::jmax (e.fastEnvelope * std::exp (-in.dt / 0.07f), norm), 0.004f);

        const bool hit = in.levelDb > -24.0f && in.levelDb > e.slowLevelDb + 6.0f;
        if (in.levelDb > e.slowLevelDb)
            e.slowLevelDb += (1.0f - std::exp (-in.dt / 0.35f)) * (in.levelDb - e.slowLevelDb);
        else
            e.slowLevelDb = juce::jmax (e.slowLevelDb - 30.0f * in.dt, in.levelDb);
        return hit;
    }

    // Heat glow, warmth, flash and gulp from the published values.
    void followMeters (BrazierEditor& e, const TickInput& in, bool hit)
    {
        auto& processor = e.processorRef;

        const float glowTarget = std::sqrt (juce::jlimit (0.0f, 1.0f, publishedValue (processor.heat))) * e.envelope;
        e.heatGlow = eased (e.heatGlow, glowTarget, in.dt, 0.06f);
        if (glowTarget == 0.0f)
            e.heatGlow = snapped (e.heatGlow, 0.004f);

        float warmth = in.fresh ? publishedValue (processor.meterThermal) : e.warmth * std::exp (-0.25f * in.dt);
        if (in.page != 0)
            warmth = 0.0f;
        e.warmth = snapped (warmth, 0.01f);

        if (hit)
            e.flash = 1.0f;
        e.flash = snapped (e.flash * std::exp (-in.dt / 0.12f), 0.01f);

        const float gulpTarget = in.page == 1 && in.fresh
                                     ? juce::jlimit (0.0f, 1.0f, 2.0f * publishedValue (processor.meterGridDepth))
                                     : 0.0f;
        e.gulp = snapped (juce::jmax (e.gulp * std::exp (-in.dt / 0.07f), gulpTarget), 0.01f);
    }

    // A damped spring toward the mouth's target, sub-stepped for stability.
    void moveMouth (BrazierEditor& e, const TickInput& in)
    {
        const float wellFactor = in.page == 2 ? 0.5f : 1.0f;
        const float target = 0.035f * e.envelope * wobble (e.clock, 3.3f, 9.0f) + 0.35f * wellFactor * e.squint
                             + 0.8f * in.drive;

        const int steps = mouthSubSteps (in.dt);
        const float h = in.dt / (float) steps;
        for (int i = 0; i < steps; ++i)
        {
            e.mouthVelocity += ((target - e.mouthPosition) * 260.0f - 22.0f * e.mouthVelocity) * h;
            e.mouthPosition += e.mouthVelocity * h;
        }

        if (std::abs (target - e.mouthPosition) < 0.0001f && std::abs (e.mouthVelocity) < 0.001f)
        {
            e.mouthPosition = target;
            e.mouthVelocity = 0.0f;
        }
    }

    //==============================================================================
    // Spawning. Every r is a fresh draw of the editor's random source, taken in the
    // order written; the sequence is part of the face's look.

    void spawnSparks (BrazierEditor& e, const TickInput& in)
    {
        const auto from = e.designRect ("sparkFrom");
        if (in.page != 2 || ! in.fresh || from.getWidth() <= 0.0f || from.getHeight() <= 0.0f)
            return;

        auto& r = e.random;
        e.sparkBudget = juce::jmin (4.0f, e.sparkBudget + 90.0f * publishedValue (e.processorRef.meterSlewRatio) * in.dt);
        while (e.sparkBudget >= 1.0f)
        {
            e.sparkBudget -= 1.0f;
            Particle spark;
            const float along = r.nextFloat();   // one draw: sparks start on the diagonal
            spark.x = from.getX() + from.getWidth() * along;
            spark.y = from.getY() + from.getHeight() * along;
            spark.vx = 75.0f * r.nextFloat() - 20.0f;
            spark.vy = -(70.0f * r.nextFloat() + 40.0f);
            spark.life = 0.45f * r.nextFloat() + 0.35f;
            spark.size = 0.6f * r.nextFloat() + 0.6f;
            spark.angle = 6.28f * r.nextFloat();
            spark.spin = 9.0f * (2.0f * r.nextFloat() - 1.0f);
            spark.frame = r.nextInt (4);
            addParticle (e.sparks, spark);
        }
    }

    void moveSmoke (BrazierEditor& e, const TickInput& in, bool envelopeLive)
    {
        const float target = in.page >= 1 && envelopeLive ? 1.0f : 0.0f;
        e.smoke += (1.0f - std::exp (-2.0f * in.dt)) * (target - e.smoke);
        if (target == 0.0f)
            e.smoke = snapped (e.smoke, 0.003f);
        e.smokePhase = std::fmod (e.smokePhase + (0.8f * in.drive + 0.6f) * (e.smoke * in.dt) / 3.2f, 1000.0f);
    }

    void spawnFallingDrips (BrazierEditor& e, const TickInput& in)
    {
        const int drips = e.dripCount[(size_t) in.page];
        auto& r = e.random;
        e.dripBudget = juce::jmin (2.0f, e.dripBudget + in.dt * e.envelope * (1.25f * in.drive + 0.35f));
        while (e.dripBudget >= 1.0f)
        {
            e.dripBudget -= 1.0f;
            Particle drip;
            drip.frame = r.nextInt (drips);
            drip.life = 0.25f * r.nextFloat() + 0.55f;
            drip.size = 0.4f * r.nextFloat() + 0.8f;
            addParticle (e.fallingDrips, drip);
        }
    }

    // A glow with its burst of cinders, which wait for 60 % of the glow's life.
    struct CinderBurst
    {
        float spreadX, riseMin, riseRange, lifeMin, lifeRange, sizeMin, sizeRange;
    };

    void addCinders (BrazierEditor& e, int count, juce::Point<float> at, float glowLife, const CinderBurst& burst)
    {
        auto& r = e.random;
        for (int i = 0; i < count; ++i)
        {
            Particle cinder;
            cinder.x = at.x;
            cinder.y = at.y;
            cinder.vx = burst.spreadX * (2.0f * r.nextFloat() - 1.0f);
            cinder.vy = -(burst.riseRange * r.nextFloat() + burst.riseMin);
            cinder.age = -0.6f * glowLife;
            cinder.life = burst.lifeRange * r.nextFloat() + burst.lifeMin;
            cinder.size = burst.sizeRange * r.nextFloat() + burst.sizeMin;
            addParticle (e.cinders, cinder);
        }
    }

    void spawnCrackles (BrazierEditor& e, const TickInput& in)
    {
        const int spots = e.crackleSpotCount[(size_t) in.page];
        const float wellFactor = in.page == 2 ? 0.5f : 1.0f;
        const int extra = in.drive > 0.6f ? 1 : 0;
        auto& r = e.random;

        e.crackleBudget = juce::jmin (3.0f, e.crackleBudget + in.dt * e.envelope * (12.0f * in.drive + 4.0f) * wellFactor);
        while (e.crackleBudget >= 1.0f)
        {
            e.crackleBudget -= 1.0f;
            const auto spot = e.designRect (stageName ("crackleSpot", in.page, r.nextInt (spots))).getPosition();
            Particle glow;
            glow.y = spot.y + 6.0f * r.nextFloat() - 3.0f;
            glow.x = spot.x + 6.0f * r.nextFloat() - 3.0f;
            glow.life = 0.2f * r.nextFloat() + 0.18f;
            glow.size = 0.6f * r.nextFloat() + 0.7f;
            addParticle (e.crackleGlows, glow);
            addCinders (e, r.nextInt (3) + extra, { glow.x, glow.y }, glow.life,
                        { 35.0f, 30.0f, 60.0f, 0.3f, 0.25f, 0.5f, 0.6f });
        }
    }

    void spawnEmbers (BrazierEditor& e, const TickInput& in)
    {
        const int spots = e.emberSpotCount[(size_t) in.page];
        auto& r = e.random;

        e.emberBudget = juce::jmin (3.0f, e.emberBudget + in.dt * e.envelope * (11.0f * in.drive + 3.0f));
        while (e.emberBudget >= 1.0f)
        {
            e.emberBudget -= 1.0f;
            const auto spot = e.designRect (stageName ("emberSpot", in.page, r.nextInt (spots))).getPosition();
            Particle ember;
            ember.x = spot.x;
            ember.y = spot.y;
            ember.vx = 6.0f * (2.0f * r.nextFloat() - 1.0f);
            ember.vy = -(18.0f * r.nextFloat() + 10.0f);
            ember.life = 0.8f * r.nextFloat() + 0.8f;
            ember.size = 0.7f * r.nextFloat() + 0.6f;
            ember.angle = 6.28f * r.nextFloat();
            addParticle (e.embers, ember);
        }
    }

    // A falling drip that ends during this tick splashes where it lands.
    void spawnSplashes (BrazierEditor& e, const TickInput& in)
    {
        auto& r = e.random;
        for (const auto& drip : e.fallingDrips)
        {
            if (! drip.alive || ! (drip.age < drip.life && drip.life <= drip.age + in.dt))
                continue;

            const auto from = e.designRect (stageName ("drip", in.page, drip.frame));
            Particle glow;
            glow.x = from.getX() + from.getWidth() / 2.0f;
            glow.y = from.getY() + from.getHeight() + 58.0f * drip.size;
            glow.life = 0.1f * r.nextFloat() + 0.16f;
            glow.size = 0.4f * r.nextFloat() + 0.6f;
            addParticle (e.crackleGlows, glow);
            addCinders (e, r.nextInt (2) + 1, { glow.x, glow.y }, glow.life,
                        { 30.0f, 25.0f, 40.0f, 0.25f, 0.2f, 0.5f, 0.4f });
        }
    }

    //==============================================================================
    // Moves every live particle of a pool by dt; true when any is alive afterwards.
    template <size_t slots>
    bool updateParticlePool (std::array<Particle, slots>& pool, float dt, bool killAll, float gravity, float drag)
    {
        const float damping = std::exp (-drag * dt);
        bool anyAlive = false;
        for (auto& p : pool)
        {
            if (! p.alive)
                continue;

            p.age += dt;
            if (p.age > 0.0f)
            {
                p.vy += gravity * dt;
                p.vx *= damping;
                p.vy *= damping;
                p.x += p.vx * dt;
                p.y += p.vy * dt;
                p.angle += p.spin * dt;
            }
            p.alive = p.age < p.life && ! killAll;
            anyAlive = anyAlive || p.alive;
        }
        return anyAlive;
    }

    bool moveParticles (BrazierEditor& e, float dt, bool killAll)
    {
        // Every pool moves, whatever the ones before it hold.
        const bool sparks = updateParticlePool (e.sparks, dt, killAll, 140.0f, 1.2f);
        const bool drips = updateParticlePool (e.fallingDrips, dt, killAll, 0.0f, 0.0f);
        const bool glows = updateParticlePool (e.crackleGlows, dt, killAll, 0.0f, 0.0f);
        const bool cinders = updateParticlePool (e.cinders, dt, killAll, 260.0f, 0.5f);
        const bool embers = updateParticlePool (e.embers, dt, killAll, -8.0f, 0.3f);
        return sparks || drips || glows || cinders || embers;
    }
}

//==============================================================================
void BrazierEditor::advanceAnimation()
{
    advanceAnimation (juce::Time::getMillisecondCounterHiRes());
}

void BrazierEditor::advanceAnimation (double nowMs)
{
    TickInput in;

    // The real step, in double, stored in single precision; the first tick is 1/60 s.
    in.dt = lastTickMs > 0.0 ? (float) juce::jlimit (0.001, 0.1, 0.001 * (nowMs - lastTickMs)) : 1.0f / 60.0f;
    lastTickMs = nowMs;

    in.page = currentPageIndex();
    if (in.page != currentPage)
    {
        previousPage = currentPage;
        currentPage = in.page;
        dissolveProgress = 0.0f;
    }
    in.dissolving = dissolveProgress < 1.0f;
    if (in.dissolving)
        dissolveProgress = juce::jmin (1.0f, dissolveProgress + in.dt / 0.03f);

    // Silence is only ever "no new block for more than six ticks".
    const int serial = processorRef.meterSerial.load();
    // Saturates rather than overflow in an editor left open for a year and more.
    staleTicks = serial != lastBlockCount ? 0 : juce::jmin (staleTicks, std::numeric_limits<int>::max() - 1) + 1;
    lastBlockCount = serial;
    in.fresh = staleTicks <= 6;
    in.levelDb = in.fresh ? peakLevelDb (publishedValue (processorRef.meterPeak)) : silenceDb;

    const bool hit = followLevel (*this, in);
    in.drive = driveAmount();
    const bool envelopeLive = envelope > 0.0f;
    if (envelopeLive)
        clock += in.dt;

    followMeters (*this, in, hit);
    eyeWeight = 1.0f;
    if (isShowing())
        followPointer (getLocalPoint (nullptr, juce::Desktop::getMousePosition().toFloat()), in.dt);

    if (hit)
        squint = 1.0f;
    squint = snapped (squint * std::exp (-in.dt / 0.3f), 0.01f);

    moveMouth (*this, in);
    spawnSparks (*this, in);
    moveSmoke (*this, in, envelopeLive);

    if (in.page < 2 && envelopeLive && dripCount[(size_t) in.page] > 0)
        spawnFallingDrips (*this, in);

    if (envelopeLive)
    {
        if (crackleSpotCount[(size_t) in.page] > 0)
            spawnCrackles (*this, in);
        if (emberSpotCount[(size_t) in.page] > 0)
            spawnEmbers (*this, in);
    }

    if (! in.dissolving)
        spawnSplashes (*this, in);

    const bool anyAlive = moveParticles (*this, in.dt, in.dissolving);

    const bool animating = envelopeLive || heatGlow > 0.0f || flash > 0.0f || gulp > 0.0f || smoke > 0.0f
                           || squint > 0.0f || anyAlive || in.dissolving;
    decideRepaint (animating, in.drive);

    wasAnimating = animating;
    paintedDrive = in.drive;
}

// The pupils turn toward the pointer: tanh of its offset from between the eyes in
// units of 140 design pixels, kept inside the unit circle.
void BrazierEditor::followPointer (juce::Point<float> pointer, float dt)
{
    const auto c0 = eyeOnScreen (0).getCentre();
    const auto c1 = eyeOnScreen (1).getCentre();
    const auto mid = (c0 + c1) * 0.5f;

    // A window with no area has no design scale: the pupils keep their direction
    // rather than divide by zero.
    const float reach = 140.0f * getDesignScale();
    if (! (reach > 0.0f))
        return;

    float tx = std::tanh ((pointer.x - mid.x) / reach);
    float ty = std::tanh ((pointer.y - mid.y) / reach);
    const float length = std::hypot (tx, ty);
    if (length > 1.0f)
    {
        tx /= length;
        ty /= length;
    }

    const float a = 1.0f - std::exp (-dt / 0.05f);
    eyeFollowX += (tx - eyeFollowX) * a;
    eyeFollowY += (ty - eyeFollowY) * a;
}

juce::Rectangle<float> BrazierEditor::eyeOnScreen (int eye)
{
    return designToScreen (faceLayers.get (bundle, FaceFamily::eye, currentPage, eye).rect);
}

// The whole face when anything moves or a painted value passed its threshold,
// only the eyes when only the pupils moved, else nothing.
void BrazierEditor::decideRepaint (bool animating, float drive)
{
    const bool mouthMoved = std::abs (mouthPosition - paintedMouthPosition) > 0.0005f;
    const bool warmthChanged = std::abs (warmth - paintedWarmth) > 0.006f || (warmth == 0.0f && paintedWarmth > 0.0f);
    const bool driveChanged = drive != paintedDrive;
    const bool eyesMoved = std::hypot (eyeFollowX - paintedEyeX, eyeFollowY - paintedEyeY) > 0.003f
                           || std::abs (eyeWeight - paintedEyeWeight) > 0.003f
                           || (eyeWeight == 0.0f && paintedEyeWeight > 0.0f);

    const auto eyesPainted = [this]
    {
        paintedEyeX = eyeFollowX;
        paintedEyeY = eyeFollowY;
        paintedEyeWeight = eyeWeight;
    };

    if (animating || animating != wasAnimating || driveChanged || warmthChanged || mouthMoved)
    {
        lastRepaint = { FaceRepaint::face, getFaceBounds() };
        paintedWarmth = warmth;
        eyesPainted();
        paintedMouthPosition = mouthPosition;
    }
    else if (eyesMoved)
    {
        const auto eyes = eyeOnScreen (0).getUnion (eyeOnScreen (1));
        lastRepaint = { FaceRepaint::eyes, eyes.expanded (2.0f).getSmallestIntegerContainer() };
        eyesPainted();
    }
    else
    {
        lastRepaint = {};
        return;
    }

    repaint (lastRepaint.area);
}
