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
#include "LevelMeasures.h"
#include "WavFiles.h"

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
