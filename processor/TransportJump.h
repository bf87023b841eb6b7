#pragma once

#include <cstdint>

// Whether a block's host time means the transport jumped, so the stages must drop
// their state. Any time before the previous block's start is a jump backwards. The
// previous block with a time leads to `lastHostSample` + `lastBlockLength`; going
// forwards, the new time may sit anywhere within the new block's length either
// side of that (hosts split cycles at loop and automation points, so block lengths
// vary), or exactly where the last one was (a stopped transport repeats its
// position). The first block with a time (`lastHostSample` < 0) never jumps.
//
// Host times may lie anywhere up to the 64-bit limit: the check compares how far
// the transport moved (which fits, both times being non-negative by then) with the
// block lengths, and never forms a time beyond either of the two it was given.
inline bool isTransportJump (std::int64_t lastHostSample, int lastBlockLength,
                             std::int64_t hostSample, int blockLength) noexcept
{
    if (lastHostSample < 0 || hostSample == lastHostSample)
        return false;
    if (hostSample < lastHostSample)
        return true;

    const std::int64_t moved = hostSample - lastHostSample;
    const std::int64_t led = lastBlockLength;
    return moved < led - blockLength || moved > led + blockLength;
}
