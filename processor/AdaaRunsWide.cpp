#include "AdaaRunsWide.h"
#include "LogPolynomial.h"

#include <immintrin.h>

#include <cstdint>

// The AVX2 form of the groups in AdaaRuns.h: keep the two in step.
namespace brazier::shaper::wide
{
    namespace
    {
        constexpr float adaaThreshold = 1.0e-5f;   // ShaperFunctions.h's

        struct V
        {
            __m256 v;
            static V fill (float x) noexcept { return { _mm256_set1_ps (x) }; }
        };
        struct M
        {
            __m256 v;
        };

        inline V fill (float x) noexcept { return V::fill (x); }
        inline V load (const float* p) noexcept { return { _mm256_loadu_ps (p) }; }
        inline void store (float* p, V a) noexcept { _mm256_storeu_ps (p, a.v); }
        inline float last (V a) noexcept
        {
            return _mm_cvtss_f32 (_mm_shuffle_ps (_mm256_extractf128_ps (a.v, 1), _mm256_extractf128_ps (a.v, 1),
                                                  _MM_SHUFFLE (3, 3, 3, 3)));
        }

        inline V operator+ (V a, V b) noexcept { return { _mm256_add_ps (a.v, b.v) }; }
        inline V operator- (V a, V b) noexcept { return { _mm256_sub_ps (a.v, b.v) }; }
        inline V operator* (V a, V b) noexcept { return { _mm256_mul_ps (a.v, b.v) }; }
        inline V operator/ (V a, V b) noexcept { return { _mm256_div_ps (a.v, b.v) }; }
        inline V sqrt (V a) noexcept { return { _mm256_sqrt_ps (a.v) }; }
        inline __m256 signBit() noexcept { return _mm256_castsi256_ps (_mm256_set1_epi32 (INT32_MIN)); }
        inline V abs (V a) noexcept { return { _mm256_andnot_ps (signBit(), a.v) }; }
        inline V operator- (V a) noexcept { return { _mm256_xor_ps (a.v, signBit()) }; }
        // std::min (a, b) and std::max (a, b): see Simd.h.
        inline V minOf (V a, V b) noexcept { return { _mm256_min_ps (b.v, a.v) }; }
        inline V maxOf (V a, V b) noexcept { return { _mm256_max_ps (b.v, a.v) }; }

        inline M operator< (V a, V b) noexcept { return { _mm256_cmp_ps (a.v, b.v, _CMP_LT_OQ) }; }
        inline M operator> (V a, V b) noexcept { return { _mm256_cmp_ps (a.v, b.v, _CMP_GT_OQ) }; }
        inline M operator<= (V a, V b) noexcept { return { _mm256_cmp_ps (a.v, b.v, _CMP_LE_OQ) }; }
        inline M operator>= (V a, V b) noexcept { return { _mm256_cmp_ps (a.v, b.v, _CMP_GE_OQ) }; }
        inline M operator|| (M a, M b) noexcept { return { _mm256_or_ps (a.v, b.v) }; }
        inline M operator&& (M a, M b) noexcept { return { _mm256_and_ps (a.v, b.v) }; }
        inline M operator! (M a) noexcept { return { _mm256_xor_ps (a.v, _mm256_castsi256_ps (_mm256_set1_epi32 (-1))) }; }
        inline M differs (M a, M b) noexcept { return { _mm256_xor_ps (a.v, b.v) }; }
        inline bool any (M a) noexcept { return _mm256_movemask_ps (a.v) != 0; }
        inline bool all (M a) noexcept { return _mm256_movemask_ps (a.v) == 0xff; }
        inline V select (M m, V a, V b) noexcept { return { _mm256_blendv_ps (b.v, a.v, m.v) }; }

        // [p7, x0, ..., x6]: each lane's predecessor in time.
        inline V previousSamples (V x, V previous) noexcept
        {
            const __m256i rotate = _mm256_setr_epi32 (7, 0, 1, 2, 3, 4, 5, 6);
            return { _mm256_blend_ps (_mm256_permutevar8x32_ps (x.v, rotate),
                                      _mm256_permutevar8x32_ps (previous.v, rotate), 0x01) };
        }

        inline V logOfNormal (V u) noexcept
        {
            const __m256i bits = _mm256_castps_si256 (u.v);
            __m256i e = _mm256_sub_epi32 (_mm256_and_si256 (_mm256_srli_epi32 (bits, 23), _mm256_set1_epi32 (0xff)),
                                          _mm256_set1_epi32 (127));
            V m { _mm256_castsi256_ps (_mm256_or_si256 (_mm256_and_si256 (bits, _mm256_set1_epi32 (0x007fffff)),
                                                        _mm256_set1_epi32 (0x3f800000))) };
            const M high = m > fill (1.41421356f);
            m = select (high, m * fill (0.5f), m);
            e = _mm256_sub_epi32 (e, _mm256_castps_si256 (high.v));
            return logOfMantissa (m - fill (1.0f), V { _mm256_cvtepi32_ps (e) });
        }

