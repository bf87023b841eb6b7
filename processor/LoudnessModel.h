#pragma once

#include "StageVoicing.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

// Predicts and measures the K-weighted loudness of a stage's output so the stage
// can hold its output level steady across the Drive sweep.
//
// A thinned-out stream of the input (about 24,000 samples a second in total,
// taken from the two channels in turn in stereo) passes through a static copy of
// the stage's two shapers at eight fixed Drive points; the eight results and the
// input are K-weighted (ITU-R BS.1770 shelf and high-pass, designed for the
// analysis rate) and their mean powers smoothed over three seconds. Interpolating
// the point powers at the current Drive predicts the output power; while the stage
// plays, the model also K-weights the real output at the same samples so the stage
// can correct the prediction by the observed ratio.
//
// Two guards keep the compensation to what the model can know. Its estimates count
// only once it has analysed `minimumAnalysedSeconds` of input since its reset (of
// output, for the correction of the prediction): a few samples' powers, all that
// blocks of a frame or two give, are no estimate of a level. And a block in which
// an analysed input sample lies beyond `analysisCeiling` (+24 dBFS, far above any
// real signal), or whose input the caller has bounded (`leaveBlockOut`), changes
// nothing and leaves the weighting filters at rest, so that a burst of absurd input
// cannot hold the means far from the signal for seconds.
//
// Signals, sums and smoothed values are single precision; the totals and the
// designs in prepare are double. Owns no heap memory.
// Threads: prepare on the preparing thread; everything else on the audio thread,
// allocation- and lock-free.
class LoudnessModel
{
public:
    static constexpr int numPoints = 8;
    static constexpr float drivePoints[numPoints] = { 0.0f, 0.1f, 0.2f, 0.35f, 0.5f, 0.65f, 0.8f, 1.0f };
    static constexpr float minimumAnalysedSeconds = 0.005f;
    static constexpr float analysisCeiling = 15.848932f;   // +24 dBFS

    struct Shelf
    {
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    };

    // Its b2 equals b0 and is not stored.
    struct HighPass
    {
        float b0 = 1, b1 = 0, a1 = 0, a2 = 0;
    };

    void prepare (StageType newType, float inputScale, float maxDriveDb, float driveCurve,
                  float newStageGain, double sampleRate, int newNumChannels);
    void reset() noexcept;

    void analyseInput (const juce::AudioBuffer<float>& block, int numBlockChannels, float drive, bool live) noexcept;
    // Between analyseInput and integrate: the block's input was absurd before the
    // caller bounded it (to analysisCeiling, where the sample check cannot see it),
    // so the block is left out as one with an analysed sample beyond the ceiling.
    void leaveBlockOut() noexcept { blockHasAbsurdInput = true; }
    void measureOutput (const juce::AudioBuffer<float>& block, int numBlockChannels) noexcept;
    void integrate (bool live) noexcept;
    // The stage starts to be heard: the output it measures starts afresh in the
    // weighting filters, and the next computed gain is taken at once.
    void startPlaying() noexcept;

    // Whether the input statistics, and the measured-to-predicted ratio of the
    // output, rest on enough analysed samples since the last reset to be used.
    bool hasInputEstimate() const noexcept { return inputTotal >= minimumSamples(); }
    bool hasOutputEstimate() const noexcept { return outputTotal >= minimumSamples(); }
    // minimumAnalysedSeconds of analysed samples (windowSamples holds three seconds).
    float minimumSamples() const noexcept { return windowSamples * (minimumAnalysedSeconds / 3.0f); }

    void runRare (const juce::AudioBuffer<float>& block, int n, bool live) noexcept;
    void runMedium (const juce::AudioBuffer<float>& block, int n, bool live) noexcept;
    void runWell (const juce::AudioBuffer<float>& block, int n, bool live) noexcept;

    StageType type = StageType::rare;
    int numChannels = 2;
    int decimation = 1;
    float windowSamples = 144000.0f;
    float pointGain[numPoints] = {};
    float stageGain = 1.6f;
    float outputGain = 1.0f;
    Shelf shelf;
    HighPass highPass;
    // Per channel: shelf s1 [8], shelf s2 [8], high-pass h1 [8], high-pass h2 [8].
    float pointState[2][4 * numPoints] = {};
    // Per channel: shelf s1, shelf s2, high-pass h1, high-pass h2.
    float inputState[2][4] = {};
    float outputState[2][4] = {};
    float blockPointSum[numPoints] = {};
    float pointPower[numPoints] = {};
    float blockInputSum = 0.0f;
    float blockMeasuredSum = 0.0f;
    float blockPredictedSum = 0.0f;
    float inputPower = 0.0f;
    float measuredPower = 0.0f;
    float predictedPower = 0.0f;
    double inputTotal = 0.0;
    double outputTotal = 0.0;
    int blockCount = 0;
    bool blockHasAbsurdInput = false;   // an analysed input sample of the block lies beyond analysisCeiling, or leaveBlockOut
    int segment = 0;
    float segmentFraction = 0.0f;
    std::uint32_t sampleCounter = 0;
    std::uint32_t blockStartCounter = 0;
    std::uint32_t channelCounter = 0;
    std::uint32_t blockStartChannelCounter = 0;
    float smoothedGain = -1.0f;   // negative: the next computed gain is taken at once

private:
    void clearFilterStates() noexcept;

    template <typename Shaper>
    void runPass (const juce::AudioBuffer<float>& block, int n, bool live) noexcept;
};
