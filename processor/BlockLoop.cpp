// The block loop: the dry path, the stage calls with page crossfades and fades,
// Blend, the output safety net, the published meters, and bypass.
#include "BrazierProcessor.h"
#include "PageIndex.h"

#include "TransportJump.h"

#include <cmath>

namespace
{
    using brazier::numStages;
    using brazier::pageFromRaw;

    constexpr int rampStep = 32;   // samples per stage call while Drive ramps

    // One linear fade sample: 0 at R = length, climbing 1/length per sample.
    float fadeGain (int remaining, int m, int length) noexcept
    {
        return 1.0f - (float) (remaining - m) / (float) length;
    }

    // Fades the buffer's first channels in over `from` across the first
    // min (remaining, n) samples of a fade `length` long; returns what remains.
    int fadeInOver (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& from,
                    int ch, int n, int remaining, int length) noexcept
    {
        const int k = std::min (remaining, n);
        for (int c = 0; c < ch; ++c)
        {
            float* out = buffer.getWritePointer (c);
            const float* source = from.getReadPointer (c);
            for (int m = 0; m < k; ++m)
            {
                const float g = fadeGain (remaining, m, length);
                out[m] = (1.0f - g) * source[m] + g * out[m];
            }
        }
        return remaining - k;
    }

    constexpr float inputBound = BrazierProcessor::inputBound;

    // Whether every sample is a number within +-inputBound: one read-only pass of
    // one test per sample, which ordinary input passes. (An int, not a bool, gathers
    // the tests so that the compiler can run them four at a time.)
    bool withinBound (const float* x, int n) noexcept
    {
        int beyond = 0;
        for (int i = 0; i < n; ++i)
            beyond |= ! (std::abs (x[i]) <= inputBound);
        return beyond == 0;
    }

    // Clamps finite samples to +-inputBound; whether any was beyond it.
    bool boundSamples (float* x, int n) noexcept
    {
        if (withinBound (x, n))
            return false;
        for (int i = 0; i < n; ++i)
            if (std::abs (x[i]) > inputBound)
                x[i] = std::copysign (inputBound, x[i]);
        return true;
    }
}

//==============================================================================
int BrazierProcessor::prepareDryPath (juce::AudioBuffer<float>& buffer, bool processed)
{
    const int n = buffer.getNumSamples();
    for (int c = getTotalNumInputChannels(); c < getTotalNumOutputChannels(); ++c)
        if (c < buffer.getNumChannels())
            buffer.clear (c, 0, n);

    if (n == 0 || getTotalNumOutputChannels() == 0)
        return 0;

    const int ch = std::min ({ dryDelayRing.getNumChannels(), getTotalNumOutputChannels(), buffer.getNumChannels() });
    if (ch == 0 || n > inputCopy.getNumSamples())
        return 0;

    // A non-finite input sample would poison the filters and the dry oversampler
    // for good: it enters the processor as silence. In a processed block, a sample
    // beyond inputBound enters at the bound: taken in whole, it would hold the
    // circuits' level-dependent states (detectors, thermal memory, slew limits,
    // filters) far from the signal for hundreds of milliseconds, and near the float
    // limit overflow the path.
    inputBounded = false;
    if (! buffer.hasBeenCleared())
    {
        for (int c = 0; c < ch; ++c)
        {
            float* x = buffer.getWritePointer (c);
            if (withinBound (x, n))
                continue;
            for (int i = 0; i < n; ++i)
                if (! std::isfinite (x[i]))
                    x[i] = 0.0f;
            if (processed)
                inputBounded = boundSamples (x, n) || inputBounded;
        }
    }

    for (int c = 0; c < ch; ++c)
        inputCopy.copyFrom (c, 0, buffer, c, 0, n);

    pushDryDelay (inputCopy, ch, n);

    if (dryOversampler != nullptr && n <= dryRoundTrip.getNumSamples())
    {
        // A bypassed block's round trip is not heard, but absurd input would overflow
        // the dry oversampler's filters for good: it runs on the bounded input.
        for (int c = 0; c < ch; ++c)
        {
            dryRoundTrip.copyFrom (c, 0, inputCopy, c, 0, n);
            if (! processed)
                boundSamples (dryRoundTrip.getWritePointer (c), n);
        }

        juce::dsp::AudioBlock<float> block (dryRoundTrip.getArrayOfWritePointers(), (size_t) ch, (size_t) n);
        dryHalfBand.roundTrip (block);
    }

    return ch;
}

