#pragma once

#include <atomic>
#include <cmath>

// Small signal helpers shared by the face's animation tick and its painter.

// The three-sine signal behind every organic motion of the face: k picks an
// independent-looking phase, f scales time t (seconds). Single precision; the
// result lies in -1..1.
inline float wobble (float t, float k, float f) noexcept
{
    const float u = t * f;
    return 0.5f * std::sin (1.7f * k + 1.31f * u)
         + 0.3f * std::sin (2.93f * u + 0.61f * k)
         + 0.2f * std::sin (5.27f * u + 2.31f * k);
}

// Every float the processor publishes for the face is read through here: one
// relaxed load, and a value that is not finite reads as 0, so a bad block can
// never leave NaN or infinity in the face state (followers, glows, opacities).
inline float publishedValue (const std::atomic<float>& cell) noexcept
{
    const float v = cell.load (std::memory_order_relaxed);
    return std::isfinite (v) ? v : 0.0f;
}

// The floor of the face's level scale, in dB.
inline constexpr float silenceDb = -100.0f;

// A linear peak (read through publishedValue) in dB, never below the floor; a
// zero, negative or non-finite peak is the floor.
inline float peakLevelDb (float peak) noexcept
{
    if (! (peak > 0.0f) || ! std::isfinite (peak))
        return silenceDb;
    const float db = 20.0f * std::log10 (peak);
    return db > silenceDb ? db : silenceDb;
}
