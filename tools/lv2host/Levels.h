#pragma once

#include <vector>

// RMS and peak of one channel, in dBFS (-inf for digital silence).
struct ChannelLevel
{
    double rmsDb = 0.0;
    double peakDb = 0.0;
};

ChannelLevel measureLevel (const std::vector<float>& samples);
