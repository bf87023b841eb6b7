#include "LevelMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
    // ITU-R BS.1770 K-weighting: a high shelf then a high-pass, designed for the
    // file's rate by the bilinear transform, run in double precision.
    struct Biquad
    {
        double b0, b1, b2, a1, a2;
        double z1 = 0, z2 = 0;
        double run (double x)
        {
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };

    // TEST's level against REF's over 10 ms windows (stepped by 2.5 ms, all channels
    // together) of TEST's frames [from, to) and REF's from refFrom on: calls
    // visit (start, window, dB of TEST above REF) for each window where REF sounds
    // (is not below -60 dBFS). Returns false, saying why, when the frames are not in
    // both files.
    template <typename Visit>
    bool compareWindows (const AudioData& test, const AudioData& ref, size_t from, size_t to, size_t refFrom,
                         Visit&& visit)
    {
        if (test.channels.size() != ref.channels.size() || from >= to || to > test.frames()
            || refFrom + (to - from) > ref.frames())
        {
            std::fprintf (stderr, "the frames to compare are not in both files (%zu and %zu frames, %zu and %zu channels)\n",
                          test.frames(), ref.frames(), test.channels.size(), ref.channels.size());
            return false;
        }
        const auto window = (size_t) std::max (1, test.sampleRate / 100);
        const auto hop = std::max<size_t> (1, window / 4);
        const double silentPower = std::pow (10.0, -60.0 / 10.0);
        for (size_t start = from; start + window <= to; start += hop)
        {
            double testPower = 0.0, refPower = 0.0;
            for (size_t c = 0; c < test.channels.size(); ++c)
            {
                for (size_t i = start; i < start + window; ++i)
                {
                    const size_t j = i - from + refFrom;
                    testPower += (double) test.channels[c][i] * test.channels[c][i];
                    refPower += (double) ref.channels[c][j] * ref.channels[c][j];
                }
            }
            const auto count = (double) (window * test.channels.size());
            if (refPower / count < silentPower)
                continue;
            visit (start, window, 10.0 * std::log10 ((testPower + 1e-30) / refPower));
        }
        return true;
    }
}

double peakOf (const AudioData& audio, size_t from, size_t to)
{
    double peak = 0.0;
    for (const auto& channel : audio.channels)
        for (size_t i = from; i < to; ++i)
            peak = std::max (peak, (double) std::abs (channel[i]));
    return peak;
}

double dbfs (double level) { return level > 0.0 ? 20.0 * std::log10 (level) : -999.0; }

// K-weighting as ITU-R BS.1770 designs it for the file's rate.
double kWeightedLevel (const AudioData& audio, size_t from, size_t to)
{
    const double pi = 3.14159265358979323846;
    const double rate = audio.sampleRate;
    double power = 0.0;
    for (const auto& channel : audio.channels)
    {
        const double k1 = std::tan (pi * 1681.974450955533 / rate), q1 = 0.7071752369554196;
        const double vh = std::pow (10.0, 3.999843853973347 / 20.0), vb = std::pow (vh, 0.4996667741545416);
        const double a01 = 1.0 + k1 / q1 + k1 * k1;
        Biquad shelf { (vh + vb * k1 / q1 + k1 * k1) / a01, 2.0 * (k1 * k1 - vh) / a01,
                       (vh - vb * k1 / q1 + k1 * k1) / a01, 2.0 * (k1 * k1 - 1.0) / a01,
                       (1.0 - k1 / q1 + k1 * k1) / a01 };
        const double k2 = std::tan (pi * 38.13547087602444 / rate), q2 = 0.5003270373238773;
        const double a02 = 1.0 + k2 / q2 + k2 * k2;
        Biquad highPass { 1.0, -2.0, 1.0, 2.0 * (k2 * k2 - 1.0) / a02, (1.0 - k2 / q2 + k2 * k2) / a02 };

        const size_t end = std::min (to, channel.size());
        double sum = 0.0;
        for (size_t i = 0; i < end; ++i)
        {
            const double y = highPass.run (shelf.run (channel[i]));
            if (i >= from)
                sum += y * y;
        }
        power += sum / (double) std::max<size_t> (1, end - std::min (from, end));
    }
    return -0.691 + 10.0 * std::log10 (power + 1e-30);
}

// The largest ratio of TEST's power to REF's over short windows in [from, to):
// how far a transient rises above what the same input gives in steady play.
int levelExcess (const AudioData& test, const AudioData& ref, size_t from, size_t to, size_t refFrom)
{
    double worst = -999.0, worstPeak = -999.0;
    size_t worstAt = from;
    const bool compared = compareWindows (test, ref, from, to, refFrom, [&] (size_t start, size_t window, double excess)
    {
        if (excess > worst)
        {
            worst = excess;
            worstAt = start;
            worstPeak = dbfs (peakOf (test, start, start + window));
        }
    });
    if (! compared)
        return 1;
    if (worst <= -999.0)
    {
        std::fprintf (stderr, "no sounding window in frames %zu to %zu\n", from, to);
        return 1;
    }
    std::printf ("excess-db %.2f at %zu peak-db %.2f\n", worst, worstAt, worstPeak);
    return 0;
}

// How far TEST's level strays from REF's, both ways, and how long it lies more
// than 10 dB under it: what a listener hears of a disturbance after it.
int levelDeviation (const AudioData& test, const AudioData& ref, size_t from, size_t to)
{
    double rise = -999.0, fall = -999.0;
    size_t belowFrames = 0, belowEnd = 0;
    int windows = 0;
    const bool compared = compareWindows (test, ref, from, to, from, [&] (size_t start, size_t window, double db)
    {
        ++windows;
        rise = std::max (rise, db);
        fall = std::max (fall, -db);
        if (db < -10.0)
        {
            // The part of this window not yet counted by an earlier one.
            const size_t end = start + window;
            belowFrames += end - std::max (start, std::min (belowEnd, end));
            belowEnd = end;
        }
    });
    if (! compared)
        return 1;
    if (windows == 0)
    {
        std::fprintf (stderr, "no sounding window in frames %zu to %zu\n", from, to);
        return 1;
    }
    // + 0.0: no "-0.00" for a level that never moved.
    std::printf ("rise-db %.2f fall-db %.2f below-ms %.1f\n", rise + 0.0, fall + 0.0,
                 1000.0 * (double) belowFrames / (double) test.sampleRate);
    return 0;
}
