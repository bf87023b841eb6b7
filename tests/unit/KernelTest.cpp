#include "processor/PreampStage.h"
#include "processor/ShaperFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace shaper = brazier::shaper;

namespace
{
    // Closed forms in double, the reference for the single-precision shapers.
    struct ClosedForm
    {
        std::function<double (double)> f;
        std::function<double (double)> F;
    };

    const ClosedForm rareForm { [] (double x) { return x / (1.0 + std::abs (x)); },
                                [] (double x) { return std::abs (x) - std::log1p (std::abs (x)); } };
    const ClosedForm mediumForm { [] (double x) { return x / std::sqrt (1.0 + x * x); },
                                  [] (double x) { return std::sqrt (1.0 + x * x) - 1.0; } };
    const ClosedForm wellForm { [] (double x) { return std::abs (x) <= 1.0 ? x - x * x * x / 3.0 : (x > 0 ? 2.0 / 3.0 : -2.0 / 3.0); },
                                [] (double x)
                                {
                                    const double a = std::abs (x);
                                    return a <= 1.0 ? x * x / 2.0 - x * x * x * x / 12.0 : (a - 1.0) * 2.0 / 3.0 + 5.0 / 12.0;
                                } };

    // The exact ADAA result for a step p -> x: the mean of f over [p, x].
    double exactStep (const ClosedForm& form, float p, float x)
    {
        const double dx = (double) x - (double) p;
        if (std::abs ((float) (x - p)) < shaper::adaaThreshold)
            return form.f (0.5 * ((double) x + (double) p));
        return (form.F (x) - form.F (p)) / dx;
    }

    // The shaper input at full Drive for a full-scale sample: the pre-gain of
    // each circuit, 10^(maxDriveDb / 20) x inputScale.
    float fullDrivePreGain (int type)
    {
        const auto& v = voicingFor (type);
        return std::pow (10.0f, v.maxDriveDb / 20.0f) * v.inputScale;
    }

    template <typename Shaper>
    void expectStepsFollowTheMeanOfTheShaper (const ClosedForm& form, const std::vector<float>& inputs, const char* what)
    {
        // The step as the kernels run it.
        PreampStage::AdaaMemory memory;
        shaper::Stepper<Shaper> stepper;
        stepper.start (memory.prevInput);
        float worst = 0.0f;
        int worstIndex = 0;
        for (size_t i = 0; i < inputs.size(); ++i)
        {
            const float p = memory.prevInput;
            const float y = stepper.step (memory, inputs[i]);
            const auto error = (float) std::abs (y - exactStep (form, p, inputs[i]));
            if (error > worst)
            {
                worst = error;
                worstIndex = (int) i;
            }

            // The mean of a rising shaper over [p, x] lies between f(p) and f(x).
            const auto lo = (float) std::min (form.f (p), form.f (inputs[i]));
            const auto hi = (float) std::max (form.f (p), form.f (inputs[i]));
            ASSERT_GE (y, lo - 1.0e-6f) << what << " at " << i;
            ASSERT_LE (y, hi + 1.0e-6f) << what << " at " << i;
        }
        // A naive single-precision (F(x) - F(p)) / (x - p) misses by up to 0.67
        // on Well and 0.1 on Medium here; the accurate step stays near rounding.
        EXPECT_LT (worst, 2.0e-6f) << what << ", worst at sample " << worstIndex;
    }

    struct KernelSetup
    {
        int type;
        float drive;   // 0..1, turned into the stage's per-chunk values as process does
    };

    void runKernel (PreampStage& stage, juce::AudioBuffer<float>& buffer, int channels)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        stage.shape (block, channels);
    }

    constexpr double oversampledRate = 96000.0;
}

