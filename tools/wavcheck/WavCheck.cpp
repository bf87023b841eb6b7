// brazier-wavcheck: small checks on rendered WAV files for the black-box tests.
//
//   delayed-equal IN OUT N [FROM]   OUT equals IN delayed by exactly N samples, sample
//                                   for sample, on every channel, from frame FROM on
//                                   (the first N output samples must be 0 when FROM is 0)
//   xcorr-lag IN OUT MAXLAG         prints the lag (0..MAXLAG) of the cross-correlation
//                                   peak between IN and OUT, and the level ratio in dB
//   finite FILE                     every sample finite
//   near A B TOL FROM               |A - B| <= TOL on every sample from frame FROM on
//   differ A B TOL FROM TO          max |A - B| > TOL somewhere in frames [FROM, TO)
//   below A B DB                    the largest |A - B| is at least DB dB below A's peak;
//                                   prints both in dBFS and the distance between them
//   k-level FILE FROM [TO]          prints the K-weighted level (ITU-R BS.1770, in LUFS,
//                                   without gating) of the frames from FROM on (up to
//                                   TO); the weighting runs from frame 0 either way
//   peak FILE FROM TO               prints the largest magnitude in frames [FROM, TO)
//                                   over all channels, in dBFS
//   excess TEST REF FROM TO [REFFROM]
//                                   prints the largest level of TEST above REF, in dB,
//                                   over 10 ms windows (stepped by 2.5 ms, all channels
//                                   together) in TEST's frames [FROM, TO) against REF's
//                                   from REFFROM (default FROM) on, where it lies and
//                                   TEST's peak there in dBFS; windows where REF is
//                                   below -60 dBFS (a gap in the music) are left out.
//                                   The files may differ in length, not in channels
//   deviation TEST REF FROM TO      the same windows as excess, REF's from FROM on too;
//                                   prints the largest rise of TEST's level above REF's
//                                   and the largest fall below it, in dB, and for how
//                                   long (the windows' union, in ms) TEST lies more than
//                                   10 dB below REF
//   join OUT IN...                  writes the INs one after the other into OUT (32-bit
//                                   float WAV, levels beyond full scale kept); the INs
//                                   must agree in rate and channels
//   spike OUT IN FROM STEP COUNT VALUE...
//                                   writes IN into OUT with COUNT frames, FROM, FROM + STEP,
//                                   FROM + 2 STEP, ..., set to the VALUEs in turn on every
//                                   channel; a VALUE is any float text, "nan", "inf" and
//                                   3.4028235e38 (the largest float) included
//   digest FILE                     prints the rate, the shape and a 64-bit FNV-1a hash
//                                   of every sample's bit pattern (channel by channel):
//                                   equal digests mean bit-identical audio, whatever
//                                   else the file's chunks hold (libsndfile stamps a time)
//
// The comparisons fail when the two files differ in channels or length, or when
// the frames named hold none to compare.
// Exit status: 0 when the check holds, 1 when it fails, 2 on bad usage or files.
#include "WavIO.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    bool readWav (const char* path, AudioData& audio)
    {
        std::string error;
        if (readAudioFile (path, audio, error))
            return true;
        std::fprintf (stderr, "%s\n", error.c_str());
        return false;
    }

    // Two files compared sample for sample must have the same channels and length:
    // comparing only their overlap would pass an empty, short or mono output.
    bool sameShape (const AudioData& a, const AudioData& b)
    {
        if (a.channels.size() == b.channels.size() && a.frames() == b.frames())
            return true;
        std::fprintf (stderr, "shape differs: %zu channels x %zu frames against %zu x %zu\n",
                      a.channels.size(), a.frames(), b.channels.size(), b.frames());
        return false;
    }

    int delayedEqual (const AudioData& in, const AudioData& out, long delay, size_t from)
    {
        for (size_t c = 0; c < in.channels.size(); ++c)
        {
            for (size_t i = from; i < out.frames(); ++i)
            {
                const long source = (long) i - delay;
                const float expected = source < 0 ? 0.0f : in.channels[c][(size_t) source];
                if (out.channels[c][i] != expected)
                {
                    std::fprintf (stderr, "channel %zu frame %zu: %.9g, expected %.9g\n", c, i,
                                  (double) out.channels[c][i], (double) expected);
                    return 1;
                }
            }
        }
        return 0;
    }

    int crossCorrelationLag (const AudioData& in, const AudioData& out, long maxLag)
    {
        long bestLag = 0;
        double best = -1.0;
        for (long lag = 0; lag <= maxLag; ++lag)
        {
            double sum = 0.0;
            for (size_t c = 0; c < in.channels.size(); ++c)
                for (size_t i = (size_t) lag; i < in.frames(); ++i)
                    sum += (double) out.channels[c][i] * (double) in.channels[c][i - (size_t) lag];
            if (sum > best)
            {
                best = sum;
                bestLag = lag;
            }
        }

        double inPower = 0.0, outPower = 0.0;
        for (size_t c = 0; c < in.channels.size(); ++c)
            for (size_t i = 0; i < in.frames(); ++i)
            {
                inPower += (double) in.channels[c][i] * in.channels[c][i];
                outPower += (double) out.channels[c][i] * out.channels[c][i];
            }
        std::printf ("lag %ld level-db %.3f\n", bestLag, 10.0 * std::log10 ((outPower + 1e-30) / (inPower + 1e-30)));
        return 0;
    }

    int allFinite (const AudioData& audio)
    {
        for (const auto& channel : audio.channels)
            for (float x : channel)
                if (! std::isfinite (x))
                    return 1;
        return 0;
    }

    // Files of the same shape; frames [from, to).
    double maxDifference (const AudioData& a, const AudioData& b, size_t from, size_t to)
    {
        double worst = 0.0;
        for (size_t c = 0; c < a.channels.size(); ++c)
            for (size_t i = from; i < to; ++i)
                worst = std::max (worst, (double) std::abs (a.channels[c][i] - b.channels[c][i]));
        return worst;
    }

    // The largest magnitude in frames [from, to) over all channels.
    double peakOf (const AudioData& audio, size_t from, size_t to)
    {
        double peak = 0.0;
        for (const auto& channel : audio.channels)
            for (size_t i = from; i < to; ++i)
                peak = std::max (peak, (double) std::abs (channel[i]));
        return peak;
    }

    double dbfs (double level) { return level > 0.0 ? 20.0 * std::log10 (level) : -999.0; }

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

    int joinFiles (const char* outPath, int count, char** inPaths)
    {
        AudioData joined;
        for (int f = 0; f < count; ++f)
        {
            AudioData part;
            if (! readWav (inPaths[f], part))
                return 2;
            if (f == 0)
            {
                joined.sampleRate = part.sampleRate;
                joined.channels.resize (part.channels.size());
            }
            else if (part.sampleRate != joined.sampleRate || part.channels.size() != joined.channels.size())
            {
                std::fprintf (stderr, "%s differs in rate or channels from %s\n", inPaths[f], inPaths[0]);
                return 2;
            }
            for (size_t c = 0; c < part.channels.size(); ++c)
                joined.channels[c].insert (joined.channels[c].end(), part.channels[c].begin(), part.channels[c].end());
        }
        std::string error;
        if (writeFloatWav (outPath, joined, error))
            return 0;
        std::fprintf (stderr, "%s\n", error.c_str());
        return 2;
    }

    int spikeFile (const char* outPath, const char* inPath, const char* fromText, const char* stepText,
                   const char* countText, int numValues, char** valueTexts)
    {
        AudioData audio;
        if (! readWav (inPath, audio))
            return 2;
        const auto whole = [] (const char* text, long& value)
        {
            char* end = nullptr;
            value = std::strtol (text, &end, 10);
            return end != text && *end == '\0' && value >= 0;
        };
        long from = 0, step = 0, count = 0;
        if (! whole (fromText, from) || ! whole (stepText, step) || ! whole (countText, count) || step < 1 || count < 1)
        {
            std::fprintf (stderr, "spike: expected FROM 0 or more, STEP and COUNT 1 or more\n");
            return 2;
        }
        std::vector<float> values;
        for (int v = 0; v < numValues; ++v)
        {
            // As strtof reads it: "nan", "inf", "-inf"; beyond the largest float, inf.
            char* end = nullptr;
            const float value = std::strtof (valueTexts[v], &end);
            if (end == valueTexts[v] || *end != '\0')
            {
                std::fprintf (stderr, "spike: '%s' is not a number\n", valueTexts[v]);
                return 2;
            }
            values.push_back (value);
        }
        const auto last = (size_t) from + (size_t) step * (size_t) (count - 1);
        if (last >= audio.frames())
        {
            std::fprintf (stderr, "spike: frame %zu is not in '%s' (%zu frames)\n", last, inPath, audio.frames());
            return 2;
        }
        for (long k = 0; k < count; ++k)
            for (auto& channel : audio.channels)
                channel[(size_t) from + (size_t) (k * step)] = values[(size_t) k % values.size()];
        std::string error;
        if (writeFloatWav (outPath, audio, error))
            return 0;
        std::fprintf (stderr, "%s\n", error.c_str());
        return 2;
    }

    std::uint64_t sampleDigest (const AudioData& audio)
    {
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (const auto& channel : audio.channels)
        {
            for (float x : channel)
            {
                std::uint32_t bits;
                std::memcpy (&bits, &x, sizeof bits);
                for (int byte = 0; byte < 4; ++byte)
                {
                    hash ^= (bits >> (8 * byte)) & 0xffu;
                    hash *= 0x100000001b3ull;
                }
            }
        }
        return hash;
    }

    int usage()
    {
        std::fprintf (stderr, "usage: brazier-wavcheck delayed-equal IN OUT N [FROM] | xcorr-lag IN OUT MAXLAG"
                              " | finite FILE | near A B TOL FROM | differ A B TOL FROM TO | below A B DB"
                              " | k-level FILE FROM [TO] | peak FILE FROM TO | excess TEST REF FROM TO [REFFROM]"
                              " | deviation TEST REF FROM TO | join OUT IN... | spike OUT IN FROM STEP COUNT VALUE... | digest FILE\n");
        return 2;
    }
}

