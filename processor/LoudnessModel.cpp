#include "LoudnessModel.h"

#include <cmath>

#if defined(__SSE2__)
 #include <emmintrin.h>
 #define BRAZIER_MODEL_SSE 1
#else
 #define BRAZIER_MODEL_SSE 0
#endif

namespace
{
    // The model's shapers take no antiderivative smoothing; Well's is written as a
    // clamp so the eight points run as straight-line vector code. The four-lane
    // forms do the same IEEE operations in the same order as the scalar ones.
    struct RareShape
    {
        static float f (float x) noexcept { return x / (std::abs (x) + 1.0f); }
#if BRAZIER_MODEL_SSE
        static __m128 f (__m128 x) noexcept
        {
            const __m128 magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), x);
            return _mm_div_ps (x, _mm_add_ps (magnitude, _mm_set1_ps (1.0f)));
        }
#endif
    };

    struct MediumShape
    {
        static float f (float x) noexcept { return x / std::sqrt (x * x + 1.0f); }
#if BRAZIER_MODEL_SSE
        static __m128 f (__m128 x) noexcept
        {
            return _mm_div_ps (x, _mm_sqrt_ps (_mm_add_ps (_mm_mul_ps (x, x), _mm_set1_ps (1.0f))));
        }
#endif
    };

    struct WellShape
    {
        static float f (float x) noexcept
        {
            const float c = std::min (1.0f, std::max (-1.0f, x));
            return c - c * c * c / 3.0f;
        }
#if BRAZIER_MODEL_SSE
        static __m128 f (__m128 x) noexcept
        {
            const __m128 c = _mm_min_ps (_mm_set1_ps (1.0f), _mm_max_ps (_mm_set1_ps (-1.0f), x));
            return _mm_sub_ps (c, _mm_div_ps (_mm_mul_ps (_mm_mul_ps (c, c), c), _mm_set1_ps (3.0f)));
        }
#endif
    };

    // One K-weighted sample through a state set {s1, s2, h1, h2}.
    inline float kWeight (const LoudnessModel::Shelf& sh, const LoudnessModel::HighPass& hp,
                          float* state, float x) noexcept
    {
        const float y = sh.b0 * x + state[0];
        state[0] = sh.b1 * x - sh.a1 * y + state[1];
        state[1] = sh.b2 * x - sh.a2 * y;
        const float z = hp.b0 * y + state[2];
        state[2] = hp.b1 * y - hp.a1 * z + state[3];
        state[3] = hp.b0 * y - hp.a2 * z;
        return z;
    }

    template <typename PerChannelStates>
    void clearStates (PerChannelStates& states) noexcept
    {
        for (auto& channel : states)
            std::fill (std::begin (channel), std::end (channel), 0.0f);
    }

    // First analysed index of a block whose first sample has running number s.
    inline int firstOnGrid (std::uint32_t s, int q) noexcept
    {
        const auto uq = (std::uint32_t) q;
        return (int) ((uq - s % uq) % uq);
    }
}

void LoudnessModel::prepare (StageType newType, float inputScale, float maxDriveDb, float driveCurve,
                             float newStageGain, double sampleRate, int newNumChannels)
{
    type = newType;
    numChannels = juce::jlimit (1, 2, newNumChannels);
    decimation = std::max (1, (int) (sampleRate / 24000.0 + 0.5));
    windowSamples = (float) (3.0 * (sampleRate / decimation));
    const double r = (sampleRate / decimation) / numChannels;

    for (int k = 0; k < numPoints; ++k)
    {
        const float e = std::pow (drivePoints[k], driveCurve) * maxDriveDb;
        pointGain[k] = e > -100.0f ? inputScale * std::pow (10.0f, e / 20.0f) : 0.0f;
    }

    stageGain = newStageGain;
    outputGain = 1.0f / (inputScale * stageGain);

    {
        const double a = std::pow (10.0, 0.099995);
        const double f0 = std::min (0.45 * r, 1681.97);
        const double w0 = 2.0 * juce::MathConstants<double>::pi * f0 / r;
        const double cw = std::cos (w0);
        const double beta = 2.0 * std::sqrt (a) * std::sin (w0) / 1.4142;
        const double a0 = (a + 1) - (a - 1) * cw + beta;
        shelf.b0 = (float) (a * ((a + 1) + (a - 1) * cw + beta) / a0);
        shelf.b1 = (float) (-2.0 * a * ((a - 1) + (a + 1) * cw) / a0);
        shelf.b2 = (float) (a * ((a + 1) + (a - 1) * cw - beta) / a0);
        shelf.a1 = (float) (2.0 * ((a - 1) - (a + 1) * cw) / a0);
        shelf.a2 = (float) (((a + 1) - (a - 1) * cw - beta) / a0);
    }
    {
        const double w0 = 239.57785576275765 / r;
        const double cw = std::cos (w0);
        const double alpha = std::sin (w0) / 1.0006;
        const double a0 = 1.0 + alpha;
        highPass.b0 = (float) ((1.0 + cw) / 2.0 / a0);
        highPass.b1 = (float) (-(1.0 + cw) / a0);
        highPass.a1 = (float) (-2.0 * cw / a0);
        highPass.a2 = (float) ((1.0 - alpha) / a0);
    }

    reset();
}

