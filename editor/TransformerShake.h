#pragma once

#include <cmath>

// How far the face shakes the transformer, in design pixels. The painter moves it by
// shake = sqrt(d) * across * d * env sideways and upAndDownShare of that up and down,
// each times a wobble in -1..1, so with drive and level at most 1 it never moves
// further than largestOffset. The art generator widens the patch laid behind the
// transformer by that offset.
namespace transformerShake
{
    inline constexpr float across = 2.5f;
    inline constexpr float upAndDownShare = 0.5f;

    inline float largestOffset() { return std::hypot (across, across * upAndDownShare); }
}
