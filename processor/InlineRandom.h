#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <limits>

// juce::Random's sequence, inline: the same 48-bit linear congruential step and
// the same float conversion as Random::nextInt and Random::nextFloat, without an
// out-of-line call per sample. It starts from the generator's seed and hands
// the advanced seed back with `storeTo`, so the framework object stays the owner
// of the sequence (checked against it by a unit test).
// Thread: whichever owns the generator; allocation-free.
class InlineRandom
{
public:
    InlineRandom() = default;
    explicit InlineRandom (const juce::Random& r) noexcept : seed ((std::uint64_t) r.getSeed()) {}
    void storeTo (juce::Random& r) const noexcept { r.setSeed ((juce::int64) seed); }

    // Random::nextFloat: a value in [0, 1).
    float nextFloat() noexcept
    {
        seed = ((seed * 0x5deece66dull) + 11) & 0xffffffffffffull;
        const auto bits = (std::uint32_t) (seed >> 16);
        const float result = (float) bits / ((float) std::numeric_limits<std::uint32_t>::max() + 1.0f);
        return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
    }

private:
    std::uint64_t seed = 0;
};
