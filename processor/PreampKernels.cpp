#include "PreampStage.h"
#include "ShaperFunctions.h"

// The three kernels are one per-sample chain with different shaper pairs:
// envelope bias, grid blocking (Medium), first shaper, inter-stage high-pass
// (Rare), second shaper, slew limiter (Well). Each optional step is switched by
// the stage's current values, so the compiler gets one loop per circuit with the
// switches hoisted.
namespace
{
    using brazier::shaper::Stepper;

    // Channels run side by side, sample by sample: each sample's chain is a
    // sequence of dependent divisions, and two independent chains keep the core
    // busy where one would leave it waiting.
    template <typename Shaper, int numChannels>
    void runChannels (PreampStage& stage, juce::dsp::AudioBlock<float>& block) noexcept
    {
        const float biasScale = stage.voicing.biasDepth * stage.shapedDrive;
        const bool gridOn = stage.gridAmount > 0.0f;
        const bool interStageOn = stage.voicing.interStageHpHz > 0.0f;
        const bool slewOn = stage.slewStep > 0.0f;
        const float gridAmount = stage.gridAmount;
        const float threshold = stage.gridThreshold;
        const float charge = stage.gridCharge;
        const float decay = stage.gridDecay;
        const float cap = stage.gridCap;
        const float slewStep = stage.slewStep;
        const int numSamples = (int) block.getNumSamples();

        struct Lane
        {
            float* x;
            float envelope, envelopeCoef, gridState, slewPrevious;
            PreampStage::AdaaMemory shaper1, shaper2;
            PreampStage::OnePole interStage;
            Stepper<Shaper> stepper1, stepper2;
            float interStageGain;   // the inter-stage one-pole's g / (1 + g), formed once per block
        };
        Lane lanes[numChannels];
        for (int c = 0; c < numChannels; ++c)
        {
            const auto& ch = stage.channels[c];
            lanes[c] = { block.getChannelPointer ((size_t) c), ch.envelope, ch.envelopeCoef, ch.gridState,
                         ch.slewPrevious, ch.shaper1, ch.shaper2, ch.interStageHighPass, {}, {},
                         ch.interStageHighPass.g / (1.0f + ch.interStageHighPass.g) };
            lanes[c].stepper1.start (ch.shaper1.prevInput);
            lanes[c].stepper2.start (ch.shaper2.prevInput);
        }
        int limited = 0;

        for (int i = 0; i < numSamples; ++i)
        {
            for (auto& lane : lanes)
            {
                const float in = lane.x[i];
                lane.envelope += (std::abs (in) - lane.envelope) * lane.envelopeCoef;
                const float bias = lane.envelope / (lane.envelope + 1.0f) * biasScale;

                if (gridOn)
                {
                    const float d = std::abs (in) - threshold;
                    if (d > lane.gridState)
                        lane.gridState += (d - lane.gridState) * charge;
                    lane.gridState = std::min (cap, lane.gridState * decay);
                }

                const float x1 = (bias + in) - lane.gridState * gridAmount;
                float y1 = lane.stepper1.step (lane.shaper1, x1);

                if (interStageOn)
                {
                    const float v = (y1 - lane.interStage.s) * lane.interStageGain;
                    const float lp = v + lane.interStage.s;
                    lane.interStage.s = lp + v;
                    y1 = y1 - lp;
                }

                const float x2 = PreampStage::stageGain * y1 + 0.5f * bias;
                float y2 = lane.stepper2.step (lane.shaper2, x2);

                if (slewOn)
                {
                    const float delta = y2 - lane.slewPrevious;
                    if (std::abs (delta) > slewStep)
                        ++limited;
                    y2 = lane.slewPrevious + juce::jlimit (-slewStep, slewStep, delta);
                    lane.slewPrevious = y2;
                }

                lane.x[i] = y2;
            }
        }

        for (int c = 0; c < numChannels; ++c)
        {
            auto& ch = stage.channels[c];
            auto& lane = lanes[c];
            lane.stepper1.finish (lane.shaper1);
            lane.stepper2.finish (lane.shaper2);
            ch.envelope = lane.envelope;
            ch.gridState = lane.gridState;
            ch.shaper1 = lane.shaper1;
            ch.shaper2 = lane.shaper2;
            ch.interStageHighPass = lane.interStage;
            ch.slewPrevious = lane.slewPrevious;
        }
        if (slewOn)
        {
            stage.slewSampleCount += numChannels * numSamples;
            stage.slewLimitedCount += limited;
        }
    }

    template <typename Shaper>
    void runKernel (PreampStage& stage, juce::dsp::AudioBlock<float>& block, int numChannels) noexcept
    {
        const int channelCount = std::min ({ numChannels, (int) block.getNumChannels(), 2 });
        if (channelCount == 2)
            runChannels<Shaper, 2> (stage, block);
        else if (channelCount == 1)
            runChannels<Shaper, 1> (stage, block);
    }
}

void PreampStage::shapeRare (juce::dsp::AudioBlock<float>& block, int n) noexcept
{
    runKernel<brazier::shaper::Rare> (*this, block, n);
}

void PreampStage::shapeMedium (juce::dsp::AudioBlock<float>& block, int n) noexcept
{
    runKernel<brazier::shaper::Medium> (*this, block, n);
}

void PreampStage::shapeWell (juce::dsp::AudioBlock<float>& block, int n) noexcept
{
    runKernel<brazier::shaper::Well> (*this, block, n);
}
