#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// The three circuits' static shapers f, their antiderivatives F (F(0) = 0) and the
// first-order antiderivative anti-aliasing (ADAA) step built on them, for the
// stage's kernels.
//
// The ADAA step is y = (F(x) - F(p)) / (x - p), the mean of f over [p, x], with the
// shaper at the midpoint when |x - p| < 1e-5. Formed naively in single precision
// that quotient loses its digits when |x| is large and the step small (F grows like
// |x| while the step does not): at full Drive Well's first shaper sees inputs near
// 200, where the naive float quotient is off by more than half full scale. Each
// shaper therefore forms the quotient from an algebraically equivalent expression
// whose rounding error stays a few ulps of the result:
//  - Rare:   same sign, a = |x|, b = |p|, d = a - b:  y = sgn (1 - log1p (r) / d) with
//            r = d / (1 + b); log1p (r) / r comes from its series when |r| is small;
//            opposite signs or |r| >= 1/2: the plain quotient, whose step is then large
//            enough for it to be accurate. Rare's log1p is an inline one (within 1.3
//            ulps), and F is evaluated only where that plain quotient needs it.
//  - Medium: y = (x + p) / (sqrt (1 + x^2) + sqrt (1 + p^2)).
//  - Well:   the cubic part and the linear part beyond the knees apart, each as a
//            difference that factors exactly (see Well::quotient).
namespace brazier::shaper
{
    constexpr float adaaThreshold = 1.0e-5f;

