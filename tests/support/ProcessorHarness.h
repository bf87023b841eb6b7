#pragma once

#include "processor/BrazierProcessor.h"

#include <functional>
#include <optional>
#include <vector>

// A BrazierProcessor driven the way the LV2 wrapper drives it: prepared once,
// parameters set through the parameter objects, blocks handed in by length.
namespace testing_support
{
    // A host play head whose time the test sets per block.
    class FakePlayHead : public juce::AudioPlayHead
    {
    public:
        std::optional<juce::int64> timeInSamples;

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            if (timeInSamples)
                info.setTimeInSamples (*timeInSamples);
            return info;
        }
    };

    inline void setParameter (BrazierProcessor& p, const juce::String& id, float plainValue)
    {
        auto* param = p.valueTreeState.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
    }

    inline float parameterValue (BrazierProcessor& p, const juce::String& id)
    {
        return p.valueTreeState.getRawParameterValue (id)->load();
    }

    // Deterministic test signal: a sine plus a little seeded noise, per channel.
    inline std::vector<std::vector<float>> makeSignal (int channels, int samples, double rate = 48000.0,
                                                       float amplitude = 0.5f, int seed = 1)
    {
        juce::Random random (seed);
        std::vector<std::vector<float>> signal ((size_t) channels, std::vector<float> ((size_t) samples));
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                signal[(size_t) c][(size_t) i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi
                                                                                * (220.0 + 110.0 * c) * i / rate)
                                                 + 0.05f * (random.nextFloat() - 0.5f);
        return signal;
    }

    struct Harness
    {
        explicit Harness (double rate = 48000.0, int maxBlock = 512, int channels = 2)
            : sampleRate (rate), maximumBlock (maxBlock)
        {
            const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (set);
            layout.outputBuses.add (set);
            processor.setBusesLayout (layout);
            processor.setPlayHead (&playHead);
            processor.setRateAndBufferSizeDetails (rate, maxBlock);
            processor.prepareToPlay (rate, maxBlock);
        }

        // Runs `signal` through the processor in blocks whose lengths `nextLength`
        // chooses; `beforeBlock` may change parameters or bypass per block start.
        std::vector<std::vector<float>> run (const std::vector<std::vector<float>>& signal,
                                             const std::function<int (int)>& nextLength,
                                             const std::function<bool (int)>& bypassAt = {},
                                             const std::function<void (int)>& beforeBlock = {})
        {
            const int channels = (int) signal.size();
            const int total = (int) signal[0].size();
            std::vector<std::vector<float>> out ((size_t) channels, std::vector<float> ((size_t) total));
            juce::AudioBuffer<float> block (channels, maximumBlock);
            juce::MidiBuffer midi;

            for (int start = 0; start < total;)
            {
                const int n = std::min (nextLength (start), total - start);
                if (beforeBlock)
                    beforeBlock (start);
                block.setSize (channels, n, false, false, true);
                for (int c = 0; c < channels; ++c)
                    block.copyFrom (c, 0, signal[(size_t) c].data() + start, n);

                if (bypassAt && bypassAt (start))
                    processor.processBlockBypassed (block, midi);
                else
                    processor.processBlock (block, midi);

                for (int c = 0; c < channels; ++c)
                    std::copy (block.getReadPointer (c), block.getReadPointer (c) + n,
                               out[(size_t) c].begin() + start);
                start += n;
            }
            return out;
        }

        std::vector<std::vector<float>> runFixed (const std::vector<std::vector<float>>& signal, int length,
                                                  const std::function<bool (int)>& bypassAt = {},
                                                  const std::function<void (int)>& beforeBlock = {})
        {
            return run (signal, [length] (int) { return length; }, bypassAt, beforeBlock);
        }

        double sampleRate;
        int maximumBlock;
        FakePlayHead playHead;
        BrazierProcessor processor;
    };
}
