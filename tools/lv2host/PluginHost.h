#pragma once

#include "HostFeatures.h"

#include <lilv/lilv.h>

#include <string>
#include <vector>

// The lilv world with every installed bundle loaded (LV2_PATH honoured).
class PluginWorld
{
public:
    PluginWorld();
    ~PluginWorld();
    PluginWorld (const PluginWorld&) = delete;
    PluginWorld& operator= (const PluginWorld&) = delete;

    LilvWorld* get() const noexcept { return world; }

    // The plug-in with this URI, or nullptr (also for text that is no URI).
    const LilvPlugin* find (const std::string& uri) const;

private:
    LilvWorld* world;
};

// The features the plug-in requires that the host does not offer.
std::vector<std::string> missingFeatures (const LilvPlugin* plugin, const HostFeatures& features);

// An instance that is deactivated (when active) and freed on destruction.
class PluginInstance
{
public:
    PluginInstance (const LilvPlugin* plugin, double sampleRate, const HostFeatures& features);
    ~PluginInstance();
    PluginInstance (const PluginInstance&) = delete;
    PluginInstance& operator= (const PluginInstance&) = delete;

    explicit operator bool() const noexcept { return instance != nullptr; }
    LilvInstance* get() const noexcept { return instance; }

    void activate();
    void deactivate();

private:
    LilvInstance* instance;
    bool active = false;
};
