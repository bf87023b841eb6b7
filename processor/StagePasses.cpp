#include "InlineRandom.h"
#include "PreampStage.h"

// The stage's per-sample passes at the base rate: the pre-filter before
// up-sampling, the post filters after down-sampling and the noise floor. Each
// runs both channels in one loop, sample by sample: every filter is a recurrence,
// and two independent ones keep the core busy where one would leave it waiting.
// The filter states live in locals during a pass and are stored back after it.
namespace
{
    template <int numChannels>
    void preFilter (PreampStage::ChannelState* channels, float* const* x, int numSamples, float preGain) noexcept
    {
        OnePoleLane highPass[numChannels];
        for (int c = 0; c < numChannels; ++c)
            highPass[c] = OnePoleLane (channels[c].preHighPass);

        for (int i = 0; i < numSamples; ++i)
        {
            for (int c = 0; c < numChannels; ++c)
            {
                const float in = preGain * x[c][i];
                x[c][i] = in - highPass[c].lowPass (in);
            }
        }

        for (int c = 0; c < numChannels; ++c)
            highPass[c].storeTo (channels[c].preHighPass);
    }

    struct PostLane
    {
        PostLane() = default;
        explicit PostLane (const PreampStage::ChannelState& ch) noexcept
            : dcBlocker (ch.dcBlocker), postHighPass (ch.postHighPass), lowPass (ch.lowPass),
              drivePeak (ch.drivePeak), fixedPeak (ch.fixedPeak) {}

        void storeTo (PreampStage::ChannelState& ch) const noexcept
        {
            dcBlocker.storeTo (ch.dcBlocker);
            postHighPass.storeTo (ch.postHighPass);
            lowPass.storeTo (ch.lowPass);
            ch.drivePeak = drivePeak;
            ch.fixedPeak = fixedPeak;
        }

        OnePoleLane dcBlocker, postHighPass, lowPass;
        PreampStage::PeakingBiquad drivePeak, fixedPeak;
    };

    template <int numChannels, bool drivePeakOn, bool fixedPeakOn>
    void postFilters (PreampStage::ChannelState* channels, float* const* x, int numSamples, float outputScale) noexcept
    {
        PostLane lanes[numChannels];
        for (int c = 0; c < numChannels; ++c)
            lanes[c] = PostLane (channels[c]);

        for (int i = 0; i < numSamples; ++i)
        {
            for (int c = 0; c < numChannels; ++c)
            {
                auto& lane = lanes[c];
                float y = x[c][i] * outputScale;
                y -= lane.dcBlocker.lowPass (y);
                y -= lane.postHighPass.lowPass (y);
                if constexpr (drivePeakOn)
                    y = runPeakingBiquad (lane.drivePeak, y);
                if constexpr (fixedPeakOn)
                    y = runPeakingBiquad (lane.fixedPeak, y);
                x[c][i] = lane.lowPass.lowPass (y);
            }
        }

        for (int c = 0; c < numChannels; ++c)
            lanes[c].storeTo (channels[c]);
    }

    template <int numChannels, bool drivePeakOn>
    void postFiltersFor (bool fixedPeakOn, PreampStage::ChannelState* channels, float* const* x, int numSamples,
                         float outputScale) noexcept
    {
        if (fixedPeakOn)
            postFilters<numChannels, drivePeakOn, true> (channels, x, numSamples, outputScale);
        else
            postFilters<numChannels, drivePeakOn, false> (channels, x, numSamples, outputScale);
    }

    template <int numChannels>
    void postFiltersFor (bool drivePeakOn, bool fixedPeakOn, PreampStage::ChannelState* channels, float* const* x,
                         int numSamples, float outputScale) noexcept
    {
        if (drivePeakOn)
            postFiltersFor<numChannels, true> (fixedPeakOn, channels, x, numSamples, outputScale);
        else
            postFiltersFor<numChannels, false> (fixedPeakOn, channels, x, numSamples, outputScale);
    }

    template <int numChannels>
    void noiseFloor (PreampStage::ChannelState* channels, float* const* x, const float* gains, int numSamples,
                     float amplitude) noexcept
    {
        InlineRandom random[numChannels];
        OnePoleLane lowPass[numChannels];
        for (int c = 0; c < numChannels; ++c)
        {
            random[c] = InlineRandom (channels[c].noise);
            lowPass[c] = OnePoleLane (channels[c].noiseLowPass);
        }

        for (int i = 0; i < numSamples; ++i)
        {
            for (int c = 0; c < numChannels; ++c)
            {
                const float w = 2.0f * random[c].nextFloat() - 1.0f;
                const float lp = lowPass[c].lowPass (w);
                x[c][i] = gains[i] * x[c][i] + amplitude * lp;
            }
        }

        for (int c = 0; c < numChannels; ++c)
        {
            random[c].storeTo (channels[c].noise);
            lowPass[c].storeTo (channels[c].noiseLowPass);
        }
    }
}

void PreampStage::runPreFilter (juce::AudioBuffer<float>& chunk, int n, float preGain) noexcept
{
    float* const* x = chunk.getArrayOfWritePointers();
    if (n == 2)
        preFilter<2> (channels, x, chunk.getNumSamples(), preGain);
    else
        preFilter<1> (channels, x, chunk.getNumSamples(), preGain);
}

void PreampStage::runPostFilters (juce::AudioBuffer<float>& chunk, int n, float outputScale) noexcept
{
    const bool drivePeakOn = voicing.drivePeakGainDb > 0;
    const bool fixedPeakOn = voicing.fixedPeakGainDb > 0;
    float* const* x = chunk.getArrayOfWritePointers();
    if (n == 2)
        postFiltersFor<2> (drivePeakOn, fixedPeakOn, channels, x, chunk.getNumSamples(), outputScale);
    else
        postFiltersFor<1> (drivePeakOn, fixedPeakOn, channels, x, chunk.getNumSamples(), outputScale);
}

void PreampStage::addNoiseFloor (juce::AudioBuffer<float>& chunk, int n, float drive, float staticGain) noexcept
{
    const float h = decibelsToGainOrZero (voicing.noiseDbAtZero + (voicing.noiseDbAtFull - voicing.noiseDbAtZero) * drive);
    const float amplitude = 2.0f * h * staticGain;
    float* const* x = chunk.getArrayOfWritePointers();
    if (n == 2)
        noiseFloor<2> (channels, x, gainBuffer.data(), chunk.getNumSamples(), amplitude);
    else
        noiseFloor<1> (channels, x, gainBuffer.data(), chunk.getNumSamples(), amplitude);
}
