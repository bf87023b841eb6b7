#include "LoudnessModel.h"

void LoudnessModel::prepare (int, float, float, float, float, double, int)
{
    reset();
}

void LoudnessModel::reset() noexcept
{
    inputTotal = 0.0;
    outputTotal = 0.0;
    segment = 0;
    segmentFraction = 0.0f;
    std::fill (std::begin (pointPower), std::end (pointPower), 0.0f);
    inputPower = measuredPower = predictedPower = 0.0f;
    smoothedGain = -1.0f;
}

void LoudnessModel::analyseInput (const juce::AudioBuffer<float>&, int, float, bool) noexcept {}
void LoudnessModel::measureOutput (const juce::AudioBuffer<float>&, int) noexcept {}
void LoudnessModel::integrate (bool) noexcept {}
