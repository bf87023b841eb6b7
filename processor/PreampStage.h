#pragma once

#include "HalfBandOversampler.h"
#include "LoudnessModel.h"
#include "StageVoicing.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

// One selectable preamp circuit: input gain growing with Drive, a high-pass, 2x
// up-sampling, the circuit's waveshaper kernel, down-sampling and drive- and
// level-dependent post filters. When `live` it also feeds its loudness model,
// applies a smoothed compensation gain and adds a low-passed noise floor.
//
// Units: drive is a fraction 0..1; corners in Hz; levels in dB; audio in single
// precision, only rates, RMS sums and model totals in double.
// Threads: prepare (and calibration) on the preparing thread; process,
// processInChunks, reset and updateIdleModel on the audio thread, allocation-free.
// Latency: that of `oversampler` (4 samples with the 2x half-band IIR).
class PreampStage
{
public:
    // Topology-preserving one-pole: g = tan(pi fc / rate), s the integrator state.
    struct OnePole
    {
        float g = 0;
        float s = 0;
    };

    // Normalised (a0 = 1) transposed direct form II section.
    struct PeakingBiquad
    {
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        float s1 = 0, s2 = 0;
    };

    // First-order antiderivative anti-aliasing memory of one shaper.
    struct AdaaMemory
    {
        float prevInput = 0;
        float prevIntegral = 0;
    };

    struct ChannelState
    {
        OnePole preHighPass;          // base rate, before up-sampling
        OnePole postHighPass;         // base rate, after down-sampling
        OnePole interStageHighPass;   // oversampled rate, between the shapers (Rare)
        OnePole lowPass;              // base rate, last post filter
        OnePole dcBlocker;            // fixed 8 Hz high-pass, first post filter
        OnePole noiseLowPass;         // low-pass of the noise floor
        PeakingBiquad drivePeak;
        PeakingBiquad fixedPeak;
        float envelope = 0;
        float envelopeCoef = 0;
        AdaaMemory shaper1;
        AdaaMemory shaper2;
        juce::Random noise;
        float detune = 1.0f;          // corner factor: 0.98 on channel 0, 1.02 on channel 1
        float gridState = 0;          // grid-blocking charge, 0..1.2 (Medium)
        float slewPrevious = 0;       // last slew limiter output (Well)
    };

    static constexpr int makeupTableSize = 48;
    static constexpr float stageGain = 1.6f;   // gain between the two shapers

    PreampStage() = default;
    ~PreampStage() = default;
    PreampStage (const PreampStage&) = delete;
    PreampStage& operator= (const PreampStage&) = delete;

    // Rebuilds everything: voicing, oversampler, coefficients, calibration, model.
    // Throws std::bad_alloc when memory runs out.
    void prepare (int type, double newSampleRate, int newMaxBlockSize, int newNumChannels);
    void reset() noexcept;
    void updateCoefficients (float drive, float level) noexcept;

    // One chunk in place: at least one channel, at most maxBlockSize samples.
    // `inputBounded`: the caller bounded absurd input in the block the chunk belongs
    // to; the circuit plays the bounded samples, the loudness model leaves the chunk out.
    void process (juce::AudioBuffer<float>& chunk, float drive, bool live, bool inputBounded = false) noexcept;
    // Any length: clears the slew counters, then runs maxBlockSize chunks.
    void processInChunks (juce::AudioBuffer<float>& buffer, float drive, bool live, bool inputBounded = false) noexcept;

    // The kernel's values for a chunk at this Drive (0..1): shapedDrive, gridAmount
    // and slewStep.
    void setKernelDrive (float drive) noexcept;
    // This circuit's kernel on the first n channels of an oversampled block.
    void shape (juce::dsp::AudioBlock<float>& block, int n) noexcept;
    void shapeRare (juce::dsp::AudioBlock<float>& block, int n) noexcept;
    void shapeMedium (juce::dsp::AudioBlock<float>& block, int n) noexcept;
    void shapeWell (juce::dsp::AudioBlock<float>& block, int n) noexcept;

    // The stage becomes the one heard after playing no part. What it held when it
    // last played (filter and shaper states, its compensation gain) belongs to
    // another moment, at another Drive, on another signal: it starts from rest with
    // its input faded in, and its gain takes its target at once. What its loudness
    // model learnt of the input meanwhile stays.
    void comeIntoPlay() noexcept;

    void calibrate();
    // `inputBounded` as for process: a working call leaves the block out of the model.
    void updateIdleModel (const juce::AudioBuffer<float>& input, int numInputChannels, int numSamples,
                          bool inputBounded = false) noexcept;

    StageVoicing voicing {};
    double sampleRate = 44100.0;
    double oversampledRate = 88200.0;
    int numChannels = 2;
    int maxBlockSize = 512;
    float shapedDrive = 0;
    float gridAmount = 0;
    float gridThreshold = 0.3f;
    float gridCharge = 0.02f;
    float gridDecay = 0.9998f;
    float gridCap = 1.2f;
    float slewStep = 0;
    float thermal = 0;
    int slewLimitedCount = 0;
    int slewSampleCount = 0;
    ChannelState channels[2];
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;   // constructed, initialised, reports the latency
    HalfBandOversampler halfBand;   // runs that oversampler's filters, bit for bit, in vectors
    float makeupTable[makeupTableSize] = {};
    LoudnessModel loudness;
    unsigned int idleBlockCounter = 0;   // unsigned: wraps instead of overflowing on long sessions
    std::vector<float> gainBuffer;

private:
    // Everything reset() clears but the loudness model.
    void resetSignalPath() noexcept;
    float staticMakeupGain (float drive) const noexcept;
    float compensationGain (float staticGain) const noexcept;
    // The per-sample passes around the kernel (StagePasses.cpp), the channels side by side.
    void runPreFilter (juce::AudioBuffer<float>& chunk, int n, float preGain) noexcept;
    void runPostFilters (juce::AudioBuffer<float>& chunk, int n, float outputScale) noexcept;
    void addNoiseFloor (juce::AudioBuffer<float>& chunk, int n, float drive, float staticGain) noexcept;
};

// Shared by the stage's filters: the corner limited to [floor, 0.45 rate] and
// turned into a one-pole coefficient.
float onePoleCoefficient (float cornerHz, float rate, float floorHz = 5.0f) noexcept;

// A one-pole low-pass set up for a run of samples: per sample
// v = (x - s) g / (1 + g); lp = v + s; s = lp + v, with g / (1 + g) formed once
// instead of per sample and the state kept in a local (a register), stored back
// to the filter with `storeTo` when the run ends.
struct OnePoleLane
{
    OnePoleLane() = default;
    explicit OnePoleLane (const PreampStage::OnePole& f) noexcept : gain (f.g / (1.0f + f.g)), state (f.s) {}

    float lowPass (float x) noexcept
    {
        const float v = (x - state) * gain;
        const float lp = v + state;
        state = lp + v;
        return lp;
    }

    void storeTo (PreampStage::OnePole& f) const noexcept { f.s = state; }

    float gain = 0;
    float state = 0;
};

inline float runPeakingBiquad (PreampStage::PeakingBiquad& f, float x) noexcept
{
    const float y = f.b0 * x + f.s1;
    f.s1 = f.b1 * x - f.a1 * y + f.s2;
    f.s2 = f.b2 * x - f.a2 * y;
    return y;
}

void designPeakingBiquad (PreampStage::PeakingBiquad& f, float frequencyHz, float detune,
                          float q, float gainDb, float sampleRate) noexcept;
// 10^(dB/20), exactly 0 at or below -100 dB.
float decibelsToGainOrZero (float decibels) noexcept;
