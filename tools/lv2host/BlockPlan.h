#pragma once

#include "Random.h"

#include <cstdint>

// The lengths of successive run() calls: either fixed, or random in 1..maximum
// from a seed. A fixed plan keeps its length for the last, partial block (the
// renderer pads it with silence), so the plug-in only ever sees that length.
class BlockPlan
{
public:
    static BlockPlan fixed (int length) noexcept { return BlockPlan (length, false, 0); }
    static BlockPlan random (std::uint64_t seed, int maximum) noexcept { return BlockPlan (maximum, true, seed); }

    // The next block's length when `remaining` frames are left (remaining > 0).
    // A random block never runs past the end; a fixed one may (padding).
    int next (std::uint64_t remaining) noexcept
    {
        if (! isRandom)
            return length;
        const int wanted = generator.between (1, length);
        return (std::uint64_t) wanted > remaining ? (int) remaining : wanted;
    }

    // The longest and the shortest block the plan runs (both the length when fixed).
    int maximum() const noexcept { return length; }
    int minimum() const noexcept { return isRandom ? 1 : length; }

private:
    BlockPlan (int size, bool randomLengths, std::uint64_t seed) noexcept
        : length (size < 1 ? 1 : size), isRandom (randomLengths), generator (seed) {}

    int length;
    bool isRandom;
    Random generator;
};
