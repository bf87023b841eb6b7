#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Pink noise from white by a three-pole filter bank, in float, states from 0:
// the calibration's test signal (and the benchmarks' and tools' input).
struct PinkNoiseFilter
{
    float b0 = 0, b1 = 0, b2 = 0;

    // w: a white sample in -1..1.
    float next (float w) noexcept
    {
        b0 = 0.99765f * b0 + 0.099046f * w;
        b1 = 0.963f * b1 + 0.2965164f * w;
        b2 = 0.57f * b2 + 1.0526913f * w;
        return b0 + b1 + b2 + 0.1848f * w;
    }
};

// The K-weighting the calibration measures with: the ITU-R BS.1770 high shelf
// (3.9998 dB at 1681.97 Hz) followed by its high-pass (38.13 Hz), designed in
// single precision at the stage's own rate and run in transposed direct form II.
struct KWeightingFilters
{
    struct Section
    {
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        float s1 = 0, s2 = 0;

        float process (float x) noexcept
        {
            const float y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            return y;
        }
    };

    Section shelf;
    Section highPass;

    // One sample through the shelf, then the high-pass.
    float process (float x) noexcept { return highPass.process (shelf.process (x)); }
};

// Designs both sections for sampleRate with their states at rest.
KWeightingFilters designKWeighting (float sampleRate) noexcept;

// K-weighted RMS of channel 0 over numSamples samples from startSample, measured
// from rest (both sections' states are cleared first).
float measureKWeightedRms (KWeightingFilters& filters, const juce::AudioBuffer<float>& buffer,
                           int startSample, int numSamples) noexcept;
