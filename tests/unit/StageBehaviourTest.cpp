#include "processor/PreampStage.h"
#include "support/Measure.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace testing_support;

// What each circuit does to the sound, measured on its output against the figures
// the circuits are specified with (written out here, not read from the voicing
// table, so a changed constant shows). Mono stages at 48 kHz, channel 0, whose
// corners are detuned by 0.98.
namespace
{
    constexpr double rate = 48000.0;
    constexpr double detune = 0.98;
    const char* const pageNames[] = { "Rare", "Medium", "Well" };

    std::unique_ptr<PreampStage> preparedStage (int page, int block = 480, int channels = 1)
    {
        auto stage = std::make_unique<PreampStage>();
        stage->prepare (page, rate, block, channels);
        return stage;
    }

    juce::AudioBuffer<float> signalOf (int samples, const std::function<float (int)>& value, int channels = 1)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (c, i, value (i));
        return buffer;
    }

    float sine (double hz, int i) { return (float) std::sin (twoPi * hz * i / rate); }
}

TEST (StageBehaviour, SmallSignalResponseFollowsEachPagesCornersAtDrive0And100)
{
    // Small enough that every shaper works on its straight part: the stage is then
    // its drive gain times its filters (and the oversampler's and the shapers'
    // antiderivative steps' own responses). Specified figures per page (Hz, dB):
    struct Figures
    {
        double maxDriveDb, driveCurve, inputScale;
        double preBase, preDrive, interStage, postBase, postDrive, lowBase, lowDrive;
        double drivePeakHz, drivePeakQ, drivePeakDb, fixedPeakHz, fixedPeakQ, fixedPeakDb;
    };
    const Figures pages[] = {
        { 30.8, 1.8, 0.055, 14, 25, 22, 16, 30, 20000, -11000, 0, 1, 0, 0, 1, 0 },
        { 19.5, 1.15, 0.859, 16, 20, 0, 18, 55, 20000, -4500, 2200, 0.7, 2.0, 14000, 0.8, 1.5 },
        { 40.0, 0.55, 2.083, 20, 30, 0, 22, 50, 19000, -8000, 2000, 0.6, 3.0, 0, 1, 0 },
    };
    // No sum or difference of two of them is a third: the envelope bias rectifies
    // the signal, and its beats must not land on a measured frequency.
    const double frequencies[] = { 11, 17, 29, 47, 83, 151, 1009, 2003, 5011, 9001, 13007, 16001 };
    constexpr int settle = 24000, window = 48000;   // whole periods of every frequency

    for (int page = 0; page < 3; ++page)
    {
        const auto& f = pages[page];
        for (double drive : { 0.0, 1.0 })
        {
            const double gain = std::pow (10.0, std::pow (drive, f.driveCurve) * f.maxDriveDb / 20.0);
            // Small at the shapers, and small at the input too: the level detector
            // would otherwise move the corners from chunk to chunk.
            const double each = std::min (2e-5, 0.004 / (12.0 * f.inputScale * gain));
            auto x = signalOf (settle + window, [&] (int i)
            {
                double sum = 0.0;
                for (double hz : frequencies)
                    sum += std::sin (twoPi * hz * i / rate + hz);
                return (float) (each * sum);
            });
            const double inputRms = rms (x.getReadPointer (0), 0, 480);
            auto stage = preparedStage (page);
            stage->processInChunks (x, (float) drive, false);

            // Corners at mix b = 0.6 drive + 0.4 level, level = 4 x the input's RMS.
            const double b = 0.6 * drive + 0.4 * 4.0 * inputRms;
            const double lowCorner = std::min (0.45 * rate, (f.lowBase + b * f.lowDrive) * detune);
            for (double hz : frequencies)
            {
                // Each shaper's antiderivative step averages two successive
                // oversampled samples on a straight line: cos (pi f / 2 fs) each.
                const double adaa = std::pow (std::cos (twoPi * 0.25 * hz / rate), 2.0);
                double expected = gain * adaa * oversamplerRoundTripMagnitude (hz, rate)
                                * onePoleHighPassMagnitude ((f.preBase + b * f.preDrive) * detune, hz, rate)
                                * onePoleHighPassMagnitude (8.0, hz, rate)
                                * onePoleHighPassMagnitude ((f.postBase + b * f.postDrive) * detune, hz, rate)
                                * onePoleLowPassMagnitude (lowCorner, hz, rate);
                if (f.interStage > 0)
                    expected *= onePoleHighPassMagnitude (f.interStage * detune, hz, 2.0 * rate);
                if (f.drivePeakDb > 0)
                    expected *= peakingMagnitude (f.drivePeakHz * detune, f.drivePeakQ, f.drivePeakDb * b, hz, rate);
                if (f.fixedPeakDb > 0)
                    expected *= peakingMagnitude (f.fixedPeakHz * detune, f.fixedPeakQ, f.fixedPeakDb, hz, rate);

                const double measured = amplitudeAt (x.getReadPointer (0), settle, window, hz, rate) / each;
                EXPECT_NEAR (toDb (measured), toDb (expected), 0.1)
                    << pageNames[page] << ", Drive " << drive << ", " << hz << " Hz";
            }
        }
    }
}

