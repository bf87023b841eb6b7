// brazier-winhost: a small LV2 host for the Windows build, run under wine by the
// checks. It cannot use lilv: it loads the DLL itself, instantiates index 0 with the
// features JUCE's client requires (URID map, options with the block lengths and the
// sample rate, bounded block length), sends parameters as patch:Set, and can save
// and restore state and open the UI in a window of its own.
//
//   brazier-winhost PLUGIN.dll [options]
//     --rate HZ                sample rate (default 48000)
//     --block N                block length, 1..8192 (default 512; the last block is padded)
//     --in FILE                raw interleaved stereo float32 input (default: one block of silence)
//     --out FILE               the output, in the same form, as long as the input
//     --set ID=VALUE           patch:Set of <plugin URI>:ID in the first block (repeatable)
//     --enabled 0|1            the lv2:enabled port (default 1; 0 = bypassed)
//     --load-state FILE        restore a state written by --save-state before processing
//     --state-string-file FILE restore FILE's bytes as the StateString property before processing
//     --save-state FILE        save the state after processing
//     --print-state            print the saved state's properties: state KEY VALUE
//     --print-latency          print the latency port after the last block: latency N
//     --ui SECONDS             after processing, open the UI for SECONDS, then report
//                              ui-size W H, ui-resizes N and the requested pixels
//     --ui-opens N             with --ui: open and close it N times, as hosts do (default 1);
//                              the reports are the last opening's
//     --shot FILE              with --ui: save the UI window as a 24-bit BMP
//     --pixel X,Y              with --ui: print pixel X Y RRGGBB (repeatable)
//
// Reports go to stdout (wine's own messages go to stderr). Exit status 0 on success,
// 1 when the plug-in fails, 2 on bad usage or files.
#include "Instance.h"
#include "PluginLibrary.h"
#include "RawAudio.h"
#include "UiShot.h"

#include "HostFeatures.h"
#include "NumberText.h"
#include "UridMap.h"

