// Cost of the audio processor. Per-frame figures ("per_frame") are the time of
// one stereo frame (one sample on both channels) of processBlock.
//   brazier-bench --benchmark_filter=Block/48000/512
#include "processor/BrazierProcessor.h"
#include "processor/StageCalibration.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
    enum Situation
    {
        steady,      // Drive held
        ramping,     // Drive target changes every block, so it always ramps
        crossfade,   // the page changes every block, so two stages always run
        bypassed
    };

    void setParameter (BrazierProcessor& p, const juce::String& id, float plainValue)
    {
        auto* param = p.valueTreeState.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
    }

    // Pink noise at about -18 dBFS RMS, independent per channel: programme-like
    // material. White noise at the same level ("white" benchmarks) is the harder
    // case for the kernels' branches.
    bool useWhiteNoise = false;

    juce::AudioBuffer<float> noise (int channels, int samples)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        juce::Random random (77);
        for (int c = 0; c < channels; ++c)
        {
            PinkNoiseFilter pink;
            for (int i = 0; i < samples; ++i)
            {
                const float w = 2.0f * random.nextFloat() - 1.0f;
                const float pinkSample = pink.next (w);
                buffer.setSample (c, i, useWhiteNoise ? 0.218f * w : 0.0419f * pinkSample);
            }
        }
        return buffer;
    }

    void prepareStereo (BrazierProcessor& p, double rate, int block)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::stereo());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        p.setBusesLayout (layout);
        p.setRateAndBufferSizeDetails (rate, block);
        p.prepareToPlay (rate, block);
    }

    void perFrame (benchmark::State& state, int frames)
    {
        state.counters["per_frame"] = benchmark::Counter ((double) frames * (double) state.iterations(),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void blockBench (benchmark::State& state)
    {
        const auto rate = (double) state.range (0);
        const auto block = (int) state.range (1);
        const auto page = (int) state.range (2);
        const auto situation = (Situation) state.range (3);

        BrazierProcessor p;
        setParameter (p, "page", (float) page);
        setParameter (p, "drive", 60.0f);
        prepareStereo (p, rate, block);

        const auto source = noise (2, 1 << 16);
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        int position = 0;
        int count = 0;

        // Settle: the drive smoother and the loudness model reach steady state.
        for (int i = 0; i < (int) (rate / block); ++i)
        {
            buffer.copyFrom (0, 0, source, 0, 0, block);
            buffer.copyFrom (1, 0, source, 1, 0, block);
            p.processBlock (buffer, midi);
        }

        // The parameter cells are written directly, as a host's other thread would;
        // copying the block in stands for the host's own buffer handling.
        auto* driveCell = p.valueTreeState.getRawParameterValue ("drive");
        auto* pageCell = p.valueTreeState.getRawParameterValue ("page");

        for (auto _ : state)
        {
            if (position + block > source.getNumSamples())
                position = 0;
            buffer.copyFrom (0, 0, source, 0, position, block);
            buffer.copyFrom (1, 0, source, 1, position, block);
            position += block;
            ++count;
            if (situation == ramping)
                driveCell->store ((count & 1) ? 30.0f : 70.0f);
            else if (situation == crossfade)
                pageCell->store ((float) ((count & 1) ? page : (page + 1) % 3));

            if (situation == bypassed)
                p.processBlockBypassed (buffer, midi);
            else
                p.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
        perFrame (state, block);
    }

    void prepareBench (benchmark::State& state)
    {
        const auto rate = (double) state.range (0);
        for (auto _ : state)
        {
            BrazierProcessor p;
            prepareStereo (p, rate, 512);
            benchmark::DoNotOptimize (p.heat.load());
        }
        state.SetLabel ("three stage calibrations");
    }

    //==========================================================================
    // Breakdown of one stage at 48 kHz stereo, 512-sample chunks.
    constexpr double breakdownRate = 48000.0;
    constexpr int breakdownBlock = 512;

    void stageBench (benchmark::State& state, bool live)
    {
        PreampStage stage;
        stage.prepare ((int) state.range (0), breakdownRate, breakdownBlock, 2);
        const auto source = noise (2, breakdownBlock);
        juce::AudioBuffer<float> buffer (2, breakdownBlock);
        for (auto _ : state)
        {
            buffer.makeCopyOf (source, true);
            stage.process (buffer, 0.6f, live);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
        perFrame (state, breakdownBlock);
    }

    void kernelBench (benchmark::State& state)
    {
        PreampStage stage;
        stage.prepare ((int) state.range (0), breakdownRate, breakdownBlock, 2);
        stage.setKernelDrive (0.6f);
        // What the kernel sees in processBlock at Drive 60 %: the input's pre-gain.
        auto source = noise (2, 2 * breakdownBlock);
        source.applyGain (std::pow (10.0f, stage.shapedDrive * stage.voicing.maxDriveDb / 20.0f) * stage.voicing.inputScale);
        juce::AudioBuffer<float> buffer (2, 2 * breakdownBlock);
        for (auto _ : state)
        {
            buffer.makeCopyOf (source, true);
            juce::dsp::AudioBlock<float> block (buffer);
            stage.shape (block, 2);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
        perFrame (state, breakdownBlock);
    }

    void oversamplerBench (benchmark::State& state)
    {
        juce::dsp::Oversampling<float> os (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
        os.initProcessing (breakdownBlock);
        auto buffer = noise (2, breakdownBlock);
        for (auto _ : state)
        {
            juce::dsp::AudioBlock<float> block (buffer);
            os.processSamplesUp (block);
            os.processSamplesDown (block);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
        perFrame (state, breakdownBlock);
    }

    void modelBench (benchmark::State& state)
    {
        LoudnessModel model;
        model.prepare ((StageType) state.range (0), 0.859f, 19.5f, 1.15f, PreampStage::stageGain, breakdownRate, 2);
        const auto buffer = noise (2, breakdownBlock);
        for (auto _ : state)
        {
            model.analyseInput (buffer, 2, 0.6f, true);
            model.measureOutput (buffer, 2);
            model.integrate (true);
            benchmark::DoNotOptimize (model.inputPower);
        }
        perFrame (state, breakdownBlock);
    }

    void idleModelsBench (benchmark::State& state)
    {
        PreampStage stages[2];
        stages[0].prepare (StageType::rare, breakdownRate, breakdownBlock, 2);
        stages[1].prepare (StageType::well, breakdownRate, breakdownBlock, 2);
        const auto buffer = noise (2, breakdownBlock);
        for (auto _ : state)
        {
            for (auto& s : stages)
                s.updateIdleModel (buffer, 2, breakdownBlock);
            benchmark::DoNotOptimize (stages[0].loudness.inputPower);
        }
        perFrame (state, breakdownBlock);
        state.SetLabel ("two idle stages, averaged over their 1-in-4 rhythm");
    }
}

BENCHMARK (blockBench)
    ->ArgNames ({ "rate", "block", "page", "situation" })
    ->ArgsProduct ({ { 44100, 48000, 96000, 192000 }, { 64, 512 }, { 0, 1, 2 }, { steady, ramping, crossfade } })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (blockBench)
    ->Name ("blockBenchBypassed")
    ->ArgNames ({ "rate", "block", "page", "situation" })
    ->ArgsProduct ({ { 44100, 48000, 96000, 192000 }, { 64, 512 }, { 0 }, { bypassed } })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (prepareBench)->ArgName ("rate")->Arg (44100)->Arg (48000)->Arg (96000)->Arg (192000)
    ->Unit (benchmark::kMillisecond);

BENCHMARK_CAPTURE (stageBench, live, true)->ArgName ("page")->DenseRange (0, 2);
BENCHMARK_CAPTURE (stageBench, calibrationPath, false)->ArgName ("page")->DenseRange (0, 2);
BENCHMARK (kernelBench)->ArgName ("page")->DenseRange (0, 2);
BENCHMARK (oversamplerBench);
BENCHMARK (modelBench)->ArgName ("page")->DenseRange (0, 2);
BENCHMARK (idleModelsBench);

int main (int argc, char** argv)
{
    // --white: white instead of pink noise.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i)
    {
        if (std::string (argv[i]) == "--white")
            useWhiteNoise = true;
        else
            args.push_back (argv[i]);
    }
    int count = (int) args.size();
    benchmark::Initialize (&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
