#pragma once

// Reading the files, and the commands that write new ones.
#include "WavIO.h"

// Reads a WAV file, saying why on stderr when it cannot.
bool readWav (const char* path, AudioData& audio);

// The `join` and `spike` commands: they return the exit status (see WavCheck.cpp).
int joinFiles (const char* outPath, int count, char** inPaths);
int spikeFile (const char* outPath, const char* inPath, const char* fromText, const char* stepText,
               const char* countText, int numValues, char** valueTexts);
