#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

// The up- and down-sampling of a juce::dsp::Oversampling<float> made as
// (channels 1 or 2, factor 1, filterHalfBandPolyphaseIIR, maximum quality,
// integer latency), computed with both channels and both polyphase branches in
// one SSE vector: lanes [channel 0 direct, channel 0 delayed, channel 1 direct,
// channel 1 delayed].
//
// The framework filters channel by channel and branch by branch with nothing
// mixing between them, so this runs the same arithmetic per lane: the
// coefficients come from the same filter-design calls, every all-pass step is
// the same operations in the same order, the all-pass states snap to zero after
// each call as the framework's do (for every channel of the oversampler, even on
// a one-channel call), and the first-order Thiran delay that rounds the latency
// up to whole samples runs inline. The output equals the framework's sample for
// sample. The framework object stays the one that is constructed, initialised
// and asked for the latency; this object holds the filter states and the
// oversampled buffer instead of it.
//
// Threads: prepare on the preparing thread (allocates); reset and the processing
// on the audio thread, allocation-free.
// Lifecycle: prepare (after the framework object's initProcessing) -> reset ->
// any sequence of processSamplesUp/processSamplesDown or roundTrip calls.
class HalfBandOversampler
{
public:
    static constexpr int maxStages = 8;   // all-pass stages per branch

    // Takes the channel count and the latency of `framework`, designs the filters
    // as it does and sizes the oversampled buffer for maxBlockSize input samples.
    void prepare (const juce::dsp::Oversampling<float>& framework, int numChannels, int maxBlockSize);
    void reset() noexcept;
    bool isPrepared() const noexcept { return buffer.getNumSamples() > 0; }

    // The first min (2, channels) channels of `input` (at most maxBlockSize
    // samples) up-sampled into the internal buffer, returned as a block of
    // twice the samples that the caller may change before processSamplesDown.
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<float>& input) noexcept;
    // The internal buffer down-sampled into `output`'s channels and samples.
    void processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept;
    // processSamplesUp then processSamplesDown on the same block, with nothing
    // between, in one pass and without touching the internal buffer.
    void roundTrip (juce::dsp::AudioBlock<float>& block) noexcept;

    // One branch's all-pass cascade in vector lanes.
    struct Cascade
    {
        int stages = 0;                       // the longer branch's stage count
        bool lastStageDirectOnly = false;     // the delayed branch has one stage fewer
        alignas (16) float alpha[maxStages][4] {};
        alignas (16) float state[maxStages][4] {};
    };

private:
    Cascade up, down;
    alignas (16) float polyphaseDelay[4] {};   // the down-sampler's delayed-branch output, lanes 0 and 2
    alignas (16) float thiranInput[4] {};      // the Thiran delay's previous input and output, lanes 0 and 2
    alignas (16) float thiranOutput[4] {};
    float thiranAlpha = 0;
    bool thiranOn = false;
    int channels = 0;
    juce::AudioBuffer<float> buffer;
};
