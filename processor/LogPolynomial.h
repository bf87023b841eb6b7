#pragma once

// The polynomial half of brazier::shaper::logOfNormal (ShaperFunctions.h) on a
// vector of any width: log (1 + x) from the Cephes single-precision polynomial,
// plus e ln 2 with ln 2 split so it adds exactly, for x = m - 1 and fe the
// exponent as a float. The same operations in the same order as the scalar
// form, so every lane equals it bit for bit. V supplies V::fill and + - *.
//
// Header-only and free of includes: the AVX2 file instantiates it with a type of
// its own (internal linkage), so no AVX2 code is shared with other files.
namespace brazier::shaper
{
    template <typename V>
    inline V logOfMantissa (V x, V fe) noexcept
    {
        const V z = x * x;
        V y = ((((((((V::fill (7.0376836292e-2f) * x - V::fill (1.1514610310e-1f)) * x + V::fill (1.1676998740e-1f)) * x
                    - V::fill (1.2420140846e-1f)) * x + V::fill (1.4249322787e-1f)) * x - V::fill (1.6668057665e-1f)) * x
                    + V::fill (2.0000714765e-1f)) * x - V::fill (2.4999993993e-1f)) * x + V::fill (3.3333331174e-1f)) * x * z;
        y = y + V::fill (-2.12194440e-4f) * fe;
        y = y + V::fill (-0.5f) * z;
        return (x + y) + V::fill (0.693359375f) * fe;
    }
}