#include <lv2/atom/atom.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
    struct Options
    {
        std::string dll, in, out, loadState, stateStringFile, saveState;
        double rate = 48000.0;
        int block = 512;
        bool enabled = true, printState = false, printLatency = false;
        std::vector<std::pair<std::string, float>> sets;
        double uiSeconds = 0.0;
        int uiOpens = 1;
        UiShotRequest ui;
    };

    int usage (const std::string& why)
    {
        std::fprintf (stderr, "brazier-winhost: %s (the usage is at the top of tools/winhost/main.cpp)\n", why.c_str());
        return 2;
    }

    bool parse (int argc, char** argv, Options& options, std::string& error)
    {
        for (int i = 1; i < argc; ++i)
        {
            const std::string arg = argv[i];
            const auto value = [&]() -> std::string
            {
                if (i + 1 >= argc)
                    throw std::string ("missing value after " + arg);
                return argv[++i];
            };
            const auto number = [&]() -> double
            {
                const auto text = value();
                const auto parsed = parseDouble (text);
                if (! parsed)
                    throw std::string ("not a number after " + arg + ": " + text);
                return *parsed;
            };

            try
            {
                if (arg == "--rate") options.rate = number();
                else if (arg == "--block") options.block = (int) number();
                else if (arg == "--in") options.in = value();
                else if (arg == "--out") options.out = value();
                else if (arg == "--enabled") options.enabled = number() != 0.0;
                else if (arg == "--load-state") options.loadState = value();
                else if (arg == "--state-string-file") options.stateStringFile = value();
                else if (arg == "--save-state") options.saveState = value();
                else if (arg == "--print-state") options.printState = true;
                else if (arg == "--print-latency") options.printLatency = true;
                else if (arg == "--ui") options.uiSeconds = number();
                else if (arg == "--ui-opens") options.uiOpens = (int) number();
                else if (arg == "--shot") options.ui.bmpPath = value();
                else if (arg == "--set" || arg == "--pixel")
                {
                    const auto text = value();
                    const auto split = text.find (arg == "--set" ? '=' : ',');
                    const auto second = split == std::string::npos ? std::nullopt : parseDouble (text.substr (split + 1));
                    if (! second)
                        throw std::string ("expected " + std::string (arg == "--set" ? "ID=VALUE" : "X,Y") + ": " + text);
                    if (arg == "--set")
                        options.sets.emplace_back (text.substr (0, split), (float) *second);
                    else if (const auto x = parseDouble (text.substr (0, split)))
                        options.ui.pixels.emplace_back ((int) *x, (int) *second);
                    else
                        throw std::string ("expected X,Y: " + text);
                }
                else if (! arg.empty() && arg[0] != '-' && options.dll.empty()) options.dll = arg;
                else throw std::string ("unknown option " + arg);
            }
            catch (const std::string& message)
            {
                error = message;
                return false;
            }
        }

        if (options.dll.empty())
            error = "no plug-in DLL given";
        else if (options.block < 1 || options.block > Instance::maxBlock)
            error = "--block must be 1.." + std::to_string (Instance::maxBlock);
        else if (! (options.rate >= 8000.0 && options.rate <= 768000.0))
            error = "--rate out of range";
        else if (options.uiOpens < 1)
            error = "--ui-opens must be at least 1";
        options.ui.seconds = options.uiSeconds;
        return error.empty();
    }

    // A state file: one property a line, "KEY TYPE VALUE", for string-typed values
    // (what JUCE's client saves); the value is the text up to its terminating zero.
    std::string stateText (const StateProperty& property)
    {
        return property.bytes.substr (0, property.bytes.find ('\0'));
    }

    bool readStateFile (const std::string& path, std::vector<StateProperty>& properties)
    {
        std::ifstream file (path);
        for (std::string line; std::getline (file, line);)
        {
            std::istringstream fields (line);
            StateProperty property;
            if (! (fields >> property.key >> property.type >> property.bytes))
                return false;
            property.bytes.push_back ('\0');
            properties.push_back (property);
        }
        return file.eof() && ! properties.empty();
    }

    bool readWholeFile (const std::string& path, std::string& bytes)
    {
        std::ifstream file (path, std::ios::binary);
        bytes.assign (std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>());
        return ! file.bad() && file.is_open();
    }

    void render (Instance& instance, const Stereo& input, Stereo& output, int block)
    {
        const auto frames = input[0].size();
        std::vector<float> inBlock[2] = { std::vector<float> ((std::size_t) block), std::vector<float> ((std::size_t) block) };
        std::vector<float> outBlock[2] = { std::vector<float> ((std::size_t) block), std::vector<float> ((std::size_t) block) };
        output[0].assign (frames, 0.0f);
        output[1].assign (frames, 0.0f);

        for (std::size_t start = 0; start < frames; start += (std::size_t) block)
        {
            const auto count = std::min ((std::size_t) block, frames - start);
            for (int c = 0; c < 2; ++c)
            {
                std::fill (inBlock[c].begin(), inBlock[c].end(), 0.0f);
                std::copy_n (input[c].begin() + (std::ptrdiff_t) start, count, inBlock[c].begin());
            }
            const float* in[2] = { inBlock[0].data(), inBlock[1].data() };
            float* out[2] = { outBlock[0].data(), outBlock[1].data() };
            instance.run (in, out, block);
            for (int c = 0; c < 2; ++c)
                std::copy_n (outBlock[c].begin(), count, output[c].begin() + (std::ptrdiff_t) start);
        }
    }

    int runHost (const Options& options)
    {
        std::string error;
        PluginLibrary library (options.dll, error);
        if (library.plugin() == nullptr)
            return usage (error);

        UridMap urids;
        const HostFeatures features (urids, (float) options.rate, BlockLimits { 1, options.block, options.block }, 16384);
        Instance instance (*library.plugin(), library.bundlePath(), options.rate, urids, features, error);
        if (! instance.valid())
        {
            std::fprintf (stderr, "brazier-winhost: %s\n", error.c_str());
            return 1;
        }
        std::printf ("plugin %s\n", library.plugin()->URI);

        if (! options.loadState.empty())
        {
            std::vector<StateProperty> properties;
            if (! readStateFile (options.loadState, properties))
                return usage ("not a state file: " + options.loadState);
            std::printf ("load-state-status %d\n", instance.restoreState (properties));
        }
        if (! options.stateStringFile.empty())
        {
            std::string bytes;
            if (! readWholeFile (options.stateStringFile, bytes))
                return usage ("cannot read " + options.stateStringFile);
            bytes.push_back ('\0');
            const StateProperty property { std::string (library.plugin()->URI) + ":StateString", LV2_ATOM__String, bytes };
            std::printf ("state-string-status %d\n", instance.restoreState ({ property }));
        }

        Stereo input, output;
        if (options.in.empty())
        {
            input[0].assign ((std::size_t) options.block, 0.0f);
            input[1].assign ((std::size_t) options.block, 0.0f);
        }
        else if (! readRawStereo (options.in, input, error))
        {
            return usage (error);
        }

        for (const auto& [id, value] : options.sets)
            instance.setParameter (id, value);
        instance.setEnabled (options.enabled);
        render (instance, input, output, options.block);

        if (! options.out.empty() && ! writeRawStereo (options.out, output, error))
            return usage (error);
        if (options.printLatency)
            std::printf ("latency %s\n", formatFloat (instance.latency()).c_str());

        if (options.printState || ! options.saveState.empty())
        {
            const auto saved = instance.saveState();
            std::ofstream file;
            if (! options.saveState.empty())
                file.open (options.saveState, std::ios::trunc);
            for (const auto& property : saved)
            {
                if (options.printState)
                    std::printf ("state %s %s\n", property.key.c_str(), stateText (property).c_str());
                if (file.is_open())
                    file << property.key << ' ' << property.type << ' ' << stateText (property) << '\n';
            }
            if (! options.saveState.empty() && (saved.empty() || ! file))
                return usage ("cannot save the state to " + options.saveState);
        }

        if (options.uiSeconds > 0.0)
        {
            UiShotReport report;
            for (int open = 0; open < options.uiOpens; ++open)
            {
                report = {};
                if (! runUiShot (library, library.plugin()->URI, instance.lv2Handle(), urids, options.ui, report, error))
                {
                    std::fprintf (stderr, "brazier-winhost: opening %d: %s\n", open + 1, error.c_str());
                    return 1;
                }
            }
            std::printf ("ui-size %d %d\nui-resizes %d\n", report.width, report.height, report.resizeRequests);
            for (std::size_t i = 0; i < report.pixelColours.size(); ++i)
            {
                const auto& [x, y] = options.ui.pixels[i];
                if (report.pixelColours[i] > 0xffffff)
                    std::printf ("pixel %d %d outside\n", x, y);
                else
                    std::printf ("pixel %d %d %06x\n", x, y, report.pixelColours[i]);
            }
        }

        std::fflush (stdout);
        return 0;
    }
}

int main (int argc, char** argv)
{
    // Reports end their lines with "\n" alone, as the Linux tools reading them expect.
    _setmode (_fileno (stdout), _O_BINARY);

    Options options;
    std::string error;
    if (! parse (argc, argv, options, error))
        return usage (error);
    return runHost (options);
}
