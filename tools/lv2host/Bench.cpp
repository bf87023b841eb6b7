#include "Bench.h"

#include <algorithm>

BenchFigures summarise (std::vector<double> samples)
{
    BenchFigures figures;
    if (samples.empty())
        return figures;
    std::sort (samples.begin(), samples.end());
    const auto middle = samples.size() / 2;
    figures.median = samples.size() % 2 == 1 ? samples[middle] : 0.5 * (samples[middle - 1] + samples[middle]);
    figures.minimum = samples.front();
    return figures;
}