TEST (ShaperPairs, MatchTheirClosedFormsAndVanishAtZero)
{
    struct Pair { const char* name; float (*f) (float); float (*F) (float); const ClosedForm* form; };
    const Pair pairs[] = { { "Rare", shaper::Rare::f, shaper::Rare::F, &rareForm },
                           { "Medium", shaper::Medium::f, shaper::Medium::F, &mediumForm },
                           { "Well", shaper::Well::f, shaper::Well::F, &wellForm } };

    for (const auto& pair : pairs)
    {
        EXPECT_EQ (pair.F (0.0f), 0.0f) << pair.name;
        EXPECT_EQ (pair.f (0.0f), 0.0f) << pair.name;
        for (float x : { -250.0f, -8.0f, -1.0f, -0.999f, -0.3f, -1.0e-4f, 1.0e-4f, 0.3f, 0.5f, 1.0f, 1.001f, 3.0f, 208.0f })
        {
            EXPECT_NEAR (pair.f (x), pair.form->f (x), 1.0e-6 * (1.0 + std::abs (pair.form->f (x)))) << pair.name << " f(" << x << ")";
            EXPECT_NEAR (pair.F (x), pair.form->F (x), 1.0e-6 * (1.0 + std::abs (pair.form->F (x)))) << pair.name << " F(" << x << ")";
            // F is even and f odd.
            EXPECT_EQ (pair.F (-x), pair.F (x)) << pair.name;
            EXPECT_EQ (pair.f (-x), -pair.f (x)) << pair.name;
        }
    }

    // Well meets its wall at |x| = 1 with f = 2/3 and F = 5/12 from both sides.
    EXPECT_FLOAT_EQ (shaper::Well::f (1.0f), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ (shaper::Well::F (1.0f), 5.0f / 12.0f);
    EXPECT_FLOAT_EQ (shaper::Well::F (std::nextafter (1.0f, 2.0f)), 5.0f / 12.0f);
    // Rare and Medium approach +-1 for large inputs.
    EXPECT_NEAR (shaper::Rare::f (1.0e6f), 1.0f, 1.0e-5f);
    EXPECT_NEAR (shaper::Medium::f (-1.0e4f), -1.0f, 1.0e-7f);
}

TEST (AdaaStep, TakesTheMidpointBelowTheThresholdAndTheQuotientFromItOn)
{
    // A probe shaper that tells the branches apart by value.
    struct Probe
    {
        static float f (float x) { return 1000.0f + x; }
        static float F (float x) { return 2.0f * x; }
        static float quotient (float, float, float fx, float fp) { return -1000.0f + (fx - fp); }
    };

    struct Case { float previous; float input; bool midpoint; };
    const Case cases[] = {
        { 0.25f, 0.25f, true },            // repeated input: the shaper of that input
        { 0.0f, 1.0e-5f, false },          // a step of exactly the threshold: the quotient
        { 0.0f, -1.0e-5f, false },
        { 0.0f, 9.9e-6f, true },           // just below: the midpoint
        { 0.0f, -9.9e-6f, true },
        { 3.0f, 3.5f, false },
        { -2.0f, 2.0f, false },
    };

    for (const auto& c : cases)
    {
        PreampStage::AdaaMemory memory { c.previous, Probe::F (c.previous) };
        const float y = shaper::adaaStep<Probe> (memory, c.input);
        if (c.midpoint)
            EXPECT_EQ (y, Probe::f ((c.input + c.previous) * 0.5f)) << c.previous << " -> " << c.input;
        else
            EXPECT_EQ (y, -1000.0f + (Probe::F (c.input) - Probe::F (c.previous))) << c.previous << " -> " << c.input;
        // The memory moves on to the input and its antiderivative on either branch.
        EXPECT_EQ (memory.prevInput, c.input);
        EXPECT_EQ (memory.prevIntegral, Probe::F (c.input));
    }

    // With the real shapers a repeated input returns the shaper of it exactly.
    PreampStage::AdaaMemory memory { 0.7f, shaper::Well::F (0.7f) };
    EXPECT_EQ (shaper::adaaStep<shaper::Well> (memory, 0.7f), shaper::Well::f (0.7f));
}

TEST (AdaaStep, StaysAccurateForLargeInputsAndSmallSteps)
{
    // Full-scale 20-40 Hz sines and slow ramps at each circuit's full-Drive
    // pre-gain, at the oversampled rate of a 48 kHz session.
    struct Circuit
    {
        int type;
        std::function<void (const std::vector<float>&, const char*)> check;
    };
    const Circuit circuits[] = {
        { StageType::rare, [] (const std::vector<float>& x, const char* w) { expectStepsFollowTheMeanOfTheShaper<shaper::Rare> (rareForm, x, w); } },
        { StageType::medium, [] (const std::vector<float>& x, const char* w) { expectStepsFollowTheMeanOfTheShaper<shaper::Medium> (mediumForm, x, w); } },
        { StageType::well, [] (const std::vector<float>& x, const char* w) { expectStepsFollowTheMeanOfTheShaper<shaper::Well> (wellForm, x, w); } },
    };

    for (const auto& circuit : circuits)
    {
        SCOPED_TRACE (circuit.type);
        const float gain = fullDrivePreGain (circuit.type);
        // The second shaper sees at most 1.6 plus a little bias: test that span too.
        for (float amplitude : { gain, 1.9f })
        {
            for (double hz : { 20.0, 31.0, 40.0 })
            {
                std::vector<float> sine ((size_t) (oversampledRate / hz) + 100);
                for (size_t i = 0; i < sine.size(); ++i)
                    sine[i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) i / oversampledRate);
                circuit.check (sine, "sine");
            }

            // Ramps from -amplitude to +amplitude over 0.5 s and 4 s.
            for (double seconds : { 0.5, 4.0 })
            {
                const auto length = (size_t) (seconds * oversampledRate);
                std::vector<float> ramp (length);
                for (size_t i = 0; i < length; ++i)
                    ramp[i] = amplitude * (float) (-1.0 + 2.0 * (double) i / (double) (length - 1));
                circuit.check (ramp, "ramp");
            }
        }
    }
}

