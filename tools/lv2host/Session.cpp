#include "Session.h"

#include "SignalSource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
    // Atom buffers hold at least this much, whatever the plug-in asks for.
    constexpr std::uint32_t atomBufferFloor = 65536;

    BlockPlan planFor (const Settings& s)
    {
        return s.randomBlocksSeed ? BlockPlan::random (*s.randomBlocksSeed, s.maximumBlock())
                                  : BlockPlan::fixed (s.blockSize);
    }
}

Session::Session (const Settings& s) : settings (s), blockPlan (planFor (s))
{
    plugin = world.find (settings.pluginUri);
    if (plugin == nullptr)
        throw HostError (ExitCode::plugin, "plug-in not found: '" + settings.pluginUri
                                               + "' (is its bundle on LV2_PATH?)");
    if (! lilv_plugin_verify (plugin))
        throw HostError (ExitCode::plugin, "the description of '" + settings.pluginUri + "' is incomplete or invalid");

    if (! settings.inputFile.empty() && ! settings.bench)
    {
        std::string error;
        if (! readAudioFile (settings.inputFile, input, error))
            throw HostError (ExitCode::fileError, error);
        sampleRate = settings.rateOr (input.sampleRate);
    }
    else
    {
        sampleRate = settings.rateOr (48000.0);
    }

    parameters = readDeclaredParameters (world.get(), plugin);
    ports = std::make_unique<PortSet> (world.get(), plugin, urids, settings.maximumBlock(), atomBufferFloor);

    // The plan's lengths; the promised maximum may exceed a fixed plan's length (--max-block).
    BlockLimits limits;
    limits.minimum = blockPlan.minimum();
    limits.nominal = blockPlan.maximum();
    limits.maximum = settings.maximumBlock();
    features = std::make_unique<HostFeatures> (urids, (float) sampleRate, limits,
                                               std::max (ports->largestAtomCapacity(), atomBufferFloor));

    const auto missing = missingFeatures (plugin, *features);
    if (! missing.empty())
    {
        std::string list;
        for (const auto& uri : missing)
            list += " " + uri;
        throw HostError (ExitCode::plugin, "the plug-in requires features this host lacks:" + list);
    }
}

std::unique_ptr<PluginInstance> Session::instantiate() const
{
    auto instance = std::make_unique<PluginInstance> (plugin, sampleRate, *features);
    if (! *instance)
        throw HostError (ExitCode::plugin, "the plug-in '" + settings.pluginUri + "' failed to instantiate");
    return instance;
}

void Session::prepareInput (bool forBench)
{
    const int channels = ports->numAudioInputs();

    if (! forBench && ! settings.inputFile.empty())
    {
        if (settings.sampleRate && (int) *settings.sampleRate != input.sampleRate)
            std::fprintf (stderr, "brazier-host: note: '%s' is at %d Hz, processed as %g Hz without resampling\n",
                          settings.inputFile.c_str(), input.sampleRate, sampleRate);
        frames = input.frames();
        input.channels = fitChannels (input.channels, channels);
        for (auto& c : input.channels)
            c.resize (frames, 0.0f);
    }
    else
    {
        input = generatedInput (settings, channels, sampleRate, forBench);
        frames = input.frames();
    }
    input.sampleRate = (int) std::lround (sampleRate);
}

AudioData generatedInput (const Settings& settings, int channels, double sampleRate, bool pinkNoise)
{
    SignalShape shape;
    if (pinkNoise)
    {
        shape.kind = SignalShape::Kind::pink;
        shape.levelDb = -20.0;
    }
    else if (settings.signal)
    {
        shape = *settings.signal;
    }

    const double seconds = settings.seconds.value_or (shape.defaultSeconds());
    const auto frames = (std::size_t) std::llround (seconds * sampleRate);
    AudioData audio;
    audio.sampleRate = (int) std::lround (sampleRate);
    audio.channels = generateSignal (shape, channels, sampleRate, frames, settings.seed);
    return audio;
}
