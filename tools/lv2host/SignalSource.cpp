#include "SignalSource.h"

#include "NumberText.h"
#include "Random.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    double gainFromDb (double db) { return std::pow (10.0, db / 20.0); }

    std::vector<std::string> splitColons (const std::string& text)
    {
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (;;)
        {
            const auto colon = text.find (':', start);
            parts.push_back (text.substr (start, colon - start));
            if (colon == std::string::npos)
                return parts;
            start = colon + 1;
        }
    }

    double parseLevel (const std::vector<std::string>& parts, std::size_t index, double fallback)
    {
        if (parts.size() <= index)
            return fallback;
        const auto value = parseDouble (parts[index]);
        // Up to +120 dBFS: absurd levels are part of what a plug-in must survive.
        if (! value || ! std::isfinite (*value) || *value > 120.0)
            throw std::invalid_argument ("bad level in dBFS: '" + parts[index] + "'");
        return *value;
    }

    // Scales every channel by one factor so the RMS over all channels is `rms`.
    void normaliseRms (std::vector<std::vector<float>>& channels, double rms)
    {
        double sum = 0.0;
        std::size_t count = 0;
        for (const auto& c : channels)
        {
            for (float x : c)
                sum += (double) x * x;
            count += c.size();
        }
        if (count == 0 || sum <= 0.0)
            return;
        const double scale = rms / std::sqrt (sum / (double) count);
        for (auto& c : channels)
            for (auto& x : c)
                x = (float) (x * scale);
    }

    void normalisePeak (std::vector<std::vector<float>>& channels, double peak)
    {
        float largest = 0.0f;
        for (const auto& c : channels)
            for (float x : c)
                largest = std::max (largest, std::abs (x));
        if (largest <= 0.0f)
            return;
        const double scale = peak / largest;
        for (auto& c : channels)
            for (auto& x : c)
                x = (float) (x * scale);
    }

    void whiteNoise (std::vector<float>& out, std::uint64_t seed)
    {
        Random random (seed);
        for (auto& x : out)
            x = (float) random.bipolar();
    }

    // Paul Kellet's refined pink filter (within 0.05 dB of -3 dB/octave above 9 Hz at 44.1 kHz).
    void pinkNoise (std::vector<float>& out, std::uint64_t seed)
    {
        Random random (seed);
        double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
        for (auto& x : out)
        {
            const double white = random.bipolar();
            b0 = 0.99886 * b0 + white * 0.0555179;
            b1 = 0.99332 * b1 + white * 0.0750759;
            b2 = 0.96900 * b2 + white * 0.1538520;
            b3 = 0.86650 * b3 + white * 0.3104856;
            b4 = 0.55000 * b4 + white * 0.5329522;
            b5 = -0.7616 * b5 - white * 0.0168980;
            x = (float) (b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362);
            b6 = white * 0.115926;
        }
    }

    // One Karplus-Strong string: a filtered noise burst circulating in a delay line
    // of one period, averaged (a gentle low-pass) and damped on every pass.
    void addString (std::vector<double>& out, double sampleRate, std::size_t onset,
                    double frequency, double decaySeconds, std::uint64_t seed)
    {
        if (onset >= out.size())
            return;

        const double period = sampleRate / frequency;
        const auto length = (std::size_t) period;
        const double fraction = period - (double) length;
        if (length < 2)
            return;

        // Loss per pass so the string falls 60 dB in decaySeconds.
        const double loss = std::pow (10.0, -3.0 / (decaySeconds * frequency));

        std::vector<double> line (length + 2, 0.0);
        Random random (seed);
        double smoothed = 0.0;
        for (std::size_t i = 0; i < length; ++i)
        {
            smoothed += 0.5 * (random.bipolar() - smoothed);
            line[i] = smoothed;
        }
        double mean = 0.0;
        for (std::size_t i = 0; i < length; ++i)
            mean += line[i];
        mean /= (double) length;
        for (std::size_t i = 0; i < length; ++i)
            line[i] -= mean;

        // Circular buffer of length + 1 samples read with linear interpolation
        // between the delays `length` and `length + 1` for the fractional period.
        const std::size_t size = line.size();
        std::size_t write = length;
        double previous = 0.0;
        for (std::size_t n = onset; n < out.size(); ++n)
        {
            const double a = line[(write + size - length) % size];
            const double b = line[(write + size - length - 1) % size];
            const double delayed = (1.0 - fraction) * a + fraction * b;
            const double y = loss * 0.5 * (delayed + previous);
            previous = delayed;
            line[write] = y;
            write = (write + 1) % size;
            out[n] += delayed;
        }
    }

    void pluck (std::vector<std::vector<float>>& channels, double sampleRate, std::uint64_t seed)
    {
        // Three strummed chords (G, C, D on a guitar), strings 18 ms apart.
        struct Chord { double start; std::vector<double> notes; };
        const Chord chords[] = {
            { 0.0, { 98.00, 123.47, 146.83, 196.00, 246.94, 392.00 } },
            { 1.2, { 130.81, 164.81, 196.00, 261.63, 329.63 } },
            { 2.4, { 146.83, 220.00, 293.66, 369.99 } },
        };

        const std::size_t frames = channels.empty() ? 0 : channels[0].size();
        const bool stereo = channels.size() > 1;
        std::vector<double> left (frames, 0.0), right (frames, 0.0), single (frames, 0.0);
        std::uint64_t stream = 0;

        for (const auto& chord : chords)
        {
            for (std::size_t s = 0; s < chord.notes.size(); ++s)
            {
                std::fill (single.begin(), single.end(), 0.0);
                const auto onset = (std::size_t) std::llround ((chord.start + 0.018 * (double) s) * sampleRate);
                addString (single, sampleRate, onset, chord.notes[s], 1.8, Random::derive (seed, ++stream));

                // Pan the strings from left to right across the chord (constant power).
                const double position = chord.notes.size() > 1 ? (double) s / (double) (chord.notes.size() - 1) : 0.5;
                const double angle = (0.3 + 0.4 * position) * pi * 0.5;
                const double gainLeft = stereo ? std::cos (angle) : 1.0;
                const double gainRight = stereo ? std::sin (angle) : 1.0;
                for (std::size_t n = 0; n < frames; ++n)
                {
                    left[n] += gainLeft * single[n];
                    right[n] += gainRight * single[n];
                }
            }
        }

        for (std::size_t c = 0; c < channels.size(); ++c)
        {
            const auto& source = (c % 2 == 0) ? left : right;
            for (std::size_t n = 0; n < frames; ++n)
                channels[c][n] = (float) source[n];
        }
    }
}

