#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Generated test signals. Every signal is a pure function of its shape, channel
// count, rate, length and seed, so a render can be repeated exactly.
//
// Levels: a sine's, an impulse's and a constant (dc) signal's level is its peak; noise and pink noise are
// scaled to the exact RMS level over the whole signal; pluck's level is its peak.
struct SignalShape
{
    enum class Kind { sine, noise, pink, impulse, dc, silence, pluck };

    Kind kind = Kind::silence;
    double frequency = 0.0;  // sine only
    double levelDb = 0.0;    // dBFS, see above

    // The default length in seconds when none is given: pluck's strums need longer.
    double defaultSeconds() const noexcept { return kind == Kind::pluck ? 4.0 : 2.0; }
};

// Parses "sine:FREQ[:DBFS]", "noise[:DBFS]", "pink[:DBFS]", "impulse[:DBFS]",
// "dc[:DBFS]", "silence" or "pluck[:DBFS]" (levels up to +120 dBFS). Throws std::invalid_argument with a message.
SignalShape parseSignalShape (const std::string& text);

// One vector per channel, each `frames` long. Noise channels are independent;
// pluck pans its strings a little so the two channels differ; the other signals
// are the same on every channel.
std::vector<std::vector<float>> generateSignal (const SignalShape& shape, int channels, double sampleRate,
                                                std::size_t frames, std::uint64_t seed);
