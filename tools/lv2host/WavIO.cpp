#include "WavIO.h"

#include <sndfile.h>

#include <algorithm>
#include <memory>

namespace
{
    struct FileCloser { void operator() (SNDFILE* file) const { sf_close (file); } };
    using File = std::unique_ptr<SNDFILE, FileCloser>;

    constexpr sf_count_t chunkFrames = 4096;

    // "NAME.f32": headerless interleaved stereo 32-bit floats in the machine's byte
    // order, taken as 48 kHz. The Windows test host trades audio in this form.
    bool isRawStereo (const std::string& path)
    {
        return path.size() > 4 && path.compare (path.size() - 4, 4, ".f32") == 0;
    }

    constexpr int rawFormat = SF_FORMAT_RAW | SF_FORMAT_FLOAT | SF_ENDIAN_CPU;
}

bool readAudioFile (const std::string& path, AudioData& out, std::string& error)
{
    SF_INFO info {};
    if (isRawStereo (path))
        info = SF_INFO { 0, 48000, 2, rawFormat, 0, 0 };
    File file (sf_open (path.c_str(), SFM_READ, &info));
    if (file == nullptr)
    {
        error = "cannot read '" + path + "': " + sf_strerror (nullptr);
        return false;
    }
    if (info.channels < 1)
    {
        error = "'" + path + "' has no channels";
        return false;
    }

    out.sampleRate = info.samplerate;
    out.channels.assign ((std::size_t) info.channels, {});
    for (auto& c : out.channels)
        c.reserve ((std::size_t) std::max<sf_count_t> (info.frames, 0));

    std::vector<float> interleaved ((std::size_t) (chunkFrames * info.channels));
    for (;;)
    {
        const auto got = sf_readf_float (file.get(), interleaved.data(), chunkFrames);
        if (got <= 0)
            break;
        for (sf_count_t n = 0; n < got; ++n)
            for (int c = 0; c < info.channels; ++c)
                out.channels[(std::size_t) c].push_back (interleaved[(std::size_t) (n * info.channels + c)]);
    }
    return true;
}

bool writeFloatWav (const std::string& path, const AudioData& audio, std::string& error)
{
    const int channels = (int) audio.channels.size();
    if (channels < 1)
    {
        error = "nothing to write to '" + path + "': the plug-in has no audio output";
        return false;
    }

    SF_INFO info {};
    info.samplerate = audio.sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    if (isRawStereo (path))
    {
        if (channels != 2)
        {
            error = "'" + path + "': raw .f32 files are stereo";
            return false;
        }
        info.format = rawFormat;
    }
    File file (sf_open (path.c_str(), SFM_WRITE, &info));
    if (file == nullptr)
    {
        error = "cannot write '" + path + "': " + sf_strerror (nullptr);
        return false;
    }

    const auto frames = (sf_count_t) audio.frames();
    std::vector<float> interleaved ((std::size_t) (chunkFrames * channels));
    for (sf_count_t start = 0; start < frames; start += chunkFrames)
    {
        const auto count = std::min (chunkFrames, frames - start);
        for (sf_count_t n = 0; n < count; ++n)
            for (int c = 0; c < channels; ++c)
                interleaved[(std::size_t) (n * channels + c)] = audio.channels[(std::size_t) c][(std::size_t) (start + n)];
        if (sf_writef_float (file.get(), interleaved.data(), count) != count)
        {
            error = "cannot write '" + path + "': " + sf_strerror (file.get());
            return false;
        }
    }
    return true;
}

std::vector<std::vector<float>> fitChannels (const std::vector<std::vector<float>>& audio, int channels)
{
    std::vector<std::vector<float>> out;
    if (audio.empty())
    {
        out.assign ((std::size_t) std::max (channels, 0), {});
        return out;
    }
    for (int c = 0; c < channels; ++c)
        out.push_back (audio[std::min ((std::size_t) c, audio.size() - 1)]);
    return out;
}
