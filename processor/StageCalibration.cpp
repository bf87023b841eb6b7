#include "PreampStage.h"
#include "StageCalibration.h"

#include <cmath>

namespace
{
    constexpr int testLength = 6144;
    constexpr int measureStart = 2048;   // lets the noise filter and the stage settle
    constexpr int measureLength = 4096;
    constexpr float testRms = 0.1259f;   // -18 dBFS
}

KWeightingFilters designKWeighting (float fs) noexcept
{
    KWeightingFilters k;

    const float a = std::pow (10.0f, 0.099995f);
    float w0 = 10568.129f / fs;   // 2 pi x 1681.97 Hz / fs
    float cw = std::cos (w0);
    const float beta = 2.0f * std::sqrt (a) * std::sin (w0) / 1.4142f;
    float a0 = (a + 1.0f) - (a - 1.0f) * cw + beta;
    k.shelf.b0 = a * ((a + 1.0f) + (a - 1.0f) * cw + beta) / a0;
    k.shelf.b1 = -2.0f * a * ((a - 1.0f) + (a + 1.0f) * cw) / a0;
    k.shelf.b2 = a * ((a + 1.0f) + (a - 1.0f) * cw - beta) / a0;
    k.shelf.a1 = 2.0f * ((a - 1.0f) - (a + 1.0f) * cw) / a0;
    k.shelf.a2 = ((a + 1.0f) - (a - 1.0f) * cw - beta) / a0;

    w0 = 239.57787f / fs;         // 2 pi x 38.13 Hz / fs
    cw = std::cos (w0);
    const float alpha = std::sin (w0) / 1.0006f;
    a0 = 1.0f + alpha;
    k.highPass.b0 = (1.0f + cw) * 0.5f / a0;
    k.highPass.b1 = -(1.0f + cw) / a0;
    k.highPass.b2 = k.highPass.b0;
    k.highPass.a1 = -2.0f * cw / a0;
    k.highPass.a2 = (1.0f - alpha) / a0;

    return k;
}

float measureKWeightedRms (KWeightingFilters& filters, const juce::AudioBuffer<float>& buffer,
                           int startSample, int numSamples) noexcept
{
    filters.shelf.s1 = filters.shelf.s2 = 0.0f;
    filters.highPass.s1 = filters.highPass.s2 = 0.0f;

    const float* x = buffer.getReadPointer (0);
    double sum = 0.0;
    for (int i = startSample; i < startSample + numSamples; ++i)
    {
        const float z = filters.process (x[i]);
        sum += (double) z * (double) z;
    }
    return (float) std::sqrt (sum / std::max (numSamples, 1));
}

// Measures how much the stage's own chain changes the K-weighted level of a fixed
// -18 dBFS pink noise at 48 Drive steps and stores the gain that undoes it,
// relative to Drive 0 and offset by the voicing's makeupOffsetDb. Runs at
// preparation time only; allocates its two buffers.
void PreampStage::calibrate()
{
    // Every channel would carry the same noise, the chain runs its channels
    // independently (the level detector takes the largest channel RMS) and only
    // channel 0 is measured, so one channel gives the very same table at half the
    // cost of running all of them.
    juce::AudioBuffer<float> noise (1, testLength);
    {
        juce::Random random (908449);
        PinkNoiseFilter pink;
        float* x = noise.getWritePointer (0);
        for (int i = 0; i < testLength; ++i)
            x[i] = pink.next (2.0f * random.nextFloat() - 1.0f);

        double sum = 0.0;
        for (int i = measureStart; i < measureStart + measureLength; ++i)
            sum += (double) (x[i] * x[i]);
        const auto rms = (float) std::sqrt (sum / measureLength);
        if (rms > 1.0e-9f)
            juce::FloatVectorOperations::multiply (x, testRms / rms, testLength);
    }

    auto filters = designKWeighting ((float) sampleRate);
    const float reference = measureKWeightedRms (filters, noise, measureStart, measureLength);

    juce::AudioBuffer<float> work (1, testLength);
    for (int t = 0; t < makeupTableSize; ++t)
    {
        work.copyFrom (0, 0, noise, 0, 0, testLength);
        reset();
        processInChunks (work, (float) t / 47.0f, false);
        const float out = measureKWeightedRms (filters, work, measureStart, measureLength);
        float level = 0.0f;
        if (out > 1.0e-9f)
            level = std::max (20.0f * std::log10 (out / std::max (reference, 1.0e-9f)), -100.0f);
        makeupTable[t] = -level;
    }

    const float base = makeupTable[0];
    for (auto& entry : makeupTable)
        entry = juce::jlimit (-36.0f, 36.0f, entry - base + voicing.makeupOffsetDb);

    reset();
}

// Background analysis of a stage that is not playing: every fourth call (the
// 1st, 5th, 9th, ...) runs the model over the block in maxBlockSize chunks. The
// counter is unsigned so that it wraps instead of overflowing on long sessions;
// 2^32 is a multiple of 4, so the rhythm survives the wrap.
void PreampStage::updateIdleModel (const juce::AudioBuffer<float>& input, int numInputChannels, int numSamples,
                                   bool inputBounded) noexcept
{
    const unsigned int k = idleBlockCounter++;
    if (k % 4u != 0u)
        return;

    const int ch = std::min ({ numInputChannels, numChannels, input.getNumChannels() });
    if (numSamples < 1 || ch < 1)
        return;

    // The chunks refer to the caller's samples; the model only reads them.
    auto* const* data = const_cast<float* const*> (input.getArrayOfReadPointers());
    for (int start = 0; start < numSamples; start += maxBlockSize)
    {
        const juce::AudioBuffer<float> chunk (data, ch, start, std::min (numSamples - start, maxBlockSize));
        loudness.analyseInput (chunk, ch, 0.0f, false);
        if (inputBounded)
            loudness.leaveBlockOut();
        loudness.integrate (false);
    }
}
