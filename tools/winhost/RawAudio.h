#pragma once

#include <string>
#include <vector>

// Raw audio files: interleaved stereo 32-bit float samples, native byte order,
// no header (sox converts: `sox in.wav -t f32 -c 2 in.raw`). The Windows checks
// trade audio with the Linux tools this way, so this host needs no audio library.
using Stereo = std::vector<float>[2];

// Reads a whole file into two planar channels. False (and `error`) on failure or
// when the size is not a whole number of stereo frames.
bool readRawStereo (const std::string& path, Stereo& out, std::string& error);
bool writeRawStereo (const std::string& path, const Stereo& audio, std::string& error);
