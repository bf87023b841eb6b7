#include "AdaaRuns.h"
#include "Simd.h"

namespace brazier::shaper
{
    namespace
    {
        using simd::Mask;
        using simd::Vec4;
        using simd::previousSamples;
        using simd::select;

        Vec4 fill (float x) noexcept { return Vec4::fill (x); }

        // logOfNormal per lane, the same operations in the same order.
        forcedinline Vec4 logOfNormal (Vec4 u) noexcept
        {
            const __m128i bits = _mm_castps_si128 (u.v);
            __m128i e = _mm_sub_epi32 (_mm_and_si128 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (0xff)), _mm_set1_epi32 (127));
            Vec4 m { _mm_castsi128_ps (_mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (0x007fffff)),
                                                      _mm_set1_epi32 (0x3f800000))) };
            const Mask high = m > fill (1.41421356f);
            m = select (high, m * fill (0.5f), m);
            e = _mm_sub_epi32 (e, _mm_castps_si128 (high.v));   // a set lane is -1: e + 1
            const Vec4 x = m - fill (1.0f);
            const Vec4 z = x * x;
            Vec4 y = ((((((((fill (7.0376836292e-2f) * x - fill (1.1514610310e-1f)) * x + fill (1.1676998740e-1f)) * x
                          - fill (1.2420140846e-1f)) * x + fill (1.4249322787e-1f)) * x - fill (1.6668057665e-1f)) * x
                          + fill (2.0000714765e-1f)) * x - fill (2.4999993993e-1f)) * x + fill (3.3333331174e-1f)) * x * z;
            const Vec4 fe { _mm_cvtepi32_ps (e) };
            y = y + fill (-2.12194440e-4f) * fe;
            y = y + fill (-0.5f) * z;
            return (x + y) + fill (0.693359375f) * fe;
        }

        forcedinline Vec4 log1pFrom (Vec4 z, Vec4 u, Vec4 inverseU) noexcept
        {
            return logOfNormal (u) + (z - (u - fill (1.0f))) * inverseU;
        }

        // The run's frame: groups of four while they last, then the scalar tail.
        // `group` maps four inputs and their predecessors to four outputs and
        // carries whatever else it shares between neighbours.
        template <typename Group, typename Tail>
        void runGroups (float* x, int n, PreampStage::AdaaMemory& m, Group&& group, Tail&& tail) noexcept
        {
            int i = 0;
            if (n >= 4)
            {
                Vec4 previous = fill (m.prevInput);
                for (; i + 4 <= n; i += 4)
                {
                    const Vec4 in = Vec4::load (x + i);
                    group (in, previousSamples (in, previous)).store (x + i);
                    previous = in;
                }
                m.prevInput = previous.lane3();
            }
            tail (x + i, n - i);
        }
    }

    template <>
    void adaaRun<Rare> (float* x, int n, PreampStage::AdaaMemory& m) noexcept
    {
        // 1 / (1 + |x|) once per sample: it is the next sample's 1 / (1 + |p|).
        // F(x) only in groups that take the plain quotient (at zero crossings and
        // large steps), once per sample there; the previous group's last F(x) is
        // carried when that group computed it, else formed for its last sample.
        Vec4 previousInverse = fill (Rare::cacheFor (m.prevInput).inverse);
        Vec4 previousIntegral = fill (0.0f);
        bool previousIntegralKnown = false;
        const Vec4 one = fill (1.0f), zero = fill (0.0f);

        runGroups (x, n, m, [&] (Vec4 in, Vec4 p)
        {
            const Vec4 a = simd::abs (in);
            const Vec4 u = one + a;
            const Vec4 inverse = one / u;
            const Vec4 inverseP = previousSamples (inverse, previousInverse);
            previousInverse = inverse;

            const Mask midpoint = simd::abs (in - p) < fill (adaaThreshold);
            const Vec4 r = (a - simd::abs (p)) * inverseP;
            const Mask positive = in >= zero;
            const Mask plain = simd::differs (positive, p >= zero) || simd::abs (r) >= fill (0.5f);
            const Mask series = simd::abs (r) < fill (0.0625f);

            const Vec4 r2 = r * r;
            const Vec4 r4 = r2 * r2;
            const Vec4 low = (one - fill (0.5f) * r) + r2 * (fill (1.0f / 3) - fill (0.25f) * r);
            const Vec4 high = (fill (0.2f) - fill (1.0f / 6) * r) + r2 * (fill (1.0f / 7) - fill (0.125f) * r);
            Vec4 logRatio = low + r4 * high;
            if (! (series || plain || midpoint).all())
            {
                const Vec4 ur = one + r;
                logRatio = select (series, logRatio, log1pFrom (r, ur, one / ur) / r);
            }
            const Vec4 y = one - logRatio * inverseP;
            Vec4 out = select (positive, y, -y);

            const bool plainUsed = (plain && ! midpoint).any();
            if (plainUsed)
            {
                const Vec4 integral = a - log1pFrom (a, u, inverse);
                if (! previousIntegralKnown)
                    previousIntegral = fill (Rare::F (p.lane0()));
                const Vec4 integralP = previousSamples (integral, previousIntegral);
                previousIntegral = integral;
                out = select (plain, (integral - integralP) / (in - p), out);
            }
            previousIntegralKnown = plainUsed;
            if (midpoint.any())
            {
                const Vec4 mid = (in + p) * fill (0.5f);
                out = select (midpoint, mid / (one + simd::abs (mid)), out);
            }
            return out;
        },
        [&] (float* rest, int count)
        {
            Stepper<Rare> stepper;
            stepper.start (m.prevInput);
            for (int i = 0; i < count; ++i)
                rest[i] = stepper.step (m, rest[i]);
        });
        finishRareBlock (m);
    }

    template <>
    void adaaRun<Medium> (float* x, int n, PreampStage::AdaaMemory& m) noexcept
    {
        Vec4 previousIntegral = fill (m.prevIntegral);
        const Vec4 one = fill (1.0f);

        runGroups (x, n, m, [&] (Vec4 in, Vec4 p)
        {
            const Vec4 integral = simd::sqrt (one + in * in) - one;
            const Vec4 integralP = previousSamples (integral, previousIntegral);
            previousIntegral = integral;

            Vec4 out = (in + p) / ((integral + one) + (integralP + one));
            const Mask midpoint = simd::abs (in - p) < fill (adaaThreshold);
            if (midpoint.any())
            {
                const Vec4 mid = (in + p) * fill (0.5f);
                out = select (midpoint, mid / simd::sqrt (one + mid * mid), out);
            }
            return out;
        },
        [&] (float* rest, int count)
        {
            if (n >= 4)
                m.prevIntegral = previousIntegral.lane3();
            for (int i = 0; i < count; ++i)
                rest[i] = adaaStep<Medium> (m, rest[i]);
        });
    }

    template <>
    void adaaRun<Well> (float* x, int n, PreampStage::AdaaMemory& m) noexcept
    {
        const Vec4 one = fill (1.0f), minusOne = fill (-1.0f), zero = fill (0.0f);

        runGroups (x, n, m, [&] (Vec4 in, Vec4 p)
        {
            const Vec4 cx = simd::minOf (one, simd::maxOf (minusOne, in));
            const Vec4 cp = simd::minOf (one, simd::maxOf (minusOne, p));
            const Vec4 ex = simd::maxOf (simd::abs (in) - one, zero);
            const Vec4 ep = simd::maxOf (simd::abs (p) - one, zero);
            const Vec4 cubic = (cx - cp) * ((cx + cp) * (fill (0.5f) - (cx * cx + cp * cp) / fill (12.0f)));
            Vec4 out = (cubic + fill (2.0f / 3.0f) * (ex - ep)) / (in - p);

            const Mask midpoint = simd::abs (in - p) < fill (adaaThreshold);
            if (midpoint.any())
            {
                const Vec4 mid = (in + p) * fill (0.5f);
                const Vec4 wall = select (mid > zero, fill (2.0f / 3.0f), fill (-2.0f / 3.0f));
                const Vec4 cubicPart = mid - mid * mid * mid / fill (3.0f);
                out = select (midpoint, select (simd::abs (mid) <= one, cubicPart, wall), out);
            }
            return out;
        },
        [&] (float* rest, int count)
        {
            for (int i = 0; i < count; ++i)
                rest[i] = adaaStep<Well> (m, rest[i]);
        });
        // F is needed only for the memory: the quotient does not read it.
        m.prevIntegral = Well::F (m.prevInput);
    }
}
