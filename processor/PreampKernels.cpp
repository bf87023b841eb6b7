#include "AdaaRuns.h"
#include "PreampStage.h"
#include "Simd.h"

// The three kernels are one per-sample chain with different shaper pairs:
// envelope bias, grid blocking (Medium), first shaper, inter-stage high-pass
// (Rare), second shaper, slew limiter (Well). Each optional step is switched by
// the stage's current values, so the compiler gets one loop per circuit with the
// switches hoisted.
//
// The chain runs as passes over tiles of the block, each pass one kind of work:
// the recurrences (envelope, grid, inter-stage high-pass, slew limiter) are
// serial passes with the channels side by side, so two independent chains keep
// the core busy; the element-wise steps and the two ADAA shapers, which have no
// recurrence of their own, run four samples per vector (eight with AVX2 in the
// shapers, AdaaRuns.h). Every sample sees the same operations in the same order
// as in one per-sample loop. (Interleaving the serial steps with the vector work
// group by group measured slower than these passes.)
namespace
{
    using brazier::simd::Vec4;

    constexpr int tileSize = 256;   // oversampled samples per pass; the passes' scratch lives on the stack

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
            PreampStage::OnePole interStage;
            float interStageGain;   // the inter-stage one-pole's g / (1 + g), formed once per block
        };
        Lane lanes[numChannels];
        for (int c = 0; c < numChannels; ++c)
        {
            const auto& ch = stage.channels[c];
            lanes[c] = { block.getChannelPointer ((size_t) c), ch.envelope, ch.envelopeCoef, ch.gridState,
                         ch.slewPrevious, ch.interStageHighPass,
                         ch.interStageHighPass.g / (1.0f + ch.interStageHighPass.g) };
        }
        int limited = 0;

        alignas (16) float bias[numChannels][tileSize];    // the envelope, then the bias
        alignas (16) float shaped[numChannels][tileSize];  // the first shaper's input, then its output
        alignas (16) float shift[numChannels][tileSize];   // the grid's shift of the first shaper's input

        for (int start = 0; start < numSamples; start += tileSize)
        {
            const int count = std::min (tileSize, numSamples - start);

            // Envelope and grid state, serial.
            for (int i = 0; i < count; ++i)
            {
                for (int c = 0; c < numChannels; ++c)
                {
                    auto& lane = lanes[c];
                    const float in = lane.x[start + i];
                    lane.envelope += (std::abs (in) - lane.envelope) * lane.envelopeCoef;
                    bias[c][i] = lane.envelope;
                    if (gridOn)
                    {
                        const float d = std::abs (in) - threshold;
                        if (d > lane.gridState)
                            lane.gridState += (d - lane.gridState) * charge;
                        lane.gridState = std::min (cap, lane.gridState * decay);
                    }
                    shift[c][i] = lane.gridState * gridAmount;
                }
            }

            // Bias and the first shaper's input, element-wise; then the first shaper.
            for (int c = 0; c < numChannels; ++c)
            {
                const float* in = lanes[c].x + start;
                int i = 0;
                for (; i + 4 <= count; i += 4)
                {
                    const Vec4 envelope = Vec4::load (bias[c] + i);
                    const Vec4 b = envelope / (envelope + Vec4::fill (1.0f)) * Vec4::fill (biasScale);
                    b.store (bias[c] + i);
                    ((b + Vec4::load (in + i)) - Vec4::load (shift[c] + i)).store (shaped[c] + i);
                }
                for (; i < count; ++i)
                {
                    const float b = bias[c][i] / (bias[c][i] + 1.0f) * biasScale;
                    bias[c][i] = b;
                    shaped[c][i] = (b + in[i]) - shift[c][i];
                }
                brazier::shaper::adaaRun<Shaper> (shaped[c], count, stage.channels[c].shaper1);
            }

            if (interStageOn)
            {
                for (int i = 0; i < count; ++i)
                {
                    for (int c = 0; c < numChannels; ++c)
                    {
                        auto& lane = lanes[c];
                        const float y1 = shaped[c][i];
                        const float v = (y1 - lane.interStage.s) * lane.interStageGain;
                        const float lp = v + lane.interStage.s;
                        lane.interStage.s = lp + v;
                        shaped[c][i] = y1 - lp;
                    }
                }
            }

            // The second shaper's input, element-wise, into the block; then the second shaper.
            for (int c = 0; c < numChannels; ++c)
            {
                float* out = lanes[c].x + start;
                int i = 0;
                for (; i + 4 <= count; i += 4)
                    (Vec4::fill (PreampStage::stageGain) * Vec4::load (shaped[c] + i)
                     + Vec4::fill (0.5f) * Vec4::load (bias[c] + i)).store (out + i);
                for (; i < count; ++i)
                    out[i] = PreampStage::stageGain * shaped[c][i] + 0.5f * bias[c][i];
                brazier::shaper::adaaRun<Shaper> (out, count, stage.channels[c].shaper2);
            }

            if (slewOn)
            {
                for (int i = start; i < start + count; ++i)
                {
                    for (int c = 0; c < numChannels; ++c)
                    {
                        auto& lane = lanes[c];
                        const float y2 = lane.x[i];
                        const float delta = y2 - lane.slewPrevious;
                        if (std::abs (delta) > slewStep)
                            ++limited;
                        lane.slewPrevious = lane.slewPrevious + juce::jlimit (-slewStep, slewStep, delta);
                        lane.x[i] = lane.slewPrevious;
                    }
                }
            }
        }

        for (int c = 0; c < numChannels; ++c)
        {
            auto& ch = stage.channels[c];
            const auto& lane = lanes[c];
            ch.envelope = lane.envelope;
            ch.gridState = lane.gridState;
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
