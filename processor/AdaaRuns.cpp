#include "AdaaRuns.h"

#if BRAZIER_WIDE_VECTORS
 #include "AdaaRunsWide.h"
#endif

namespace brazier::shaper
{
    namespace
    {
       #if BRAZIER_WIDE_VECTORS
        // Checked once, in a file built for the baseline instruction set.
        const bool cpuHasAvx2 = __builtin_cpu_supports ("avx2");
        bool wideVectors = cpuHasAvx2;

        int wideRun (Rare, float* x, int n, PreampStage::AdaaMemory& m) noexcept
        {
            return wide::runRare (x, n, m.prevInput);
        }

        int wideRun (Medium, float* x, int n, PreampStage::AdaaMemory& m) noexcept
        {
            return wide::runMedium (x, n, m.prevInput, m.prevIntegral);
        }

        int wideRun (Well, float* x, int n, PreampStage::AdaaMemory& m) noexcept
        {
            const int count = wide::runWell (x, n, m.prevInput);
            m.prevIntegral = Well::F (m.prevInput);   // the memory's F, which Well's quotient does not read
            return count;
        }
       #else
        constexpr bool cpuHasAvx2 = false;
        bool wideVectors = false;

        template <typename Shaper>
        int wideRun (Shaper, float*, int, PreampStage::AdaaMemory&) noexcept
        {
            return 0;
        }
       #endif
    }

    bool useWideVectors (bool shouldUse) noexcept
    {
        const bool previous = wideVectors;
        wideVectors = shouldUse && cpuHasAvx2;
        return previous;
    }

    template <typename Shaper>
    void adaaRun (float* x, int n, PreampStage::AdaaMemory& m) noexcept
    {
        int i = wideVectors && n >= 8 ? wideRun (Shaper {}, x, n, m) : 0;
        if (n - i >= 4)
        {
            Groups<Shaper> groups (m);
            for (; i + 4 <= n; i += 4)
                groups.step (simd::Vec4::load (x + i)).store (x + i);
            groups.finish (m);
        }

        Stepper<Shaper> stepper;
        stepper.start (m.prevInput);
        for (; i < n; ++i)
            x[i] = stepper.step (m, x[i]);
        stepper.finish (m);
    }

    template void adaaRun<Rare> (float*, int, PreampStage::AdaaMemory&) noexcept;
    template void adaaRun<Medium> (float*, int, PreampStage::AdaaMemory&) noexcept;
    template void adaaRun<Well> (float*, int, PreampStage::AdaaMemory&) noexcept;
}
