#pragma once

// Four floats in one SSE register: the one vector type of the processor's
// kernels and oversampler. Baseline SSE2 only, so the binary runs on any x86-64
// CPU. Every operation is the IEEE single-precision operation its scalar
// counterpart performs (no FMA, no approximate reciprocals), so a lane computes
// exactly what the scalar code computes, bit for bit:
//  - `minOf (a, b)` and `maxOf (a, b)` are std::min (a, b) and std::max (a, b),
//    including which operand comes back for NaN and for -0 against +0;
//  - `select (mask, a, b)` is `mask ? a : b` per lane, the form of a branch.
// Build these files with -ffp-contract=off and without -ffast-math.
#if ! (defined (__SSE2__) || defined (_M_X64))
 #error "the processor's kernels need SSE2 (x86-64)"
#endif

#include <emmintrin.h>

#include <cstdint>

namespace brazier::simd
{
    struct Vec4
    {
        __m128 v;

        static Vec4 load (const float* p) noexcept { return { _mm_loadu_ps (p) }; }
        void store (float* p) const noexcept { _mm_storeu_ps (p, v); }
        static Vec4 fill (float x) noexcept { return { _mm_set1_ps (x) }; }
        static Vec4 lanes (float a, float b, float c, float d) noexcept { return { _mm_setr_ps (a, b, c, d) }; }

        float lane0() const noexcept { return _mm_cvtss_f32 (v); }
        float lane3() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 3, 3, 3))); }
    };

    // A lane mask: all bits set where a comparison holds.
    struct Mask
    {
        __m128 v;
        bool any() const noexcept { return _mm_movemask_ps (v) != 0; }
        bool all() const noexcept { return _mm_movemask_ps (v) == 0xf; }
    };

    inline Vec4 operator+ (Vec4 a, Vec4 b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    inline Vec4 operator- (Vec4 a, Vec4 b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    inline Vec4 operator* (Vec4 a, Vec4 b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
    inline Vec4 operator/ (Vec4 a, Vec4 b) noexcept { return { _mm_div_ps (a.v, b.v) }; }
    inline Vec4 sqrt (Vec4 a) noexcept { return { _mm_sqrt_ps (a.v) }; }

    inline __m128 signBit() noexcept { return _mm_castsi128_ps (_mm_set1_epi32 (INT32_MIN)); }
    inline Vec4 abs (Vec4 a) noexcept { return { _mm_andnot_ps (signBit(), a.v) }; }
    inline Vec4 operator- (Vec4 a) noexcept { return { _mm_xor_ps (a.v, signBit()) }; }

    // std::min (a, b) is (b < a) ? b : a, and MINPS returns its second operand
    // unless the first is smaller: so the operands swap.
    inline Vec4 minOf (Vec4 a, Vec4 b) noexcept { return { _mm_min_ps (b.v, a.v) }; }
    inline Vec4 maxOf (Vec4 a, Vec4 b) noexcept { return { _mm_max_ps (b.v, a.v) }; }

    inline Mask operator< (Vec4 a, Vec4 b) noexcept { return { _mm_cmplt_ps (a.v, b.v) }; }
    inline Mask operator> (Vec4 a, Vec4 b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }
    inline Mask operator<= (Vec4 a, Vec4 b) noexcept { return { _mm_cmple_ps (a.v, b.v) }; }
    inline Mask operator>= (Vec4 a, Vec4 b) noexcept { return { _mm_cmpge_ps (a.v, b.v) }; }
    inline Mask operator|| (Mask a, Mask b) noexcept { return { _mm_or_ps (a.v, b.v) }; }
    inline Mask operator&& (Mask a, Mask b) noexcept { return { _mm_and_ps (a.v, b.v) }; }
    inline Mask operator! (Mask a) noexcept { return { _mm_xor_ps (a.v, _mm_castsi128_ps (_mm_set1_epi32 (-1))) }; }
    inline Mask differs (Mask a, Mask b) noexcept { return { _mm_xor_ps (a.v, b.v) }; }

    inline Vec4 select (Mask m, Vec4 a, Vec4 b) noexcept
    {
        return { _mm_or_ps (_mm_and_ps (m.v, a.v), _mm_andnot_ps (m.v, b.v)) };
    }

    // [p3, x0, x1, x2]: each lane's predecessor in time when `x` holds four
    // consecutive samples and `previous` the four before them.
    inline Vec4 previousSamples (Vec4 x, Vec4 previous) noexcept
    {
        // [p3, p3, x0, x0] then [p3, x0, x1, x2].
        const __m128 t = _mm_shuffle_ps (previous.v, x.v, _MM_SHUFFLE (0, 0, 3, 3));
        return { _mm_shuffle_ps (t, x.v, _MM_SHUFFLE (2, 1, 2, 0)) };
    }
}
