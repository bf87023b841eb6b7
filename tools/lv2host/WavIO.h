#pragma once

#include <string>
#include <vector>

// Audio files through libsndfile: planar float channels at a sample rate. A name
// ending in ".f32" is a headerless file of interleaved stereo 32-bit floats at
// 48 kHz (what the Windows test host reads and writes); anything else is read by its
// header and written as WAV.
struct AudioData
{
    int sampleRate = 0;
    std::vector<std::vector<float>> channels;

    std::size_t frames() const noexcept { return channels.empty() ? 0 : channels[0].size(); }
};

// Reads any file libsndfile reads (integer formats scaled to +-1).
// Returns false and sets `error` when it cannot.
bool readAudioFile (const std::string& path, AudioData& out, std::string& error);

// Writes a 32-bit float WAV file (or a raw .f32 one). Returns false and sets `error` when it cannot.
bool writeFloatWav (const std::string& path, const AudioData& audio, std::string& error);

// `audio` with `channels` channels: a mono source is copied to every channel,
// a wider source keeps its first `channels` channels.
std::vector<std::vector<float>> fitChannels (const std::vector<std::vector<float>>& audio, int channels);
