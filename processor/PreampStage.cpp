#include "PreampStage.h"

#include <cmath>

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;
}

float onePoleCoefficient (float cornerHz, float rate, float floorHz) noexcept
{
    const float fc = cornerHz < floorHz ? floorHz : std::min (cornerHz, 0.45f * rate);
    return std::tan (fc * pi / rate);
}

void designPeakingBiquad (PreampStage::PeakingBiquad& f, float frequencyHz, float detune,
                          float q, float gainDb, float sampleRate) noexcept
{
    const float detuned = detune * frequencyHz;
    const float fc = detuned < 20.0f ? 20.0f : std::min (detuned, 0.45f * sampleRate);
    const float a = std::pow (10.0f, gainDb / 40.0f);
    const float w0 = 2.0f * pi * fc / sampleRate;
    const float alpha = std::sin (w0) / (2.0f * std::max (q, 0.05f));
    const float a0 = 1.0f + alpha / a;
    f.b0 = (1.0f + alpha * a) / a0;
    f.b1 = -2.0f * std::cos (w0) / a0;
    f.a1 = f.b1;
    f.b2 = (1.0f - alpha * a) / a0;
    f.a2 = (1.0f - alpha / a) / a0;
}

float decibelsToGainOrZero (float decibels) noexcept
{
    return decibels <= -100.0f ? 0.0f : std::pow (10.0f, decibels / 20.0f);
}

