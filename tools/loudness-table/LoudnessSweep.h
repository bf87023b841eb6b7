#pragma once

#include "processor/BrazierProcessor.h"
#include "processor/StageCalibration.h"

#include <cmath>
#include <vector>

// Measures how much the whole processor changes the K-weighted level of a steady
// signal at one page and Drive, Blend 100 %: the signal runs through a freshly
// prepared BrazierProcessor for `settleSeconds`, then input and output levels are
// compared over `measureSeconds`. Shared by the loudness unit test and the
// brazier-loudness-table tool so both report the same figures.
namespace loudness_sweep
{
    enum class Material
    {
        pinkNoise,       // steady pink noise, -18 dBFS RMS per channel
        pluckedString    // plucked-string phrase, a note every 0.4 s
    };

    inline const char* materialName (Material m)
    {
        return m == Material::pinkNoise ? "pink noise, -18 dBFS" : "plucked string";
    }

    // Deterministic: the same call always gives the same samples.
    inline std::vector<std::vector<float>> makeMaterial (Material material, double rate, int channels, int samples)
    {
        std::vector<std::vector<float>> signal ((size_t) channels, std::vector<float> ((size_t) samples, 0.0f));

        if (material == Material::pinkNoise)
        {
            for (int c = 0; c < channels; ++c)
            {
                // The calibration's pink filter on seeded white noise.
                juce::Random random (4242 + c);
                PinkNoiseFilter pink;
                double sum = 0.0;
                auto& x = signal[(size_t) c];
                for (int i = 0; i < samples; ++i)
                {
                    x[(size_t) i] = pink.next (2.0f * random.nextFloat() - 1.0f);
                    sum += (double) x[(size_t) i] * x[(size_t) i];
                }
                const auto scale = (float) (0.1259 / std::sqrt (sum / samples));
                for (auto& v : x)
                    v *= scale;
            }
            return signal;
        }

        // Karplus-Strong plucks on a repeating phrase, the right channel a slightly
        // detuned second string; peak-normalised to -6 dBFS.
        const double pitches[] = { 110.0, 146.83, 196.0, 164.81, 220.0, 130.81, 174.61, 98.0 };
        const int noteLength = (int) (0.4 * rate);
        juce::Random random (2718);
        float peak = 0.0f;
        for (int c = 0; c < channels; ++c)
        {
            auto& x = signal[(size_t) c];
            for (int start = 0, note = 0; start < samples; start += noteLength, ++note)
            {
                const double f = pitches[note % 8] * (c == 0 ? 1.0 : 1.003);
                const int period = std::max (2, (int) std::lround (rate / f));
                std::vector<float> line ((size_t) period);
                for (auto& v : line)
                    v = 2.0f * random.nextFloat() - 1.0f;
                const float velocity = 0.6f + 0.4f * (float) ((note * 5) % 7) / 6.0f;
                for (int i = 0; i < noteLength && start + i < samples; ++i)
                {
                    const auto k = (size_t) (i % period);
                    const float out = line[k];
                    line[k] = 0.498f * (out + line[(k + 1) % (size_t) period]);
                    x[(size_t) (start + i)] += velocity * out;
                }
            }
            for (auto v : x)
                peak = std::max (peak, std::abs (v));
        }
        for (auto& x : signal)
            for (auto& v : x)
                v *= 0.5f / peak;
        return signal;
    }

    // K-weighted power of all channels over [start, start + count), the filters
    // running from the signal's beginning so they are settled at `start`.
    inline double kWeightedLevelDb (const std::vector<std::vector<float>>& signal, int start, int count, double rate)
    {
        double sum = 0.0;
        for (const auto& x : signal)
        {
            auto k = designKWeighting ((float) rate);
            for (int i = 0; i < start + count; ++i)
            {
                const float z = k.process (x[(size_t) i]);
                if (i >= start)
                    sum += (double) z * z;
            }
        }
        return 10.0 * std::log10 (std::max (sum / ((double) count * (double) signal.size()), 1.0e-30));
    }

    inline void setParameter (BrazierProcessor& p, const juce::String& id, float plainValue)
    {
        auto* param = p.valueTreeState.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
    }

    struct Settings
    {
        double rate = 48000.0;
        int blockSize = 512;
        int channels = 2;
        double settleSeconds = 3.0;
        double measureSeconds = 2.0;
    };

    // Output minus input K-weighted level in dB after settling.
    inline double levelChangeDb (int page, float drivePercent, Material material, const Settings& s = {})
    {
        BrazierProcessor processor;
        const auto set = s.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        processor.setBusesLayout (layout);
        setParameter (processor, "page", (float) page);
        setParameter (processor, "drive", drivePercent);
        setParameter (processor, "blend", 100.0f);
        processor.setRateAndBufferSizeDetails (s.rate, s.blockSize);
        processor.prepareToPlay (s.rate, s.blockSize);

        const int settle = (int) (s.settleSeconds * s.rate);
        const int measure = (int) (s.measureSeconds * s.rate);
        const auto input = makeMaterial (material, s.rate, s.channels, settle + measure);
        auto output = input;

        juce::AudioBuffer<float> block (s.channels, s.blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < settle + measure; start += s.blockSize)
        {
            const int n = std::min (s.blockSize, settle + measure - start);
            block.setSize (s.channels, n, false, false, true);
            for (int c = 0; c < s.channels; ++c)
                block.copyFrom (c, 0, input[(size_t) c].data() + start, n);
            processor.processBlock (block, midi);
            for (int c = 0; c < s.channels; ++c)
                std::copy (block.getReadPointer (c), block.getReadPointer (c) + n,
                           output[(size_t) c].begin() + start);
        }

        return kWeightedLevelDb (output, settle, measure, s.rate) - kWeightedLevelDb (input, settle, measure, s.rate);
    }
}