void BrazierProcessor::pushDryDelay (const juce::AudioBuffer<float>& source, int chans, int n)
{
    // Per sample: the ring takes the input at w, then the output reads the ring at
    // r = w - latency (wrapped). Done as contiguous runs between wrap points, in
    // the same write-before-read order, so a latency of 0 is a plain copy.
    const int length = dryDelayRing.getNumSamples();
    const int delay = latencySamples;

    for (int c = 0; c < chans; ++c)
    {
        const float* in = source.getReadPointer (c);
        float* ring = dryDelayRing.getWritePointer (c);
        float* out = delayedDry.getWritePointer (c);

        for (int i = 0; i < n;)
        {
            const int w = (dryWriteIndex + i) % length;
            const int r = (w - delay + length) % length;
            const int run = std::min ({ n - i, length - w, length - r });
            // The whole run is written before any of it is read: a read position
            // inside the run lies `delay` samples behind its write, as per sample.
            std::copy (in + i, in + i + run, ring + w);
            std::copy (ring + r, ring + r + run, out + i);
            i += run;
        }
    }

    dryWriteIndex = (dryWriteIndex + n) % length;
}

//==============================================================================
void BrazierProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int ch = prepareDryPath (buffer, true);
    if (ch == 0)
        return;
    const int n = buffer.getNumSamples();

    // Values set after preparation or restored with a saved state have not been
    // heard yet: this block starts at them, as if prepared with them, rather than
    // ramping there from values nobody heard.
    const bool restored = stateRestored.exchange (false);
    if (startAtCurrentValues || restored)
    {
        // A state restored while playing changes the sound at once: the stages start
        // afresh (their compensation included) and the output fades in from the dry
        // signal, as after bypass.
        if (! startAtCurrentValues)
            resetRequested = true;
        startAtCurrentValues = false;
        takeCurrentValues();
    }

    if (resetRequested)
    {
        resetRequested = false;
        for (auto& stage : stages)
            stage.reset();
        resetFadeRemaining = pageFadeLength;
    }

    if (auto* host = getPlayHead())
    {
        if (const auto position = host->getPosition())
        {
            if (const auto time = position->getTimeInSamples())
            {
                if (isTransportJump (lastHostSample, lastHostBlockLength, *time, n))
                    for (auto& stage : stages)
                        stage.reset();
                lastHostSample = *time;
                lastHostBlockLength = n;
            }
        }
    }

    const int newPage = pageFromRaw (page.load());
    if (newPage != currentPage)
    {
        previousPage = currentPage;
        currentPage = newPage;
        pageFadeRemaining = pageFadeLength;
        inputFadeRemaining = inputFadeLength;
        // The page fading out keeps the Drive it was playing at: a Drive change that
        // comes with the page change belongs to the new page, which ramps into it
        // under its compensation. Jumped on the old page at once, it would sound
        // as a burst before the compensation caught up.
        previousPageDrive = driveSmoother.getCurrentValue();
        stages[currentPage].comeIntoPlay();
    }

    for (int p = 0; p < numStages; ++p)
    {
        if (p == currentPage || (pageFadeRemaining > 0 && p == previousPage))
            continue;
        stages[p].updateIdleModel (inputCopy, ch, n, inputBounded);
    }

    if (inputFadeRemaining > 0)
    {
        const int remaining = inputFadeRemaining;
        const int k = std::min (remaining, n);
        for (int c = 0; c < ch; ++c)
        {
            float* x = buffer.getWritePointer (c);
            for (int m = 0; m < k; ++m)
                x[m] *= fadeGain (remaining, m, inputFadeLength);
        }
        inputFadeRemaining = remaining - k;
    }

    processCurrentStage (buffer, ch, n);
    const float d = driveSmoother.getCurrentValue();

    if (pageFadeRemaining > 0)
        crossfadeFromPreviousStage (buffer, ch, n, previousPageDrive);

    applyBlend (buffer, ch, n);

    if (resetFadeRemaining > 0)
    {
        // The fade starts from the input of up to latencySamples before this block,
        // which a bypassed block passed on unbounded.
        for (int c = 0; c < ch; ++c)
            boundSamples (delayedDry.getWritePointer (c), std::min (resetFadeRemaining, n));
        resetFadeRemaining = fadeInOver (buffer, delayedDry, ch, n, resetFadeRemaining, pageFadeLength);
    }

    // Safety net: should any state ever turn non-finite, the host still gets
    // silence and the stages start afresh with a fade on the next block.
    if (replaceNonFiniteOutput (buffer, ch, n))
        resetRequested = true;

    publishMeters (buffer, ch, n, d);
}

void BrazierProcessor::takeCurrentValues() noexcept
{
    driveSmoother.setCurrentAndTargetValue (juce::jlimit (0.0f, 1.0f, drive.load() * 0.01f));
    blendSmoother.setCurrentAndTargetValue (juce::jlimit (0.0f, 1.0f, blend.load() * 0.01f));
    currentPage = previousPage = pageFromRaw (page.load());
    pageFadeRemaining = 0;
    inputFadeRemaining = 0;
}

void BrazierProcessor::processCurrentStage (juce::AudioBuffer<float>& buffer, int ch, int n) noexcept
{
    auto& stage = stages[currentPage];
    driveSmoother.setTargetValue (juce::jlimit (0.0f, 1.0f, drive.load() * 0.01f));

    if (driveSmoother.isSmoothing())
    {
        for (int p = 0; p < n; p += rampStep)
        {
            const int s = std::min (rampStep, n - p);
            const float d = driveSmoother.skip (s);
            juce::AudioBuffer<float> step (buffer.getArrayOfWritePointers(), ch, p, s);
            stage.processInChunks (step, d, true, inputBounded);
        }
    }
    else
    {
        const float d = driveSmoother.skip (n);
        juce::AudioBuffer<float> whole (buffer.getArrayOfWritePointers(), ch, 0, n);
        stage.processInChunks (whole, d, true, inputBounded);
    }
}