void LoudnessModel::clearFilterStates() noexcept
{
    clearStates (pointState);
    clearStates (inputState);
    clearStates (outputState);
}

void LoudnessModel::reset() noexcept
{
    clearFilterStates();
    std::fill (std::begin (pointPower), std::end (pointPower), 0.0f);
    inputPower = measuredPower = predictedPower = 0.0f;
    inputTotal = outputTotal = 0.0;
    sampleCounter = 0;
    channelCounter = 0;
    smoothedGain = -1.0f;
}

void LoudnessModel::startPlaying() noexcept
{
    clearStates (outputState);
    smoothedGain = -1.0f;
}

void LoudnessModel::analyseInput (const juce::AudioBuffer<float>& block, int numBlockChannels,
                                  float drive, bool live) noexcept
{
    const int n = std::min (numBlockChannels, numChannels);

    int i = 0;
    while (i < numPoints - 2 && drive > drivePoints[i + 1])
        ++i;
    segment = i;
    segmentFraction = juce::jlimit (0.0f, 1.0f, (drive - drivePoints[i]) / (drivePoints[i + 1] - drivePoints[i]));

    blockPredictedSum = 0.0f;
    blockInputSum = 0.0f;
    std::fill (std::begin (blockPointSum), std::end (blockPointSum), 0.0f);
    blockCount = 0;
    blockHasAbsurdInput = false;
    blockStartCounter = sampleCounter;
    blockStartChannelCounter = channelCounter;

    switch (type)
    {
        case StageType::rare:   runRare (block, n, live); break;
        case StageType::medium: runMedium (block, n, live); break;
        case StageType::well:   runWell (block, n, live); break;
        default: break;
    }
}

void LoudnessModel::runRare (const juce::AudioBuffer<float>& block, int n, bool live) noexcept
{
    runPass<RareShape> (block, n, live);
}

void LoudnessModel::runMedium (const juce::AudioBuffer<float>& block, int n, bool live) noexcept
{
    runPass<MediumShape> (block, n, live);
}

void LoudnessModel::runWell (const juce::AudioBuffer<float>& block, int n, bool live) noexcept
{
    runPass<WellShape> (block, n, live);
}

template <typename Shaper>
void LoudnessModel::runPass (const juce::AudioBuffer<float>& block, int n, bool live) noexcept
{
    const int numSamples = block.getNumSamples();
    const std::uint32_t s = sampleCounter;
    sampleCounter = s + (std::uint32_t) numSamples;
    if (n <= 0)
        return;

    const int q = decimation;
    const float* input[2] = { block.getReadPointer (0), n > 1 ? block.getReadPointer (1) : nullptr };

    // Local copies keep the eight lanes in registers and free of aliasing.
    const Shelf sh = shelf;
    const HighPass hp = highPass;
    float gains[numPoints], sums[numPoints], powers[numPoints];
    for (int k = 0; k < numPoints; ++k)
    {
        gains[k] = pointGain[k];
        sums[k] = 0.0f;
    }
    const float g2 = stageGain;
    const float gOut = outputGain;
    float inputSum = 0.0f;
    float predictedSum = 0.0f;
    bool absurd = false;
    int count = 0;
    std::uint32_t channelCount = channelCounter;

    for (int i = firstOnGrid (s, q); i < numSamples; i += q)
    {
        int c = 0;
        if (n == 2)
            c = (int) (channelCount++ % 2u);

        const float x = input[c][i];
        ++count;
        absurd |= ! (std::abs (x) <= analysisCeiling);   // NaN included

        const float v = kWeight (sh, hp, inputState[c], x);
        inputSum += v * v;

        float* s1 = pointState[c];
        float* s2 = s1 + numPoints;
        float* h1 = s2 + numPoints;
        float* h2 = h1 + numPoints;
#if BRAZIER_MODEL_SSE
        // The eight points as two groups of four lanes.
        const __m128 in = _mm_set1_ps (x);
        for (int k = 0; k < numPoints; k += 4)
        {
            const __m128 y = _mm_mul_ps (Shaper::f (_mm_mul_ps (_mm_set1_ps (g2), Shaper::f (_mm_mul_ps (in, _mm_loadu_ps (gains + k))))),
                                         _mm_set1_ps (gOut));
            const __m128 ys = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (sh.b0), y), _mm_loadu_ps (s1 + k));
            _mm_storeu_ps (s1 + k, _mm_add_ps (_mm_sub_ps (_mm_mul_ps (_mm_set1_ps (sh.b1), y), _mm_mul_ps (_mm_set1_ps (sh.a1), ys)),
                                               _mm_loadu_ps (s2 + k)));
            _mm_storeu_ps (s2 + k, _mm_sub_ps (_mm_mul_ps (_mm_set1_ps (sh.b2), y), _mm_mul_ps (_mm_set1_ps (sh.a2), ys)));
            const __m128 z = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (hp.b0), ys), _mm_loadu_ps (h1 + k));
            _mm_storeu_ps (h1 + k, _mm_add_ps (_mm_sub_ps (_mm_mul_ps (_mm_set1_ps (hp.b1), ys), _mm_mul_ps (_mm_set1_ps (hp.a1), z)),
                                               _mm_loadu_ps (h2 + k)));
            _mm_storeu_ps (h2 + k, _mm_sub_ps (_mm_mul_ps (_mm_set1_ps (hp.b0), ys), _mm_mul_ps (_mm_set1_ps (hp.a2), z)));
            const __m128 power = _mm_mul_ps (z, z);
            _mm_storeu_ps (powers + k, power);
            _mm_storeu_ps (sums + k, _mm_add_ps (_mm_loadu_ps (sums + k), power));
        }
