#pragma once

// The ADAA runs eight samples per AVX2 vector, for CPUs that have it: the same
// per-lane IEEE operations as the SSE groups (AdaaRuns.h) and the scalar step,
// so the results are bit-identical; only the lane count differs. Compiled in its
// own file with -mavx2 (and without FMA, which would change results) and called
// only after a run-time check, so the library still runs on any x86-64 CPU. The
// file includes no other header of ours or of the framework: nothing inline that
// other files share is compiled there with AVX2 instructions.
//
// Each function steps the first n - n mod 8 samples of x in place, starting from
// the previous input `prevInput` (and, for Medium, its F in `prevIntegral`),
// leaves those at the last sample stepped and returns how many it stepped.
namespace brazier::shaper::wide
{
    int runRare (float* x, int n, float& prevInput) noexcept;
    int runMedium (float* x, int n, float& prevInput, float& prevIntegral) noexcept;
    int runWell (float* x, int n, float& prevInput) noexcept;
}
