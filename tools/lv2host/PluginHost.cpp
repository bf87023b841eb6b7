#include "PluginHost.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace
{
    // LV2_PATH with every folder made absolute: lilv takes a relative folder for a
    // URI, fails to map it and crashes.
    std::string absoluteLv2Path (const char* path)
    {
        std::string result, entry;
        std::istringstream entries (path);
        while (std::getline (entries, entry, ':'))
        {
            if (entry.empty())
                continue;
            std::error_code error;
            const auto absolute = std::filesystem::absolute (entry, error);
            result += (result.empty() ? "" : ":") + (error ? entry : absolute.string());
        }
        return result;
    }
}

PluginWorld::PluginWorld() : world (lilv_world_new())
{
    if (const char* path = std::getenv ("LV2_PATH"))
    {
        LilvNode* absolute = lilv_new_string (world, absoluteLv2Path (path).c_str());
        lilv_world_set_option (world, LILV_OPTION_LV2_PATH, absolute);
        lilv_node_free (absolute);
    }
    lilv_world_load_all (world);
}

PluginWorld::~PluginWorld()
{
    lilv_world_free (world);
}

const LilvPlugin* PluginWorld::find (const std::string& uri) const
{
    if (uri.empty())
        return nullptr;
    LilvNode* node = lilv_new_uri (world, uri.c_str());
    if (node == nullptr)
        return nullptr;
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), node);
    lilv_node_free (node);
    return plugin;
}

std::vector<std::string> missingFeatures (const LilvPlugin* plugin, const HostFeatures& features)
{
    std::vector<std::string> missing;
    LilvNodes* required = lilv_plugin_get_required_features (plugin);
    LILV_FOREACH (nodes, it, required)
    {
        const std::string uri = lilv_node_as_string (lilv_nodes_get (required, it));
        if (! features.provides (uri))
            missing.push_back (uri);
    }
    lilv_nodes_free (required);
    return missing;
}

PluginInstance::PluginInstance (const LilvPlugin* plugin, double sampleRate, const HostFeatures& features)
    : instance (lilv_plugin_instantiate (plugin, sampleRate, features.get()))
{
}

PluginInstance::~PluginInstance()
{
    if (instance != nullptr)
    {
        deactivate();
        lilv_instance_free (instance);
    }
}

void PluginInstance::activate()
{
    if (instance != nullptr && ! active)
    {
        lilv_instance_activate (instance);
        active = true;
    }
}

void PluginInstance::deactivate()
{
    if (instance != nullptr && active)
    {
        lilv_instance_deactivate (instance);
        active = false;
    }
}
