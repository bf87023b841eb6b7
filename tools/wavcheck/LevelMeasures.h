#pragma once

// Levels of rendered files, and one render's level against another's.
#include "WavIO.h"

#include <cstddef>

// The largest magnitude in frames [from, to) over all channels.
double peakOf (const AudioData& audio, std::size_t from, std::size_t to);

// A level as dBFS (-999 for silence).
double dbfs (double level);

// The K-weighted level (ITU-R BS.1770, in LUFS, without gating) of frames [from,
// to), the weighting run from frame 0 on.
double kWeightedLevel (const AudioData& audio, std::size_t from, std::size_t to);

// The `excess` and `deviation` commands: they print their figures and return the
// exit status (see WavCheck.cpp).
int levelExcess (const AudioData& test, const AudioData& ref, std::size_t from, std::size_t to, std::size_t refFrom);
int levelDeviation (const AudioData& test, const AudioData& ref, std::size_t from, std::size_t to);