int main (int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const std::string command = argv[1];
    if (command == "join")
        return argc >= 4 ? joinFiles (argv[2], argc - 3, argv + 3) : usage();
    if (command == "spike")
        return argc >= 8 ? spikeFile (argv[2], argv[3], argv[4], argv[5], argv[6], argc - 7, argv + 7) : usage();

    AudioData a, b;
    if (! readWav (argv[2], a))
        return 2;
    if (command == "finite")
        return allFinite (a);
    if (command == "digest" && argc == 3)
    {
        std::printf ("digest %d %zux%zu %016llx\n", a.sampleRate, a.channels.size(), a.frames(),
                     (unsigned long long) sampleDigest (a));
        return 0;
    }
    if (command == "k-level" && (argc == 4 || argc == 5))
    {
        const auto to = argc == 5 ? (size_t) std::atol (argv[4]) : a.frames();
        std::printf ("k-level %.3f\n", kWeightedLevel (a, (size_t) std::atol (argv[3]), to));
        return 0;
    }
    if (command == "peak" && argc == 5)
    {
        const auto from = (size_t) std::atol (argv[3]), to = std::min ((size_t) std::atol (argv[4]), a.frames());
        if (from >= to)
            return usage();
        std::printf ("peak %.3f\n", 20.0 * std::log10 (peakOf (a, from, to) + 1e-30));
        return 0;
    }

    if (argc < 5 || ! readWav (argv[3], b))
        return usage();
    if (command == "excess" && (argc == 6 || argc == 7))
    {
        const auto from = (size_t) std::atol (argv[4]), to = (size_t) std::atol (argv[5]);
        return levelExcess (a, b, from, to, argc == 7 ? (size_t) std::atol (argv[6]) : from);
    }
    if (command == "deviation" && argc == 6)
        return levelDeviation (a, b, (size_t) std::atol (argv[4]), (size_t) std::atol (argv[5]));
    if (! sameShape (a, b))
        return 1;

    // The frames a comparison looks at must exist: a check over nothing proves nothing.
    const auto inFile = [&] (size_t from, size_t to)
    {
        if (from < to && to <= a.frames())
            return true;
        std::fprintf (stderr, "frames %zu to %zu are not in the files (%zu frames)\n", from, to, a.frames());
        return false;
    };

    if (command == "delayed-equal")
    {
        const auto from = argc > 5 ? (size_t) std::atol (argv[5]) : 0;
        if (! inFile (from, a.frames()))
            return 1;
        return delayedEqual (a, b, std::atol (argv[4]), from);
    }
    if (command == "xcorr-lag")
        return crossCorrelationLag (a, b, std::atol (argv[4]));
    if (command == "near" && argc == 6)
    {
        const auto from = (size_t) std::atol (argv[5]);
        if (! inFile (from, a.frames()))
            return 1;
        const double worst = maxDifference (a, b, from, a.frames());
        std::printf ("max-difference %.9g\n", worst);
        return worst <= std::atof (argv[4]) ? 0 : 1;
    }
    if (command == "differ" && argc == 7)
    {
        const auto from = (size_t) std::atol (argv[5]), to = (size_t) std::atol (argv[6]);
        if (! inFile (from, to))
            return 1;
        const double worst = maxDifference (a, b, from, to);
        std::printf ("max-difference %.9g\n", worst);
        return worst > std::atof (argv[4]) ? 0 : 1;
    }
    if (command == "below" && argc == 5)
    {
        if (! inFile (0, a.frames()))
            return 1;
        const double peak = dbfs (peakOf (a, 0, a.frames()));
        const double difference = dbfs (maxDifference (a, b, 0, a.frames()));
        std::printf ("peak-db %.2f difference-db %.2f below-db %.2f\n", peak, difference, peak - difference);
        return peak - difference >= std::atof (argv[4]) ? 0 : 1;
    }
    return usage();
}
