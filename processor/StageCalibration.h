#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The K-weighting the calibration measures with: the ITU-R BS.1770 high shelf
// (3.9998 dB at 1681.97 Hz) followed by its high-pass (38.13 Hz), designed in
// single precision at the stage's own rate and run in transposed direct form II.
struct KWeightingFilters
{
    struct Section
    {
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        float s1 = 0, s2 = 0;
    };

    Section shelf;
    Section highPass;
};

// Designs both sections for sampleRate with their states at rest.
KWeightingFilters designKWeighting (float sampleRate) noexcept;

// K-weighted RMS of channel 0 over numSamples samples from startSample, measured
// from rest (both sections' states are cleared first).
float measureKWeightedRms (KWeightingFilters& filters, const juce::AudioBuffer<float>& buffer,
                           int startSample, int numSamples) noexcept;
