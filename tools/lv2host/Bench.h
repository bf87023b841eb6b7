#pragma once

#include <vector>

// Benchmark figures: the median of a set of timings, and their minimum.
struct BenchFigures
{
    double median = 0.0;
    double minimum = 0.0;
};

// Median (the mean of the middle two for an even count) and minimum; zeros when empty.
BenchFigures summarise (std::vector<double> samples);
