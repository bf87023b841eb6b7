#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Predicts and measures the K-weighted loudness of a stage's output so the stage
// can hold its output level steady across the Drive sweep.
//
// Stand-in until the model lands: it gathers nothing, so `inputTotal` stays 0 and
// the stage falls back to its static makeup gain.
//
// Threads: prepare on the preparing thread; everything else on the audio thread,
// allocation-free.
class LoudnessModel
{
public:
    static constexpr int numPoints = 8;

    void prepare (int type, float inputScale, float maxDriveDb, float driveCurve,
                  float stageGain, double sampleRate, int numChannels);
    void reset() noexcept;

    void analyseInput (const juce::AudioBuffer<float>& chunk, int numChannels, float drive, bool live) noexcept;
    void measureOutput (const juce::AudioBuffer<float>& chunk, int numChannels) noexcept;
    void integrate (bool live) noexcept;

    double inputTotal = 0.0;
    double outputTotal = 0.0;
    int segment = 0;
    float segmentFraction = 0.0f;
    float pointPower[numPoints] = {};
    float inputPower = 0.0f;
    float measuredPower = 0.0f;
    float predictedPower = 0.0f;
    float smoothedGain = -1.0f;   // negative: the next computed gain is taken at once
};