TEST (Kernels, FullScaleLowSinesAtFullDriveStayInRangeWithoutSpikes)
{
    for (int type : { 0, 1, 2 })
    {
        PreampStage stage;
        stage.prepare (type, 48000.0, 512, 1);
        stage.setKernelDrive (1.0f);
        const float gain = fullDrivePreGain (type);
        const float ceiling = type == StageType::well ? 2.0f / 3.0f : 1.0f;

        for (double hz : { 20.0, 40.0 })
        {
            stage.reset();
            const int length = (int) (0.5 * oversampledRate);
            juce::AudioBuffer<float> buffer (1, length);
            for (int i = 0; i < length; ++i)
                buffer.setSample (0, i, gain * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / oversampledRate));
            const auto input = buffer;
            runKernel (stage, buffer, 1);

            // After the bias and grid have settled (0.1 s), a sample may move at
            // most as far as the gain 1.6 between the shapers lets the input's
            // own recent steps carry it (each shaper is 1-Lipschitz, the ADAA
            // step a mean over the last step), plus the slow bias and grid drift.
            const float* x = input.getReadPointer (0);
            const float* y = buffer.getReadPointer (0);
            for (int i = 3; i < length; ++i)
            {
                ASSERT_LE (std::abs (y[i]), ceiling + 1.0e-6f) << "type " << type << " at " << i;
                if (i < (int) (0.1 * oversampledRate))
                    continue;
                float step = 0.0f;
                for (int j = i - 2; j <= i; ++j)
                    step = std::max (step, std::abs (x[j] - x[j - 1]));
                ASSERT_LE (std::abs (y[i] - y[i - 1]), 1.6f * step + 0.01f)
                    << "type " << type << ", " << hz << " Hz, at " << i << ": " << y[i - 1] << " -> " << y[i];
            }
        }
    }
}