#else
        for (int k = 0; k < numPoints; ++k)
        {
            const float y = Shaper::f (g2 * Shaper::f (x * gains[k])) * gOut;
            const float ys = sh.b0 * y + s1[k];
            s1[k] = sh.b1 * y - sh.a1 * ys + s2[k];
            s2[k] = sh.b2 * y - sh.a2 * ys;
            const float z = hp.b0 * ys + h1[k];
            h1[k] = hp.b1 * ys - hp.a1 * z + h2[k];
            h2[k] = hp.b0 * ys - hp.a2 * z;
            powers[k] = z * z;
            sums[k] += powers[k];
        }
#endif

        if (live)
            predictedSum += powers[segment] + (powers[segment + 1] - powers[segment]) * segmentFraction;
    }

    channelCounter = channelCount;
    blockCount = count;
    blockHasAbsurdInput = absurd;
    blockInputSum = inputSum;
    for (int k = 0; k < numPoints; ++k)
        blockPointSum[k] = sums[k];
    blockPredictedSum = predictedSum;   // only a live pass predicts
}

void LoudnessModel::measureOutput (const juce::AudioBuffer<float>& block, int numBlockChannels) noexcept
{
    const int n = std::min (numBlockChannels, numChannels);
    const int numSamples = block.getNumSamples();
    float sum = 0.0f;

    if (n > 0)
    {
        const float* output[2] = { block.getReadPointer (0), n > 1 ? block.getReadPointer (1) : nullptr };
        std::uint32_t channelCount = blockStartChannelCounter;
        for (int i = firstOnGrid (blockStartCounter, decimation); i < numSamples; i += decimation)
        {
            int c = 0;
            if (n == 2)
                c = (int) (channelCount++ % 2u);
            const float z = kWeight (shelf, highPass, outputState[c], output[c][i]);
            sum += z * z;
        }
    }

    blockMeasuredSum = sum;
}

void LoudnessModel::integrate (bool live) noexcept
{
    const int count = blockCount;
    if (count == 0)
        return;

    // Absurd input says nothing about the signal to come, and its echo in the
    // weighting filters would: the block is dropped and the filters start afresh.
    if (blockHasAbsurdInput)
    {
        clearFilterStates();
        return;
    }

    const float n = (float) count;
    const float meanInput = blockInputSum / n;
    if (meanInput < 1.0e-7f)
        return;

    inputTotal += count;
    const float c = std::max (n / (float) inputTotal, 1.0f - std::exp (-n / windowSamples));
    inputPower += (meanInput - inputPower) * c;
    for (int k = 0; k < numPoints; ++k)
        pointPower[k] += (blockPointSum[k] / n - pointPower[k]) * c;

    if (! live)
        return;

    const float predicted = pointPower[segment] + (pointPower[segment + 1] - pointPower[segment]) * segmentFraction;
    const float w = predicted > 1.0e-30f ? inputPower / predicted : 1.0f;
    outputTotal += count;
    const float c2 = std::max (n / (float) outputTotal, 1.0f - std::exp (-n / (windowSamples * 0.33333334f)));
    measuredPower += (w * blockMeasuredSum / n - measuredPower) * c2;
    predictedPower += (w * blockPredictedSum / n - predictedPower) * c2;
}
