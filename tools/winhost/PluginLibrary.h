#pragma once

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <string>

// An LV2 plug-in's Windows DLL, loaded with LoadLibrary: its first plug-in and UI
// descriptors (index 0) and the bundle folder the DLL lives in. The DLL stays
// loaded for the object's lifetime; instances must be gone before it is destroyed.
class PluginLibrary
{
public:
    // Loads `dllPath`. Sets `error` and leaves descriptors null when it cannot.
    PluginLibrary (const std::string& dllPath, std::string& error);
    ~PluginLibrary();
    PluginLibrary (const PluginLibrary&) = delete;
    PluginLibrary& operator= (const PluginLibrary&) = delete;

    const LV2_Descriptor* plugin() const noexcept { return pluginDescriptor; }
    const LV2UI_Descriptor* ui() const noexcept { return uiDescriptor; }   // null when the DLL has no UI
    // The DLL's folder with a trailing backslash, as LV2 passes bundle paths.
    const std::string& bundlePath() const noexcept { return bundle; }

private:
    void* module = nullptr;   // HMODULE
    const LV2_Descriptor* pluginDescriptor = nullptr;
    const LV2UI_Descriptor* uiDescriptor = nullptr;
    std::string bundle;
};
