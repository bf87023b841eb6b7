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
//   k-level FILE FROM               prints the K-weighted level (ITU-R BS.1770, in LUFS,
//                                   without gating) of the frames from FROM on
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

    bool readWav (const char* path, Audio& audio, int* rate = nullptr)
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
        if (rate != nullptr)
            *rate = info.samplerate;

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

    double kWeightedLevel (const Audio& audio, int rate, size_t from)
    {
        const double pi = 3.14159265358979323846;
        double power = 0.0;
        for (const auto& channel : audio.samples)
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

            double sum = 0.0;
            for (size_t i = 0; i < channel.size(); ++i)
            {
                const double y = highPass.run (shelf.run (channel[i]));
                if (i >= from)
                    sum += y * y;
            }
            power += sum / (double) std::max<size_t> (1, channel.size() - std::min (from, channel.size()));
        }
        return -0.691 + 10.0 * std::log10 (power + 1e-30);
    }

    int usage()
    {
        std::fprintf (stderr, "usage: brazier-wavcheck delayed-equal IN OUT N [FROM] | xcorr-lag IN OUT MAXLAG"
                              " | finite FILE | near A B TOL FROM | differ A B TOL FROM TO | k-level FILE FROM\n");
        return 2;
    }
}

int main (int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const std::string command = argv[1];

    Audio a, b;
    int rate = 0;
    if (! readWav (argv[2], a, &rate))
        return 2;
    if (command == "finite")
        return allFinite (a);
    if (command == "k-level" && argc == 4)
    {
        std::printf ("k-level %.3f\n", kWeightedLevel (a, rate, (size_t) std::atol (argv[3])));
        return 0;
    }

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
