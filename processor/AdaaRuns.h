#pragma once

#include "PreampStage.h"
#include "ShaperFunctions.h"

// A shaper's ADAA step (ShaperFunctions.h) over a run of samples, in place:
// x[i] becomes the step from x[i - 1] (the memory's previous input for i = 0) to
// x[i], and the memory moves on to {x[n - 1], F(x[n - 1])}.
//
// A step needs only its own input and the one before it, so the run computes
// four consecutive samples per SSE vector, with the very IEEE operations of the
// scalar step and its branches as per-lane selects; branches that samples seldom
// take (Rare's logarithmic and plain quotients, every shaper's midpoint) are
// evaluated only for groups where some lane takes them. The scalar step is the
// tail for the last n mod 4 samples. The results equal the scalar step's bit for
// bit (checked by the kernel tests).
// Thread: any; allocation-free.
namespace brazier::shaper
{
    template <typename Shaper>
    void adaaRun (float* x, int n, PreampStage::AdaaMemory& m) noexcept;

    template <> void adaaRun<Rare> (float* x, int n, PreampStage::AdaaMemory& m) noexcept;
    template <> void adaaRun<Medium> (float* x, int n, PreampStage::AdaaMemory& m) noexcept;
    template <> void adaaRun<Well> (float* x, int n, PreampStage::AdaaMemory& m) noexcept;
}
