#pragma once

#include <cstdint>

// A small seeded generator (SplitMix64) whose sequence is the same on every
// platform and standard library, so generated signals and block plans are
// reproducible from their seed alone.
class Random
{
public:
    explicit Random (std::uint64_t seed) noexcept : state (seed) {}

    std::uint64_t next() noexcept
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double uniform() noexcept { return (double) (next() >> 11) * (1.0 / 9007199254740992.0); }

    // Uniform in [-1, 1).
    double bipolar() noexcept { return 2.0 * uniform() - 1.0; }

    // Uniform integer in [low, high].
    int between (int low, int high) noexcept
    {
        const auto span = (std::uint64_t) ((std::int64_t) high - (std::int64_t) low + 1);
        return low + (int) (next() % span);
    }

    // An independent stream for one purpose (a channel, a note) of the same seed.
    static std::uint64_t derive (std::uint64_t seed, std::uint64_t stream) noexcept
    {
        Random r (seed ^ (stream * 0xd1b54a32d192ed03ull));
        return r.next();
    }

private:
    std::uint64_t state;
};
