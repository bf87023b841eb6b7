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
//
// Exit status: 0 when the check holds, 1 when it fails, 2 on bad usage or files.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    struct Audio
    {
        int channels = 0;
        std::vector<std::vector<float>> samples;   // [channel][frame]
        size_t frames() const { return samples.empty() ? 0 : samples[0].size(); }
    };

    bool readWav (const char* path, Audio& audio)
    {
        SF_INFO info {};
        SNDFILE* file = sf_open (path, SFM_READ, &info);
        if (file == nullptr)
        {
            std::fprintf (stderr, "cannot read %s: %s\n", path, sf_strerror (nullptr));
            return false;
        }
        std::vector<float> interleaved ((size_t) (info.frames * info.channels));
        const auto got = sf_readf_float (file, interleaved.data(), info.frames);
        sf_close (file);

        audio.channels = info.channels;
        audio.samples.assign ((size_t) info.channels, std::vector<float> ((size_t) got));
        for (sf_count_t i = 0; i < got; ++i)
            for (int c = 0; c < info.channels; ++c)
                audio.samples[(size_t) c][(size_t) i] = interleaved[(size_t) (i * info.channels + c)];
        return true;
    }

    int delayedEqual (const Audio& in, const Audio& out, long delay, size_t from)
    {
        if (in.channels != out.channels || in.frames() != out.frames())
        {
            std::fprintf (stderr, "shape differs\n");
            return 1;
        }
        for (int c = 0; c < in.channels; ++c)
        {
            for (size_t i = from; i < out.frames(); ++i)
            {
                const long source = (long) i - delay;
                const float expected = source < 0 ? 0.0f : in.samples[(size_t) c][(size_t) source];
                if (out.samples[(size_t) c][i] != expected)
                {
                    std::fprintf (stderr, "channel %d frame %zu: %.9g, expected %.9g\n", c, i,
                                  (double) out.samples[(size_t) c][i], (double) expected);
                    return 1;
                }
            }
        }
        return 0;
    }

    int crossCorrelationLag (const Audio& in, const Audio& out, long maxLag)
    {
        long bestLag = 0;
        double best = -1.0;
        for (long lag = 0; lag <= maxLag; ++lag)
        {
            double sum = 0.0;
            for (int c = 0; c < std::min (in.channels, out.channels); ++c)
                for (size_t i = (size_t) lag; i < std::min (in.frames(), out.frames()); ++i)
                    sum += (double) out.samples[(size_t) c][i] * (double) in.samples[(size_t) c][i - (size_t) lag];
            if (sum > best)
            {
                best = sum;
                bestLag = lag;
            }
        }

        double inPower = 0.0, outPower = 0.0;
        for (int c = 0; c < std::min (in.channels, out.channels); ++c)
            for (size_t i = 0; i < std::min (in.frames(), out.frames()); ++i)
            {
                inPower += (double) in.samples[(size_t) c][i] * in.samples[(size_t) c][i];
                outPower += (double) out.samples[(size_t) c][i] * out.samples[(size_t) c][i];
            }
        std::printf ("lag %ld level-db %.3f\n", bestLag, 10.0 * std::log10 ((outPower + 1e-30) / (inPower + 1e-30)));
        return 0;
    }

    int allFinite (const Audio& audio)
    {
        for (const auto& channel : audio.samples)
            for (float x : channel)
                if (! std::isfinite (x))
                    return 1;
        return 0;
    }

    double maxDifference (const Audio& a, const Audio& b, size_t from, size_t to)
    {
        double worst = 0.0;
        for (int c = 0; c < std::min (a.channels, b.channels); ++c)
            for (size_t i = from; i < std::min ({ to, a.frames(), b.frames() }); ++i)
                worst = std::max (worst, (double) std::abs (a.samples[(size_t) c][i] - b.samples[(size_t) c][i]));
        return worst;
    }

    int usage()
    {
        std::fprintf (stderr, "usage: brazier-wavcheck delayed-equal IN OUT N [FROM] | xcorr-lag IN OUT MAXLAG"
                              " | finite FILE | near A B TOL FROM | differ A B TOL FROM TO\n");
        return 2;
    }
}

int main (int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const std::string command = argv[1];

    Audio a, b;
    if (! readWav (argv[2], a))
        return 2;
    if (command == "finite")
        return allFinite (a);

    if (argc < 5 || ! readWav (argv[3], b))
        return usage();

    if (command == "delayed-equal")
        return delayedEqual (a, b, std::atol (argv[4]), argc > 5 ? (size_t) std::atol (argv[5]) : 0);
    if (command == "xcorr-lag")
        return crossCorrelationLag (a, b, std::atol (argv[4]));
    if (command == "near" && argc == 6)
    {
        const double worst = maxDifference (a, b, (size_t) std::atol (argv[5]), a.frames());
        std::printf ("max-difference %.9g\n", worst);
        return worst <= std::atof (argv[4]) ? 0 : 1;
    }
    if (command == "differ" && argc == 7)
    {
        const double worst = maxDifference (a, b, (size_t) std::atol (argv[5]), (size_t) std::atol (argv[6]));
        std::printf ("max-difference %.9g\n", worst);
        return worst > std::atof (argv[4]) ? 0 : 1;
    }
    return usage();
}