TEST (StageBehaviour, RaresThermalMemoryDarkensAndQuietensThenRecovers)
{
    // A warm and a cold Rare stage hear the same quiet probe (1 kHz and 15 kHz); the
    // warm one first played 6 s of a loud sine at full Drive. Half a second of
    // silence lets the envelope settle (thermal memory lasts seconds). A warm
    // circuit's output is scaled by 1 - 0.1 x thermal and its low-pass corner by
    // 1 - 0.14 x thermal; after 20 s more of silence the difference has gone.
    constexpr int chunk = 480;
    auto warm = preparedStage (StageType::rare, chunk);
    auto cold = preparedStage (StageType::rare, chunk);
    const auto play = [&] (PreampStage& stage, const juce::AudioBuffer<float>& x)
    {
        auto copy = x;
        stage.processInChunks (copy, 1.0f, false);
        return copy;
    };
    const auto loud = signalOf ((int) (6 * rate), [] (int i) { return 0.7f * sine (1000.0, i); });
    const auto silence = signalOf ((int) (0.5 * rate), [] (int) { return 0.0f; });
    const auto probe = signalOf ((int) (0.2 * rate), [] (int i) { return 0.003f * (sine (1000.0, i) + sine (15000.0, i)); });
    const auto longSilence = signalOf ((int) (20 * rate), [] (int) { return 0.0f; });

    play (*warm, loud);
    play (*cold, signalOf ((int) (6 * rate), [] (int) { return 0.0f; }));
    EXPECT_GT (warm->thermal, 0.95f);

    struct Difference { double level, tone; };
    const auto probeBoth = [&]
    {
        play (*warm, silence);
        play (*cold, silence);
        const auto w = play (*warm, probe), c = play (*cold, probe);
        const auto at = [] (const juce::AudioBuffer<float>& y, double hz)
        {
            return amplitudeAt (y.getReadPointer (0), (int) (0.1 * rate), (int) (0.1 * rate), hz, rate);
        };
        const double level = toDb (at (w, 1000.0) / at (c, 1000.0));
        return Difference { level, toDb (at (w, 15000.0) / at (c, 15000.0)) - level };
    };

    const float before = warm->thermal * std::exp (-0.5f / 4.0f);   // about when the probe starts
    const auto hot = probeBoth();
    const double thermal = 0.5 * (before + warm->thermal);           // over the probe
    EXPECT_GT (thermal, 0.8);

    // The probe's level sets the corners' mix: b = 0.6 + 0.4 x 4 x its RMS (0.003).
    const double coldCorner = (20000.0 - (0.6 + 1.6 * 0.003) * 11000.0) * detune;
    const double warmCorner = coldCorner * (1.0 - 0.14 * thermal);
    const double expectedTone = toDb (onePoleLowPassMagnitude (warmCorner, 15000.0, rate)
                                      / onePoleLowPassMagnitude (coldCorner, 15000.0, rate))
                              - toDb (onePoleLowPassMagnitude (warmCorner, 1000.0, rate)
                                      / onePoleLowPassMagnitude (coldCorner, 1000.0, rate));
    EXPECT_NEAR (hot.level, toDb (1.0 - 0.1 * thermal), 0.03);
    EXPECT_NEAR (hot.tone, expectedTone, 0.05);
    EXPECT_LT (hot.tone, -0.5);

    play (*warm, longSilence);
    play (*cold, longSilence);
    const auto recovered = probeBoth();
    EXPECT_NEAR (recovered.level, 0.0, 0.01);
    EXPECT_NEAR (recovered.tone, 0.0, 0.01);
}

