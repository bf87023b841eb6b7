#include "RawAudio.h"

#include <cstdio>
#include <memory>

namespace
{
    using File = std::unique_ptr<std::FILE, int (*) (std::FILE*)>;
    File open (const std::string& path, const char* mode) { return File (std::fopen (path.c_str(), mode), &std::fclose); }
}

bool readRawStereo (const std::string& path, Stereo& out, std::string& error)
{
    const auto file = open (path, "rb");
    if (file == nullptr)
    {
        error = "cannot open " + path;
        return false;
    }

    std::vector<float> interleaved;
    float block[4096];
    for (std::size_t got; (got = std::fread (block, sizeof (float), 4096, file.get())) > 0;)
        interleaved.insert (interleaved.end(), block, block + got);

    if (std::ferror (file.get()) || interleaved.size() % 2 != 0)
    {
        error = path + " is not whole stereo frames of 32-bit floats";
        return false;
    }

    const auto frames = interleaved.size() / 2;
    for (int c = 0; c < 2; ++c)
    {
        out[c].resize (frames);
        for (std::size_t i = 0; i < frames; ++i)
            out[c][i] = interleaved[2 * i + (std::size_t) c];
    }
    return true;
}

bool writeRawStereo (const std::string& path, const Stereo& audio, std::string& error)
{
    const auto file = open (path, "wb");
    if (file == nullptr)
    {
        error = "cannot write " + path;
        return false;
    }

    std::vector<float> interleaved (audio[0].size() * 2);
    for (std::size_t i = 0; i < audio[0].size(); ++i)
        for (int c = 0; c < 2; ++c)
            interleaved[2 * i + (std::size_t) c] = audio[c][i];

    if (std::fwrite (interleaved.data(), sizeof (float), interleaved.size(), file.get()) != interleaved.size())
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