SignalShape parseSignalShape (const std::string& text)
{
    const auto parts = splitColons (text);
    const auto& name = parts[0];
    SignalShape shape;

    const auto expectAtMost = [&] (std::size_t count)
    {
        if (parts.size() > count)
            throw std::invalid_argument ("too many fields in signal '" + text + "'");
    };

    if (name == "sine")
    {
        expectAtMost (3);
        if (parts.size() < 2)
            throw std::invalid_argument ("sine needs a frequency: sine:FREQ[:DBFS]");
        const auto frequency = parseDouble (parts[1]);
        if (! frequency || ! (*frequency > 0.0) || ! std::isfinite (*frequency))
            throw std::invalid_argument ("bad sine frequency: '" + parts[1] + "'");
        shape.kind = SignalShape::Kind::sine;
        shape.frequency = *frequency;
        shape.levelDb = parseLevel (parts, 2, -6.0);
    }
    else if (name == "noise" || name == "pink")
    {
        expectAtMost (2);
        shape.kind = name == "noise" ? SignalShape::Kind::noise : SignalShape::Kind::pink;
        shape.levelDb = parseLevel (parts, 1, -20.0);
    }
    else if (name == "impulse")
    {
        expectAtMost (2);
        shape.kind = SignalShape::Kind::impulse;
        shape.levelDb = parseLevel (parts, 1, 0.0);
    }
    else if (name == "dc")
    {
        expectAtMost (2);
        shape.kind = SignalShape::Kind::dc;
        shape.levelDb = parseLevel (parts, 1, 0.0);
    }
    else if (name == "silence")
    {
        expectAtMost (1);
        shape.kind = SignalShape::Kind::silence;
    }
    else if (name == "pluck")
    {
        expectAtMost (2);
        shape.kind = SignalShape::Kind::pluck;
        shape.levelDb = parseLevel (parts, 1, -6.0);
    }
    else
    {
        throw std::invalid_argument ("unknown signal '" + text + "' (sine, noise, pink, impulse, dc, silence, pluck)");
    }
    return shape;
}

std::vector<std::vector<float>> generateSignal (const SignalShape& shape, int channels, double sampleRate,
                                                std::size_t frames, std::uint64_t seed)
{
    std::vector<std::vector<float>> out ((std::size_t) std::max (channels, 0), std::vector<float> (frames, 0.0f));
    if (out.empty() || frames == 0)
        return out;

    const double gain = gainFromDb (shape.levelDb);

    switch (shape.kind)
    {
        case SignalShape::Kind::sine:
            for (std::size_t n = 0; n < frames; ++n)
            {
                // Phase from the frame index, so long signals do not drift.
                const double phase = 2.0 * pi * std::fmod (shape.frequency * (double) n / sampleRate, 1.0);
                const auto x = (float) (gain * std::sin (phase));
                for (auto& c : out)
                    c[n] = x;
            }
            break;

        case SignalShape::Kind::noise:
            for (std::size_t c = 0; c < out.size(); ++c)
                whiteNoise (out[c], Random::derive (seed, 1000 + c));
            normaliseRms (out, gain);
            break;

        case SignalShape::Kind::pink:
            for (std::size_t c = 0; c < out.size(); ++c)
                pinkNoise (out[c], Random::derive (seed, 2000 + c));
            normaliseRms (out, gain);
            break;

        case SignalShape::Kind::impulse:
            for (auto& c : out)
                c[0] = (float) gain;
            break;

        case SignalShape::Kind::dc:
            for (auto& c : out)
                std::fill (c.begin(), c.end(), (float) gain);
            break;

        case SignalShape::Kind::silence:
            break;

        case SignalShape::Kind::pluck:
            pluck (out, sampleRate, seed);
            normalisePeak (out, gain);
            break;
    }
    return out;
}