void PreampStage::prepare (int type, double newSampleRate, int newMaxBlockSize, int newNumChannels)
{
    voicing = voicingFor (type);
    sampleRate = newSampleRate;
    numChannels = juce::jlimit (1, 2, newNumChannels);
    maxBlockSize = std::max (newMaxBlockSize, 16);

    auto newOversampler = std::make_unique<juce::dsp::Oversampling<float>> (
        (size_t) numChannels, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    oversampler = std::move (newOversampler);
    oversampler->initProcessing ((size_t) maxBlockSize);
    halfBand.prepare (*oversampler, numChannels, maxBlockSize);

    oversampledRate = 2.0 * sampleRate;

    const auto rate = (float) sampleRate;
    for (int c = 0; c < numChannels; ++c)
    {
        auto& ch = channels[c];
        ch.detune = c == 0 ? 0.98f : 1.02f;
        ch.envelopeCoef = (float) (1.0 - std::exp (-2.0 * juce::MathConstants<double>::pi * ch.detune
                                                   * voicing.envelopeHz / oversampledRate));
        ch.dcBlocker.g = std::tan (std::min (0.45f * rate, 8.0f) * pi / rate);
        ch.noiseLowPass.g = onePoleCoefficient (voicing.noiseLowPassHz, rate);
        if (voicing.interStageHpHz > 0)
            ch.interStageHighPass.g = onePoleCoefficient (ch.detune * voicing.interStageHpHz, (float) oversampledRate);
        ch.noise.setSeed (908556 + 977 * (juce::int64) type + c);
    }

    updateCoefficients (0.0f, 0.0f);
    reset();
    calibrate();
    loudness.prepare ((StageType) voicing.type, voicing.inputScale, voicing.maxDriveDb, voicing.driveCurve,
                      stageGain, sampleRate, numChannels);
    gainBuffer.assign ((size_t) maxBlockSize, 1.0f);
}

void PreampStage::reset() noexcept
{
    resetSignalPath();
    loudness.reset();
}

void PreampStage::comeIntoPlay() noexcept
{
    resetSignalPath();
    loudness.startPlaying();
}

void PreampStage::resetSignalPath() noexcept
{
    if (oversampler != nullptr)
    {
        oversampler->reset();
        halfBand.reset();
    }

    for (auto& ch : channels)
    {
        for (auto* f : { &ch.preHighPass, &ch.postHighPass, &ch.interStageHighPass,
                         &ch.lowPass, &ch.dcBlocker, &ch.noiseLowPass })
            f->s = 0;
        ch.drivePeak.s1 = ch.drivePeak.s2 = 0;
        ch.fixedPeak.s1 = ch.fixedPeak.s2 = 0;
        ch.envelope = 0;
        ch.gridState = 0;
        ch.slewPrevious = 0;
        ch.shaper1 = {};   // {0, F(0)}: every shaper's antiderivative is 0 at 0
        ch.shaper2 = {};
    }

    thermal = 0;
}

void PreampStage::updateCoefficients (float drive, float level) noexcept
{
    const float b = juce::jlimit (0.0f, 1.0f, 0.6f * drive + 0.4f * level);
    const float preCorner = voicing.preHpBaseHz + b * voicing.preHpDriveHz;
    const float postCorner = voicing.postHpBaseHz + b * voicing.postHpDriveHz;
    const float lowCorner = std::max (2000.0f, (voicing.lowPassBaseHz + b * voicing.lowPassDriveHz)
                                                   * (1.0f - 0.14f * thermal * voicing.thermalAmount));
    const auto rate = (float) sampleRate;

    for (int c = 0; c < numChannels; ++c)
    {
        auto& ch = channels[c];
        ch.preHighPass.g = onePoleCoefficient (ch.detune * preCorner, rate);
        ch.postHighPass.g = onePoleCoefficient (ch.detune * postCorner, rate);
        ch.lowPass.g = onePoleCoefficient (ch.detune * lowCorner, rate);

        if (voicing.drivePeakGainDb > 0)
            designPeakingBiquad (ch.drivePeak, voicing.drivePeakHz, ch.detune, voicing.drivePeakQ,
                                 voicing.drivePeakGainDb * b, rate);
        if (voicing.fixedPeakGainDb > 0)
            designPeakingBiquad (ch.fixedPeak, voicing.fixedPeakHz, ch.detune, voicing.fixedPeakQ,
                                 voicing.fixedPeakGainDb, rate);
    }
}

void PreampStage::setKernelDrive (float drive) noexcept
{
    const float u = std::pow (juce::jlimit (0.0f, 1.0f, drive), voicing.driveCurve);
    shapedDrive = u;
    gridAmount = u * u * voicing.gridDepth;
    slewStep = voicing.slewFactor > 0 ? ((1.0f - u) * 20.0f + 1.0f) * voicing.slewFactor : 0.0f;
}

void PreampStage::shape (juce::dsp::AudioBlock<float>& block, int n) noexcept
{
    if (voicing.type == StageType::rare)
        shapeRare (block, n);
    else if (voicing.type == StageType::medium)
        shapeMedium (block, n);
    else
        shapeWell (block, n);
}

void PreampStage::process (juce::AudioBuffer<float>& chunk, float drive, bool live, bool inputBounded) noexcept
{
    const int n = std::min (numChannels, chunk.getNumChannels());
    const int numSamples = chunk.getNumSamples();
    if (n <= 0 || numSamples <= 0 || oversampler == nullptr)
        return;

    // 1-3: shaped drive and the gains around the kernel.
    setKernelDrive (drive);
    const float u = shapedDrive;
    const float preGain = decibelsToGainOrZero (u * voicing.maxDriveDb) * voicing.inputScale;
    const float outputScale = (1.0f - 0.1f * thermal * voicing.thermalAmount) / (stageGain * voicing.inputScale);

    // 4: level from the chunk as handed in; an RMS of 0.25 is full level.
    double largestRms = 0.0;
    if (! chunk.hasBeenCleared())
    {
        for (int c = 0; c < n; ++c)
        {
            const float* x = chunk.getReadPointer (c);
            double sum = 0.0;
            for (int i = 0; i < numSamples; ++i)
                sum += (double) x[i] * (double) x[i];
            largestRms = std::max (largestRms, std::sqrt (sum / numSamples));
        }
    }
    const float level = juce::jlimit (0.0f, 1.0f, (float) (4.0 * largestRms));

    // 5: thermal memory (Rare).
    if (voicing.thermalAmount > 0)
    {
        const float target = u * level;
        const double tau = target > thermal ? 1.5 : 4.0;
        thermal += (float) (1.0 - std::exp (-(numSamples / sampleRate) / tau)) * (target - thermal);
    }
    else
    {
        thermal = 0;
    }

    updateCoefficients (drive, level);

    if (live)
    {
        loudness.analyseInput (chunk, n, drive, true);
        if (inputBounded)
            loudness.leaveBlockOut();
    }

    // 8: pre gain and pre high-pass.
    runPreFilter (chunk, n, preGain);

    // 9-11: the kernel at the doubled rate.
    juce::dsp::AudioBlock<float> block (chunk.getArrayOfWritePointers(), (size_t) n, (size_t) numSamples);
    auto up = halfBand.processSamplesUp (block);
    shape (up, n);
    halfBand.processSamplesDown (block);

    runPostFilters (chunk, n, outputScale);

    if (! live)
        return;

    loudness.measureOutput (chunk, n);
    loudness.integrate (true);

    const float staticGain = staticMakeupGain (drive);
    const float gain = compensationGain (staticGain);

    if (loudness.smoothedGain < 0)
        loudness.smoothedGain = gain;
    const float a = 1.0f - std::exp (-1.0f / (0.01f * (float) sampleRate));
    // In a local: stored through the buffer's pointer, the compiler could not keep
    // the smoothed value in a register.
    float smoothed = loudness.smoothedGain;
    float* gains = gainBuffer.data();
    for (int i = 0; i < numSamples; ++i)
    {
        smoothed += (gain - smoothed) * a;
        gains[i] = smoothed;
    }
    loudness.smoothedGain = smoothed;

    addNoiseFloor (chunk, n, drive, staticGain);
}

float PreampStage::staticMakeupGain (float drive) const noexcept
{
    const float x = drive >= 0 ? 47.0f * std::min (drive, 1.0f) : 0.0f;
    const int i = std::min ((int) x, makeupTableSize - 2);
    const float f = x - (float) i;
    const float t = (1.0f - f) * makeupTable[i] + f * makeupTable[i + 1];
    return decibelsToGainOrZero (t);
}

float PreampStage::compensationGain (float staticGain) const noexcept
{
    const auto& m = loudness;
    if (! m.hasInputEstimate())
        return staticGain;

    const int s = juce::jlimit (0, LoudnessModel::numPoints - 2, m.segment);
    float predicted = m.pointPower[s] + (m.pointPower[s + 1] - m.pointPower[s]) * m.segmentFraction;
    float correction = 1.0f;
    if (m.hasOutputEstimate() && m.predictedPower > 1e-20f && m.measuredPower > 1e-20f)
        correction = m.measuredPower / m.predictedPower;
    predicted *= correction;

    if (predicted <= 1e-20f || m.inputPower <= 1e-20f)
        return staticGain;
    return std::sqrt (juce::jlimit (1e-4f, 251.19f, m.inputPower / predicted));
}

void PreampStage::processInChunks (juce::AudioBuffer<float>& buffer, float drive, bool live, bool inputBounded) noexcept
{
    const int total = buffer.getNumSamples();
    const int c = std::min (numChannels, buffer.getNumChannels());
    if (total == 0 || c <= 0 || oversampler == nullptr)
        return;

    slewLimitedCount = 0;
    slewSampleCount = 0;

    for (int start = 0; start < total; start += maxBlockSize)
    {
        // Refers to the caller's samples; the channel pointers live inside the buffer object.
        juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), c, start,
                                        std::min (total - start, maxBlockSize));
        process (chunk, drive, live, inputBounded);
    }
}
