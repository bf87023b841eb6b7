#include "AdaaRuns.h"

namespace brazier::shaper
{
    template <typename Shaper>
    void adaaRun (float* x, int n, PreampStage::AdaaMemory& m) noexcept
    {
        int i = 0;
        if (n >= 4)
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