void BrazierProcessor::crossfadeFromPreviousStage (juce::AudioBuffer<float>& buffer, int ch, int n, float d) noexcept
{
    for (int c = 0; c < ch; ++c)
        fadeScratch.copyFrom (c, 0, inputCopy, c, 0, n);

    juce::AudioBuffer<float> scratch (fadeScratch.getArrayOfWritePointers(), ch, 0, n);
    stages[previousPage].processInChunks (scratch, d, true, inputBounded);

    pageFadeRemaining = fadeInOver (buffer, fadeScratch, ch, n, pageFadeRemaining, pageFadeLength);
}

void BrazierProcessor::applyBlend (juce::AudioBuffer<float>& buffer, int ch, int n) noexcept
{
    const float target = juce::jlimit (0.0f, 1.0f, blend.load() * 0.01f);
    blendSmoother.setTargetValue (target);

    if (blendSmoother.isSmoothing() || target < 0.999f)
    {
        float* out[2] = { buffer.getWritePointer (0), ch > 1 ? buffer.getWritePointer (1) : nullptr };
        const float* dry[2] = { dryRoundTrip.getReadPointer (0), ch > 1 ? dryRoundTrip.getReadPointer (1) : nullptr };
        for (int m = 0; m < n; ++m)
        {
            const float b = blendSmoother.getNextValue();
            for (int c = 0; c < ch; ++c)
                out[c][m] = (1.0f - b) * dry[c][m] + b * out[c][m];
        }
    }
    else
    {
        blendSmoother.skip (n);
    }
}

bool BrazierProcessor::replaceNonFiniteOutput (juce::AudioBuffer<float>& buffer, int ch, int n) noexcept
{
    bool found = false;
    for (int c = 0; c < ch; ++c)
    {
        float* x = buffer.getWritePointer (c);
        for (int i = 0; i < n; ++i)
        {
            if (! std::isfinite (x[i]))
            {
                x[i] = 0.0f;
                found = true;
            }
        }
    }
    return found;
}

void BrazierProcessor::publishMeters (const juce::AudioBuffer<float>& buffer, int ch, int n, float d) noexcept
{
    const auto& stage = stages[currentPage];

    // Heat: the stage's calibrated makeup at this Drive; 12 dB of added loudness is full.
    const float x = d < 0 ? 0.0f : 47.0f * std::min (d, 1.0f);
    const int i = juce::jlimit (0, PreampStage::makeupTableSize - 2, (int) x);
    const float f = x - (float) i;
    const float t = (1.0f - f) * stage.makeupTable[i] + f * stage.makeupTable[i + 1];
    const float target = juce::jlimit (0.0f, 1.0f, -t / 12.0f);
    const float previousHeat = heat.load (std::memory_order_relaxed);
    heat.store (previousHeat + (target - previousHeat) * 0.25f, std::memory_order_relaxed);

    float peak = 0.0f;
    for (int c = 0; c < ch; ++c)
        peak = std::max (peak, buffer.getMagnitude (c, 0, n));
    meterPeak.store (peak, std::memory_order_relaxed);

    meterThermal.store (stage.thermal, std::memory_order_relaxed);

    float grid = 0.0f;
    for (int c = 0; c < stage.numChannels; ++c)
        grid = std::max (grid, stage.gridAmount * stage.channels[c].gridState);
    meterGridDepth.store (grid, std::memory_order_relaxed);

    meterSlewRatio.store (stage.slewSampleCount > 0
                              ? (float) stage.slewLimitedCount / (float) stage.slewSampleCount
                              : 0.0f,
                          std::memory_order_relaxed);

    meterSerial.fetch_add (1);
}

//==============================================================================
void BrazierProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int ch = prepareDryPath (buffer, false);
    if (ch == 0)
        return;
    writeBypassOutput (buffer, ch);
}

void BrazierProcessor::writeBypassOutput (juce::AudioBuffer<float>& buffer, int ch)
{
    const int n = buffer.getNumSamples();
    for (int c = 0; c < ch; ++c)
        buffer.copyFrom (c, 0, delayedDry, c, 0, n);

    resetRequested = true;
    resetFadeRemaining = 0;
    publishSilence();
}

void BrazierProcessor::publishSilence() noexcept
{
    heat.store (0.0f, std::memory_order_relaxed);
    meterPeak.store (0.0f, std::memory_order_relaxed);
    meterThermal.store (0.0f, std::memory_order_relaxed);
    meterGridDepth.store (0.0f, std::memory_order_relaxed);
    meterSlewRatio.store (0.0f, std::memory_order_relaxed);
    meterSerial.fetch_add (1);
}
