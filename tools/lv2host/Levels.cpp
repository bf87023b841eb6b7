#include "Levels.h"

#include <algorithm>
#include <cmath>
#include <limits>

ChannelLevel measureLevel (const std::vector<float>& samples)
{
    double sum = 0.0, peak = 0.0;
    for (float x : samples)
    {
        sum += (double) x * x;
        peak = std::max (peak, (double) std::abs (x));
    }

    const auto toDb = [] (double linear)
    {
        return linear > 0.0 ? 20.0 * std::log10 (linear) : -std::numeric_limits<double>::infinity();
    };

    ChannelLevel level;
    level.rmsDb = samples.empty() ? toDb (0.0) : toDb (std::sqrt (sum / (double) samples.size()));
    level.peakDb = toDb (peak);
    return level;
}