        inline V log1pFrom (V z, V u, V inverseU) noexcept
        {
            return logOfNormal (u) + (z - (u - fill (1.0f))) * inverseU;
        }

        template <typename Group>
        int runGroups (float* x, int n, float& prevInput, Group&& group) noexcept
        {
            const int count = n - n % 8;
            if (count == 0)
                return 0;
            V previous = fill (prevInput);
            for (int i = 0; i < count; i += 8)
            {
                const V in = load (x + i);
                store (x + i, group (in, previousSamples (in, previous)));
                previous = in;
            }
            prevInput = last (previous);
            return count;
        }
    }

    int runRare (float* x, int n, float& prevInput) noexcept
    {
        const V one = fill (1.0f), zero = fill (0.0f);
        const V p0 = abs (fill (prevInput));
        V previousInverse = one / (one + p0);
        V previousIntegral = zero;
        bool previousIntegralKnown = false;

        return runGroups (x, n, prevInput, [&] (V in, V p)
        {
            const V a = abs (in);
            const V u = one + a;
            const V inverse = one / u;
            const V inverseP = previousSamples (inverse, previousInverse);
            previousInverse = inverse;

            const M midpoint = abs (in - p) < fill (adaaThreshold);
            const V b = abs (p);
            const V r = (a - b) * inverseP;
            const M positive = in >= zero;
            const M plain = differs (positive, p >= zero) || abs (r) >= fill (0.5f);
            const M series = abs (r) < fill (0.0625f);

            const V r2 = r * r;
            const V r4 = r2 * r2;
            const V low = (one - fill (0.5f) * r) + r2 * (fill (1.0f / 3) - fill (0.25f) * r);
            const V high = (fill (0.2f) - fill (1.0f / 6) * r) + r2 * (fill (1.0f / 7) - fill (0.125f) * r);
            V logRatio = low + r4 * high;
            if (! all (series || plain || midpoint))
            {
                const V ur = one + r;
                logRatio = select (series, logRatio, log1pFrom (r, ur, one / ur) / r);
            }
            const V y = one - logRatio * inverseP;
            V out = select (positive, y, -y);

            const bool plainUsed = any (plain && ! midpoint);
            if (plainUsed)
            {
                const V integral = a - log1pFrom (a, u, inverse);
                // F(p) of every lane at once when the previous group did not form it.
                const V integralP = previousIntegralKnown ? previousSamples (integral, previousIntegral)
                                                          : b - log1pFrom (b, one + b, inverseP);
                previousIntegral = integral;
                out = select (plain, (integral - integralP) / (in - p), out);
            }
            previousIntegralKnown = plainUsed;

            if (any (midpoint))
            {
                const V mid = (in + p) * fill (0.5f);
                out = select (midpoint, mid / (one + abs (mid)), out);
            }
            return out;
        });
    }

    int runMedium (float* x, int n, float& prevInput, float& prevIntegral) noexcept
    {
        const V one = fill (1.0f);
        V previousIntegral = fill (prevIntegral);
        const int count = runGroups (x, n, prevInput, [&] (V in, V p)
        {
            const V integral = sqrt (one + in * in) - one;
            const V integralP = previousSamples (integral, previousIntegral);
            previousIntegral = integral;

            V out = (in + p) / ((integral + one) + (integralP + one));
            const M midpoint = abs (in - p) < fill (adaaThreshold);
            if (any (midpoint))
            {
                const V mid = (in + p) * fill (0.5f);
                out = select (midpoint, mid / sqrt (one + mid * mid), out);
            }
            return out;
        });
        if (count > 0)
            prevIntegral = last (previousIntegral);
        return count;
    }

    int runWell (float* x, int n, float& prevInput) noexcept
    {
        const V one = fill (1.0f), minusOne = fill (-1.0f), zero = fill (0.0f);
        return runGroups (x, n, prevInput, [&] (V in, V p)
        {
            const V cx = minOf (one, maxOf (minusOne, in));
            const V cp = minOf (one, maxOf (minusOne, p));
            const V ex = maxOf (abs (in) - one, zero);
            const V ep = maxOf (abs (p) - one, zero);
            const V cubic = (cx - cp) * ((cx + cp) * (fill (0.5f) - (cx * cx + cp * cp) / fill (12.0f)));
            V out = (cubic + fill (2.0f / 3.0f) * (ex - ep)) / (in - p);

            const M midpoint = abs (in - p) < fill (adaaThreshold);
            if (any (midpoint))
            {
                const V mid = (in + p) * fill (0.5f);
                const V wall = select (mid > zero, fill (2.0f / 3.0f), fill (-2.0f / 3.0f));
                const V cubicPart = mid - mid * mid * mid / fill (3.0f);
                out = select (midpoint, select (abs (mid) <= one, cubicPart, wall), out);
            }
            return out;
        });
    }
}
