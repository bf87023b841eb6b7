#pragma once

#include "LogPolynomial.h"
#include "PreampStage.h"
#include "ShaperFunctions.h"
#include "Simd.h"

// A shaper's ADAA step (ShaperFunctions.h) four consecutive samples at a time.
//
// A step needs only its own input and the one before it, so a group of four
// samples is one SSE vector, computed with the very IEEE operations of the
// scalar step and its branches as per-lane selects; branches that samples seldom
// take (Rare's logarithmic and plain quotients, every shaper's midpoint) are
// evaluated only for groups where some lane takes them. The results equal the
// scalar step's bit for bit (checked by the kernel tests).
//
// `Groups<Shaper>` steps groups: construct it from the memory, `step` each group
// of four inputs in time order, then `finish` moves the memory on to the last
// input; the scalar step (`Stepper`) carries on from there for a tail.
// `adaaRun` does that over a whole run in place: x[i] becomes the step from
// x[i - 1] (the memory's previous input for i = 0) to x[i].
// Thread: any; allocation-free.
namespace brazier::shaper
{
    namespace vector
    {
        using simd::Mask;
        using simd::Vec4;

        inline Vec4 fill (float x) noexcept { return Vec4::fill (x); }

        // logOfNormal per lane, the same operations in the same order.
        forcedinline Vec4 logOfNormal (Vec4 u) noexcept
        {
            const __m128i bits = _mm_castps_si128 (u.v);
            __m128i e = _mm_sub_epi32 (_mm_and_si128 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (0xff)), _mm_set1_epi32 (127));
            Vec4 m { _mm_castsi128_ps (_mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (0x007fffff)),
                                                      _mm_set1_epi32 (0x3f800000))) };
            const Mask high = m > fill (1.41421356f);
            m = simd::select (high, m * fill (0.5f), m);
            e = _mm_sub_epi32 (e, _mm_castps_si128 (high.v));   // a set lane is -1: e + 1
            return logOfMantissa (m - fill (1.0f), Vec4 { _mm_cvtepi32_ps (e) });
        }

        forcedinline Vec4 log1pFrom (Vec4 z, Vec4 u, Vec4 inverseU) noexcept
        {
            return logOfNormal (u) + (z - (u - fill (1.0f))) * inverseU;
        }
    }

    template <typename Shaper>
    class Groups;

    template <>
    class Groups<Rare>
    {
    public:
        // 1 / (1 + |x|) once per sample: it is the next sample's 1 / (1 + |p|).
        // F(x) only in groups that take the plain quotient (at zero crossings and
        // large steps), once per sample there; the previous group's last F(x) is
        // carried when that group computed it, else formed for its last sample.
        explicit Groups (const PreampStage::AdaaMemory& m) noexcept
            : previous (vector::fill (m.prevInput)), previousInverse (vector::fill (Rare::cacheFor (m.prevInput).inverse)) {}

        forcedinline simd::Vec4 step (simd::Vec4 in) noexcept
        {
            using namespace vector;
            const Vec4 one = fill (1.0f), zero = fill (0.0f);
            const Vec4 p = simd::previousSamples (in, previous);
            previous = in;

            const Vec4 a = simd::abs (in);
            const Vec4 u = one + a;
            const Vec4 inverse = one / u;
            const Vec4 inverseP = simd::previousSamples (inverse, previousInverse);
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
                logRatio = simd::select (series, logRatio, log1pFrom (r, ur, one / ur) / r);
            }
            const Vec4 y = one - logRatio * inverseP;
            Vec4 out = simd::select (positive, y, -y);

            const bool plainUsed = (plain && ! midpoint).any();
            if (plainUsed)
            {
                const Vec4 integral = a - log1pFrom (a, u, inverse);
                if (! previousIntegralKnown)
                    previousIntegral = fill (Rare::F (p.lane0()));
                const Vec4 integralP = simd::previousSamples (integral, previousIntegral);
                previousIntegral = integral;
                out = simd::select (plain, (integral - integralP) / (in - p), out);
            }
            previousIntegralKnown = plainUsed;

            if (midpoint.any())
            {
                const Vec4 mid = (in + p) * fill (0.5f);
                out = simd::select (midpoint, mid / (one + simd::abs (mid)), out);
            }
            return out;
        }

        // The memory as the scalar step leaves it: {last input, F(last input)}.
        void finish (PreampStage::AdaaMemory& m) const noexcept
        {
            m.prevInput = previous.lane3();
            finishRareBlock (m);
        }

    private:
        simd::Vec4 previous, previousInverse, previousIntegral = vector::fill (0.0f);
        bool previousIntegralKnown = false;
    };

    template <>
    class Groups<Medium>
    {
    public:
        explicit Groups (const PreampStage::AdaaMemory& m) noexcept
            : previous (vector::fill (m.prevInput)), previousIntegral (vector::fill (m.prevIntegral)) {}

        forcedinline simd::Vec4 step (simd::Vec4 in) noexcept
        {
            using namespace vector;
            const Vec4 one = fill (1.0f);
            const Vec4 p = simd::previousSamples (in, previous);
            previous = in;

            const Vec4 integral = simd::sqrt (one + in * in) - one;
            const Vec4 integralP = simd::previousSamples (integral, previousIntegral);
            previousIntegral = integral;

            Vec4 out = (in + p) / ((integral + one) + (integralP + one));
            const Mask midpoint = simd::abs (in - p) < fill (adaaThreshold);
            if (midpoint.any())
            {
                const Vec4 mid = (in + p) * fill (0.5f);
                out = simd::select (midpoint, mid / simd::sqrt (one + mid * mid), out);
            }
            return out;
        }

        void finish (PreampStage::AdaaMemory& m) const noexcept
        {
            m.prevInput = previous.lane3();
            m.prevIntegral = previousIntegral.lane3();
        }

    private:
        simd::Vec4 previous, previousIntegral;
    };

    template <>
    class Groups<Well>
    {
    public:
        explicit Groups (const PreampStage::AdaaMemory& m) noexcept : previous (vector::fill (m.prevInput)) {}

        forcedinline simd::Vec4 step (simd::Vec4 in) noexcept
        {
            using namespace vector;
            const Vec4 one = fill (1.0f), minusOne = fill (-1.0f), zero = fill (0.0f);
            const Vec4 p = simd::previousSamples (in, previous);
            previous = in;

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
                const Vec4 wall = simd::select (mid > zero, fill (2.0f / 3.0f), fill (-2.0f / 3.0f));
                const Vec4 cubicPart = mid - mid * mid * mid / fill (3.0f);
                out = simd::select (midpoint, simd::select (simd::abs (mid) <= one, cubicPart, wall), out);
            }
            return out;
        }

        // F is needed only for the memory: the quotient does not read it.
        void finish (PreampStage::AdaaMemory& m) const noexcept
        {
            m.prevInput = previous.lane3();
            m.prevIntegral = Well::F (m.prevInput);
        }

    private:
        simd::Vec4 previous;
    };

    template <typename Shaper>
    void adaaRun (float* x, int n, PreampStage::AdaaMemory& m) noexcept;

    // Whether adaaRun steps eight samples per AVX2 vector (AdaaRunsWide.h) before
    // its four-sample groups: on by default where the build has that path and the
    // CPU supports it. Returns the previous setting; the tests run both widths.
    bool useWideVectors (bool shouldUse) noexcept;

    extern template void adaaRun<Rare> (float*, int, PreampStage::AdaaMemory&) noexcept;
    extern template void adaaRun<Medium> (float*, int, PreampStage::AdaaMemory&) noexcept;
    extern template void adaaRun<Well> (float*, int, PreampStage::AdaaMemory&) noexcept;
}
