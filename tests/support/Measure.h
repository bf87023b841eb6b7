#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>
#include <vector>

// Measurements the behaviour tests make from outside: amplitudes of sines fitted
// over whole periods, RMS, levels in dB, and the responses of the textbook filters
// the circuits are specified with, for comparing a measured response against the
// specified corners.
namespace testing_support
{
    constexpr double twoPi = 6.283185307179586;

    inline double toDb (double ratio) { return 20.0 * std::log10 (ratio); }

    // Amplitude of the component at `hz` in x[from, from + length), by correlation
    // with a sine and a cosine. Exact for a steady sine when the window holds whole
    // periods of it (and of every other component present).
    inline double amplitudeAt (const float* x, int from, int length, double hz, double rate)
    {
        double s = 0.0, c = 0.0;
        for (int i = from; i < from + length; ++i)
        {
            const double phase = twoPi * hz * i / rate;
            s += x[i] * std::sin (phase);
            c += x[i] * std::cos (phase);
        }
        return 2.0 * std::sqrt (s * s + c * c) / length;
    }

    inline double rms (const float* x, int from, int length)
    {
        double sum = 0.0;
        for (int i = from; i < from + length; ++i)
            sum += (double) x[i] * x[i];
        return std::sqrt (sum / length);
    }

    inline double meanMagnitude (const float* x, int from, int length)
    {
        double sum = 0.0;
        for (int i = from; i < from + length; ++i)
            sum += std::abs ((double) x[i]);
        return sum / length;
    }

    // Magnitude at `hz` of a filter b0 + b1 z^-1 + b2 z^-2 over 1 + a1 z^-1 + a2 z^-2.
    inline double biquadMagnitude (double b0, double b1, double b2, double a1, double a2, double hz, double rate)
    {
        const auto z1 = std::polar (1.0, -twoPi * hz / rate);
        const auto z2 = z1 * z1;
        return std::abs ((b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2));
    }

    // The bilinear-transform one-pole with its corner at `cornerHz`.
    inline double onePoleLowPassMagnitude (double cornerHz, double hz, double rate)
    {
        const double g = std::tan (twoPi * 0.5 * cornerHz / rate);
        return biquadMagnitude (g / (1 + g), g / (1 + g), 0.0, (g - 1) / (1 + g), 0.0, hz, rate);
    }

    inline double onePoleHighPassMagnitude (double cornerHz, double hz, double rate)
    {
        const double g = std::tan (twoPi * 0.5 * cornerHz / rate);
        return biquadMagnitude (1 / (1 + g), -1 / (1 + g), 0.0, (g - 1) / (1 + g), 0.0, hz, rate);
    }

    // The cookbook peaking filter (gain in dB at `centreHz`, quality q).
    inline double peakingMagnitude (double centreHz, double q, double gainDb, double hz, double rate)
    {
        const double a = std::pow (10.0, gainDb / 40.0);
        const double w0 = twoPi * centreHz / rate;
        const double alpha = std::sin (w0) / (2.0 * q);
        const double a0 = 1.0 + alpha / a;
        return biquadMagnitude ((1.0 + alpha * a) / a0, -2.0 * std::cos (w0) / a0, (1.0 - alpha * a) / a0,
                                -2.0 * std::cos (w0) / a0, (1.0 - alpha / a) / a0, hz, rate);
    }

    // Magnitude at `hz` of the framework's 2x up-and-down pass the stages use,
    // measured on a steady sine.
    inline double oversamplerRoundTripMagnitude (double hz, double rate)
    {
        juce::dsp::Oversampling<float> oversampler (1, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                    true, true);
        oversampler.initProcessing (4800);
        const int length = (int) rate;
        juce::AudioBuffer<float> x (1, length);
        for (int i = 0; i < length; ++i)
            x.setSample (0, i, (float) std::sin (twoPi * hz * i / rate));
        for (int start = 0; start < length; start += 4800)
        {
            juce::dsp::AudioBlock<float> block (x.getArrayOfWritePointers(), 1, (size_t) start, 4800);
            oversampler.processSamplesUp (block);
            oversampler.processSamplesDown (block);
        }
        return amplitudeAt (x.getReadPointer (0), length / 2, length / 2, hz, rate);
    }
}