TEST (Kernels, WellClipsAsymmetricallyUnderTheEnvelopeBias)
{
    PreampStage stage;
    stage.prepare (StageType::well, 48000.0, 512, 1);
    stage.setKernelDrive (1.0f);
    stage.slewStep = 0.0f;   // the shapers alone

    for (float level : { 50.0f, -50.0f })
    {
        stage.reset();
        juce::AudioBuffer<float> buffer (1, 96000);   // 1 s: the 4 Hz envelope settles
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (0, i, level);
        runKernel (stage, buffer, 1);
        const float out = buffer.getSample (0, buffer.getNumSamples() - 1);

        const float envelope = stage.channels[0].envelope;
        const float bias = envelope / (envelope + 1.0f) * stage.voicing.biasDepth;
        if (level > 0)
        {
            EXPECT_FLOAT_EQ (out, 2.0f / 3.0f);   // 1.6 x 2/3 + bias is beyond the knee
        }
        else
        {
            // y1 = -2/3 and x2 = -1.6 x 2/3 + 0.5 bias falls inside the cubic.
            const double x2 = -1.6 * 2.0 / 3.0 + 0.5 * bias;
            EXPECT_GT (bias, 0.13f);
            EXPECT_NEAR (out, wellForm.f (x2), 1.0e-5);
            EXPECT_GT (out, -2.0f / 3.0f + 0.005f);
        }
    }
}

TEST (Kernels, SilenceAfterResetStaysExactlyZero)
{
    for (int type : { 0, 1, 2 })
    {
        PreampStage stage;
        stage.prepare (type, 44100.0, 256, 2);
        juce::AudioBuffer<float> loud (2, 4096);
        juce::Random random (3);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4096; ++i)
                loud.setSample (c, i, 2.0f * random.nextFloat() - 1.0f);
        stage.processInChunks (loud, 1.0f, false);

        stage.reset();
        stage.setKernelDrive (1.0f);
        juce::AudioBuffer<float> silence (2, 1000);
        silence.clear();
        runKernel (stage, silence, 2);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 1000; ++i)
                ASSERT_EQ (silence.getSample (c, i), 0.0f) << "kernel, type " << type;

        // The whole chain (not live: no noise floor) as well.
        stage.reset();
        silence.clear();
        stage.processInChunks (silence, 0.8f, false);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 1000; ++i)
                ASSERT_EQ (silence.getSample (c, i), 0.0f) << "chain, type " << type;
    }
}

TEST (Kernels, OptionalStepsRunOnTheirCircuitsOnly)
{
    // Grid blocking on Medium, the slew limiter on Well; every oversampled sample
    // of every processed channel counts once while the limiter is on.
    for (int type : { 0, 1, 2 })
    {
        PreampStage stage;
        stage.prepare (type, 48000.0, 512, 2);
        juce::AudioBuffer<float> buffer (2, 4000);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4000; ++i)
                buffer.setSample (c, i, 0.9f * (float) std::sin (0.05 * i + c));
        stage.processInChunks (buffer, 1.0f, false);

        const int processed = 2 * 2 * 4000;
        EXPECT_EQ (stage.slewSampleCount, type == StageType::well ? processed : 0) << type;
        if (type == StageType::well)
            EXPECT_GT (stage.slewLimitedCount, 0);
        else
            EXPECT_EQ (stage.slewLimitedCount, 0) << type;
        EXPECT_EQ (stage.channels[0].gridState > 0.0f, type == StageType::medium) << type;
        EXPECT_LE (stage.channels[0].gridState, stage.gridCap);
    }

    // At Drive 0 Medium's grid neither charges nor decays.
    PreampStage medium;
    medium.prepare (StageType::medium, 48000.0, 512, 1);
    juce::AudioBuffer<float> loud (1, 2048);
    for (int i = 0; i < 2048; ++i)
        loud.setSample (0, i, (i % 40) < 20 ? 1.0f : -1.0f);
    auto first = loud;
    medium.processInChunks (first, 1.0f, false);
    const float charged = medium.channels[0].gridState;
    ASSERT_GT (charged, 0.0f);
    auto second = loud;
    medium.processInChunks (second, 0.0f, false);
    EXPECT_EQ (medium.channels[0].gridState, charged);
}
