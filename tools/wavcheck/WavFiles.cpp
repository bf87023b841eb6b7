#include "WavFiles.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

bool readWav (const char* path, AudioData& audio)
{
    std::string error;
    if (readAudioFile (path, audio, error))
        return true;
    std::fprintf (stderr, "%s\n", error.c_str());
    return false;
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
