/*
 * Wraps one plug-in instance for the stress host. The constructor builds the ports, instantiates
 * the plug-in at 48 kHz and connects the ports; play and set then fill one block of audio and atom
 * input and hand it to run, which checks every output sample. Instantiation, freeing, state load
 * and state save all take the host's instantiation mutex. Activate, play and set run unlocked on
 * the thread that owns the player. Any failure ends the program through die.
 */
#include "StressPlayer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>

void die (const std::string& message)
{
    std::fprintf (stderr, "brazier-lifecycle-stress: %s\n", message.c_str());
    std::fflush (stderr);
    // Status 1 is the plug-in-failure code; bad usage returns 2 from main instead.
    std::exit (1);
}

StressPlayer::StressPlayer (StressHost& h, unsigned seed) : host (h), random (seed), writer (h.urids)
{
    // The lock covers port creation, instantiation and the StateIO, since each touches the lilv
    // world or the instantiate function.
    const std::lock_guard<std::mutex> serialised (host.instantiation);
    ports = std::make_unique<PortSet> (host.world.get(), host.plugin, host.urids, StressHost::maxBlock, 16384);
    instance = std::make_unique<PluginInstance> (host.plugin, 48000.0, host.features);
    if (! *instance)
        die ("the plug-in did not instantiate");
    // The buffers belong to the PortSet, which lives as long as the player, so these connections
    // hold for the instance's whole life.
    ports->connectAll (instance->get());
    state = std::make_unique<StateIO> (host.world.get(), host.urids, host.features, *ports);
}

StressPlayer::~StressPlayer()
{
    instance->deactivate();
    const std::lock_guard<std::mutex> serialised (host.instantiation);
    // The instance is freed here, while the lock is held. Ordinary member destruction would free
    // it only after the body returns, when the lock is already released.
    instance.reset();
}

LV2_Handle StressPlayer::handle() const
{
    return lilv_instance_get_handle (instance->get());
}

void StressPlayer::activate()
{
    instance->activate();
}

void StressPlayer::play()
{
    constexpr float absurd[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(),
                                 -std::numeric_limits<float>::max(), 1.0e30f };
    // The length runs from 1 to maxBlock (512), so it never exceeds the buffers sized for
    // maxBlock.
    const int frames = std::uniform_int_distribution<int> (1, StressHost::maxBlock) (random);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    // About one block in ten is loud (±0.9); the rest are quiet (±0.05).
    const float level = unit (random) < 0.1f ? 0.9f : 0.05f;
    // About one block in fifty gets absurd samples on every seventh frame, cycling through the six
    // values: frames 0, 7 and 14 get absurd[0], absurd[1] and absurd[2].
    const bool blownUp = unit (random) < 0.02f;
    for (int c = 0; c < ports->numAudioInputs(); ++c)
    {
        float* in = ports->audioInput (c);
        for (int i = 0; i < frames; ++i)
            in[i] = level * (2.0f * unit (random) - 1.0f);
        if (blownUp)
            for (int i = 0; i < frames; i += 7)
                in[i] = absurd[(size_t) i % std::size (absurd)];
    }

    writer.begin (ports->eventInput(), ports->eventInputCapacity());
    // One draw picks at most one patch:Set, at frame 0: Drive below 0.3, Blend from 0.3 to 0.4,
    // Page from 0.4 to 0.45, otherwise none. Page truncates 3u, so u = 0.7 gives 2. The sequence
    // is begun and ended even when it carries no event.
    const float choice = unit (random);
    if (choice < 0.3f)
        writer.patchSet (0, host.drive, { ValueType::floatValue, 100.0 * unit (random), {} });
    else if (choice < 0.4f)
        writer.patchSet (0, host.blend, { ValueType::floatValue, 100.0 * unit (random), {} });
    else if (choice < 0.45f)
        writer.patchSet (0, host.page, { ValueType::floatValue, (double) (int) (3.0f * unit (random)), {} });
    writer.end();
    run (frames);
}

void StressPlayer::restoreSavedState()
{
    // A state load touches the world, so it takes the same lock as instantiation.
    const std::lock_guard<std::mutex> serialised (host.instantiation);
    std::string error;
    if (! state->load (instance->get(), host.options.stateDir, host.options.uri, error))
        die ("state restore failed: " + error);
}

bool StressPlayer::save (const std::string& dir)
{
    const std::lock_guard<std::mutex> serialised (host.instantiation);
    std::string error;
    return state->save (host.plugin, instance->get(), dir, error);
}

void StressPlayer::set (LV2_URID property, double value)
{
    writer.begin (ports->eventInput(), ports->eventInputCapacity());
    writer.patchSet (0, property, { ValueType::floatValue, value, {} });
    writer.end();
    run (64);
}

void StressPlayer::run (int frames)
{
    ports->prepareForRun();
    lilv_instance_run (instance->get(), (std::uint32_t) frames);
    for (int c = 0; c < ports->numAudioOutputs(); ++c)
    {
        const float* out = ports->audioOutput (c);
        for (int i = 0; i < frames; ++i)
            if (! (std::abs (out[i]) <= 31.63f))   // +30 dBFS, NaN included
                die ("the plug-in put out " + std::to_string (out[i]));
    }
}
