#pragma once

// The stress host's shared parts and its player: one instance with its ports,
// played on whichever thread owns it.
#include "AtomWriter.h"
#include "HostFeatures.h"
#include "PluginHost.h"
#include "PortSet.h"
#include "StateIO.h"
#include "UridMap.h"

#include <memory>
#include <mutex>
#include <random>
#include <string>

// Ends the program with a message (status 1): the plug-in failed.
[[noreturn]] void die (const std::string& message);

struct StressOptions
{
    std::string uri, stateDir;
    double seconds = 10.0;
    int cyclers = 2, keepers = 2;
    bool faces = false;
    unsigned seed = 1;
};

// What every thread shares: the world, the features, and the lock that
// serialises the instantiation functions and every use of the world.
struct StressHost
{
    static constexpr int maxBlock = 512;

    StressOptions options;
    PluginWorld world;
    const LilvPlugin* plugin = nullptr;
    UridMap urids;
    HostFeatures features { urids, 48000.0f, BlockLimits { 1, maxBlock, maxBlock }, 16384 };
    std::mutex instantiation;
    LV2_URID drive = 0, blend = 0, page = 0;
};

class StressPlayer
{
public:
    // Instantiates (serialised); freed, serialised too, on destruction.
    StressPlayer (StressHost& host, unsigned seed);
    ~StressPlayer();
    StressPlayer (const StressPlayer&) = delete;
    StressPlayer& operator= (const StressPlayer&) = delete;

    LV2_Handle handle() const;
    void activate();

    // One block of random length and level, with a parameter change now and then,
    // and now and then absurd samples (NaN, infinities, the largest float), as an
    // upstream plug-in that blows up hands on.
    void play();

    // The state saved at the start (serialised), and saving one.
    void restoreSavedState();
    bool save (const std::string& dir);

    // One short block carrying a patch:Set of `property`.
    void set (LV2_URID property, double value);

private:
    void run (int frames);

    StressHost& host;
    std::mt19937 random;
    AtomWriter writer;
    std::unique_ptr<PortSet> ports;
    std::unique_ptr<PluginInstance> instance;
    std::unique_ptr<StateIO> state;
};