TEST (StageBehaviour, LevelDetectorIsFourTimesTheLoudestChannelsRms)
{
    // Full level at an RMS of 0.25; Rare's thermal memory settles at Drive x level,
    // which makes the detector visible. Stereo: the louder channel counts.
    struct Case { double leftRms, rightRms, level; };
    for (const auto& c : { Case { 0.0625, 0.0625, 0.25 }, Case { 0.125, 0.0, 0.5 }, Case { 0.03, 0.125, 0.5 },
                           Case { 0.25, 0.25, 1.0 }, Case { 0.5, 0.1, 1.0 } })
    {
        auto stage = preparedStage (StageType::rare, 480, 2);
        juce::AudioBuffer<float> x (2, (int) (12 * rate));
        for (int i = 0; i < x.getNumSamples(); ++i)
        {
            x.setSample (0, i, (float) (c.leftRms * std::sqrt (2.0)) * sine (1000.0, i));
            x.setSample (1, i, (float) (c.rightRms * std::sqrt (2.0)) * sine (1000.0, i));
        }
        stage->processInChunks (x, 1.0f, false);
        EXPECT_NEAR (stage->thermal, c.level, 0.01) << c.leftRms << ", " << c.rightRms;
    }
}

TEST (StageBehaviour, CompensationGainFollowsAChangeWithA10msTimeConstant)
{
    // Two stages hear the same sine, one live (compensated), one bare; their filter
    // states stay identical, so the ratio of their outputs is the compensation gain
    // as applied. A Drive change from 100 % to 0 moves its target at once; the gain
    // then follows as a one-pole: equal steps in time shrink it by equal factors.
    constexpr int chunk = 480;
    for (int page = 0; page < 3; ++page)
    {
        auto live = preparedStage (page, chunk);
        auto bare = preparedStage (page, chunk);
        const auto x = signalOf ((int) rate, [] (int i) { return 0.2f * sine (500.0, i); });
        juce::AudioBuffer<float> a (x), b (x);
        const int change = (int) (0.5 * rate);
        for (int start = 0; start < x.getNumSamples(); start += chunk)
        {
            const float drive = start < change ? 1.0f : 0.0f;
            juce::AudioBuffer<float> ca (a.getArrayOfWritePointers(), 1, start, chunk);
            juce::AudioBuffer<float> cb (b.getArrayOfWritePointers(), 1, start, chunk);
            live->process (ca, drive, true);
            bare->process (cb, drive, false);
        }
        // The applied gain at the sine's peaks (every 96 samples, the same phase),
        // from the first peak after the change on.
        const float* wet = a.getReadPointer (0);
        const float* dry = b.getReadPointer (0);
        int peak = change + 8;
        for (int i = change + 8; i < change + 8 + 96; ++i)
            if (std::abs (dry[i]) > std::abs (dry[peak]))
                peak = i;
        const auto gainAt = [&] (int k) { return (double) wet[peak + 96 * k] / dry[peak + 96 * k]; };
        const double shrink = (gainAt (4) - gainAt (2)) / (gainAt (2) - gainAt (0));   // over 192 samples
        ASSERT_GT (shrink, 0.0) << pageNames[page];
        const double tauMs = -192.0 / rate / std::log (shrink) * 1000.0;
        EXPECT_NEAR (tauMs, 10.0, 0.5) << pageNames[page];
        EXPECT_GT (std::abs (gainAt (0) - gainAt (40)), 0.05) << pageNames[page] << ": the target moved";
    }
}

TEST (StageBehaviour, NoiseFloorLevelAtDrive0And100)
{
    // Silence in, live: only the noise floor comes out, uniform white noise (RMS
    // 1/sqrt 3) scaled by 2 x its level x the static makeup and low-passed by a
    // one-pole at its corner (a one-pole passes g / (1 + g) of white noise's
    // power, g = tan (pi fc / fs)).
    struct Figures { double atZeroDb, atFullDb, lowPassHz, makeupAtZeroDb; };
    const Figures pages[] = { { -96, -78, 3000, 0.0 }, { -94, -76, 6000, 0.0 }, { -92, -74, 9000, 0.7 } };
    for (int page = 0; page < 3; ++page)
    {
        const auto& f = pages[page];
        for (double drive : { 0.0, 1.0 })
        {
            auto stage = preparedStage (page);
            auto x = signalOf ((int) (4 * rate), [] (int) { return 0.0f; });
            stage->processInChunks (x, (float) drive, true);

            const double g = std::tan (twoPi * 0.5 * f.lowPassHz / rate);
            const double makeupDb = drive == 0.0 ? f.makeupAtZeroDb : stage->makeupTable[47];
            const double expected = (drive == 0.0 ? f.atZeroDb : f.atFullDb) + makeupDb
                                  + toDb (2.0 * std::sqrt (g / (1.0 + g) / 3.0));
            EXPECT_NEAR (toDb (rms (x.getReadPointer (0), 24000, x.getNumSamples() - 24000)), expected, 0.1)
                << pageNames[page] << ", Drive " << drive;
        }
    }
}
