#include "PluginLibrary.h"

#include <windows.h>

PluginLibrary::PluginLibrary (const std::string& dllPath, std::string& error)
{
    char full[MAX_PATH];
    char* namePart = nullptr;
    if (GetFullPathNameA (dllPath.c_str(), MAX_PATH, full, &namePart) == 0 || namePart == nullptr)
    {
        error = "bad plug-in path: " + dllPath;
        return;
    }
    bundle.assign (full, (std::size_t) (namePart - full));

    const auto handle = LoadLibraryA (full);
    if (handle == nullptr)
    {
        error = "LoadLibrary failed for " + std::string (full) + " (error " + std::to_string (GetLastError()) + ")";
        return;
    }
    module = handle;

    const auto pluginEntry = reinterpret_cast<LV2_Descriptor_Function> (
        reinterpret_cast<void*> (GetProcAddress (handle, "lv2_descriptor")));
    const auto uiEntry = reinterpret_cast<LV2UI_DescriptorFunction> (
        reinterpret_cast<void*> (GetProcAddress (handle, "lv2ui_descriptor")));

    pluginDescriptor = pluginEntry != nullptr ? pluginEntry (0) : nullptr;
    uiDescriptor = uiEntry != nullptr ? uiEntry (0) : nullptr;
    if (pluginDescriptor == nullptr)
        error = "the DLL exports no lv2_descriptor, or it returned no plug-in at index 0";
}

PluginLibrary::~PluginLibrary()
{
    if (module != nullptr)
        FreeLibrary (static_cast<HMODULE> (module));
}