    // log (u) for a normal u > 0 within one ulp, inline and without division:
    // u = 2^e (1 + x) with 1 + x in [sqrt(1/2), sqrt(2)), log (1 + x) from the
    // Cephes single-precision polynomial, ln 2 split so e ln 2 adds exactly.
    inline float logOfNormal (float u) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &u, sizeof bits);
        int e = (int) ((bits >> 23) & 0xffu) - 127;
        bits = (bits & 0x007fffffu) | 0x3f800000u;
        float m;
        std::memcpy (&m, &bits, sizeof m);
        if (m > 1.41421356f)
        {
            m *= 0.5f;
            ++e;
        }
        const float x = m - 1.0f;
        const float z = x * x;
        float y = ((((((((7.0376836292e-2f * x - 1.1514610310e-1f) * x + 1.1676998740e-1f) * x
                      - 1.2420140846e-1f) * x + 1.4249322787e-1f) * x - 1.6668057665e-1f) * x
                      + 2.0000714765e-1f) * x - 2.4999993993e-1f) * x + 3.3333331174e-1f) * x * z;
        const auto fe = (float) e;
        y += -2.12194440e-4f * fe;
        y += -0.5f * z;
        return (x + y) + 0.693359375f * fe;
    }

    // log1p (z) for z > -1/2 given u = 1 + z (rounded) and 1 / u: log (u) plus the
    // first-order correction for the rounding of u, within about 1.3 ulps.
    inline float log1pFrom (float z, float u, float inverseU) noexcept
    {
        return logOfNormal (u) + (z - (u - 1.0f)) * inverseU;
    }

    struct Rare
    {
        // 1 / (1 + |p|) of the previous input, carried from step to step.
        struct Cache
        {
            float inverse = 1.0f;
        };

        static Cache cacheFor (float p) noexcept { return { 1.0f / (1.0f + std::abs (p)) }; }

        static float f (float x) noexcept { return x / (1.0f + std::abs (x)); }

        static float F (float x) noexcept
        {
            const float a = std::abs (x);
            const float u = 1.0f + a;
            return a - log1pFrom (a, u, 1.0f / u);
        }

        // (F(x) - F(p)) / (x - p) for |x - p| >= the threshold, with `previous` the
        // cache of p. F is evaluated only on the plain-quotient path.
        static float quotient (float x, float p, const Cache& previous) noexcept
        {
            const float a = std::abs (x);
            const float b = std::abs (p);
            const float r = (a - b) * previous.inverse;

            // Opposite signs, or a step of half the scale 1 + b or more: the plain
            // quotient, whose rounding error is then a few ulps of the result.
            if ((x >= 0.0f) != (p >= 0.0f) || std::abs (r) >= 0.5f)
                return (F (x) - F (p)) / (x - p);

            float logRatio;   // log1p (r) / r
            if (std::abs (r) < 0.0625f)
            {
                // Alternating series to r^7 (the first omitted term is below 3e-11),
                // evaluated in Estrin's scheme: this sits on the sample-to-sample
                // critical path, where Horner's eight dependent steps would not.
                const float r2 = r * r;
                const float r4 = r2 * r2;
                const float low = (1.0f - 0.5f * r) + r2 * (1.0f / 3 - 0.25f * r);
                const float high = (0.2f - (1.0f / 6) * r) + r2 * (1.0f / 7 - 0.125f * r);
                logRatio = low + r4 * high;
            }
            else
            {
                const float u = 1.0f + r;
                logRatio = log1pFrom (r, u, 1.0f / u) / r;
            }
            const float y = 1.0f - logRatio * previous.inverse;
            return x >= 0.0f ? y : -y;
        }
    };

    struct Medium
    {
        static float f (float x) noexcept { return x / std::sqrt (1.0f + x * x); }
        static float F (float x) noexcept { return std::sqrt (1.0f + x * x) - 1.0f; }

        static float quotient (float x, float p, float fx, float fp) noexcept
        {
            // sqrt (1 + x^2) = F(x) + 1: no second square root needed.
            return (x + p) / ((fx + 1.0f) + (fp + 1.0f));
        }
    };

    struct Well
    {
        static float f (float x) noexcept
        {
            if (std::abs (x) <= 1.0f)
                return x - x * x * x / 3.0f;
            return x > 0.0f ? 2.0f / 3.0f : -2.0f / 3.0f;
        }

        static float F (float x) noexcept
        {
            const float a = std::abs (x);
            if (a <= 1.0f)
                return x * x / 2.0f - x * x * x * x / 12.0f;
            return (a - 1.0f) * (2.0f / 3.0f) + 5.0f / 12.0f;
        }

        // With c = clamp (x, -1, 1) and e = max (|x| - 1, 0), F(x) = G(c) + 2/3 e with
        // G(c) = c^2 / 2 - c^4 / 12, so for any two inputs
        //   F(x) - F(p) = (cx - cp) (cx + cp) (1/2 - (cx^2 + cp^2) / 12) + 2/3 (ex - ep),
        // where every difference is formed exactly or between nearby values, and
        // both terms over x - p are bounded: one quotient for every case, free of
        // cancellation and of branches.
        static float quotient (float x, float p, float, float) noexcept
        {
            const float cx = std::min (1.0f, std::max (-1.0f, x));
            const float cp = std::min (1.0f, std::max (-1.0f, p));
            const float ex = std::max (std::abs (x) - 1.0f, 0.0f);
            const float ep = std::max (std::abs (p) - 1.0f, 0.0f);
            const float cubic = (cx - cp) * ((cx + cp) * (0.5f - (cx * cx + cp * cp) / 12.0f));
            return (cubic + (2.0f / 3.0f) * (ex - ep)) / (x - p);
        }
    };

    // One ADAA step on the memory {prevInput, prevIntegral}: returns y and moves the
    // memory on to x. F(x) is evaluated on every sample, whichever branch is taken.
    template <typename Shaper, typename Memory>
    inline float adaaStep (Memory& m, float x) noexcept
    {
        const float fx = Shaper::F (x);
        const float dx = x - m.prevInput;
        const float y = std::abs (dx) < adaaThreshold ? Shaper::f ((x + m.prevInput) * 0.5f)
                                                      : Shaper::quotient (x, m.prevInput, fx, m.prevIntegral);
        m.prevInput = x;
        m.prevIntegral = fx;
        return y;
    }

    // The same step for Rare: the reciprocal 1 / (1 + |prevInput|) is carried in
    // `cache` (start it with Rare::cacheFor (m.prevInput)), and F is evaluated only
    // where the quotient needs it. Call finishRareBlock at the end of a run, which
    // stores F(prevInput), so the memory holds {x, F(x)} between blocks.
    template <typename Memory>
    inline float adaaStep (Memory& m, float x, Rare::Cache& cache) noexcept
    {
        const float p = m.prevInput;
        const float y = std::abs (x - p) < adaaThreshold ? Rare::f ((x + p) * 0.5f) : Rare::quotient (x, p, cache);
        m.prevInput = x;
        cache.inverse = 1.0f / (1.0f + std::abs (x));
        return y;
    }

    template <typename Memory>
    inline void finishRareBlock (Memory& m) noexcept
    {
        m.prevIntegral = Rare::F (m.prevInput);
    }

    // One shaper's ADAA step over a run of samples with whatever it carries between
    // them (Rare: the reciprocal it shares with the next step): start with the
    // memory's previous input, step each sample, finish at the end of the run.
    template <typename Shaper>
    struct Stepper
    {
        void start (float) noexcept {}
        template <typename Memory>
        float step (Memory& m, float x) noexcept { return adaaStep<Shaper> (m, x); }
        template <typename Memory>
        void finish (Memory&) noexcept {}
    };

    template <>
    struct Stepper<Rare>
    {
        Rare::Cache cache;
        void start (float prevInput) noexcept { cache = Rare::cacheFor (prevInput); }
        template <typename Memory>
        float step (Memory& m, float x) noexcept { return adaaStep (m, x, cache); }
        template <typename Memory>
        void finish (Memory& m) noexcept { finishRareBlock (m); }
    };
}
