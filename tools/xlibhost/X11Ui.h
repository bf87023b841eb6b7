#pragma once

#include "HostWindow.h"
#include "UridMap.h"

#include <lilv/lilv.h>
#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <string>

// A plug-in's X11 UI as a host finds it: the UI of class ui:X11UI that the
// bundle's description names, its binary loaded with dlopen and the descriptor
// with the UI's URI taken from its lv2ui_descriptor. The binary stays loaded for
// the object's lifetime: every opening must be gone before it is destroyed.
class X11UiLibrary
{
public:
    // Sets `error` and leaves descriptor() null when the plug-in has no usable X11 UI.
    X11UiLibrary (LilvWorld* world, const LilvPlugin* plugin, std::string& error);
    ~X11UiLibrary();
    X11UiLibrary (const X11UiLibrary&) = delete;
    X11UiLibrary& operator= (const X11UiLibrary&) = delete;

    const LV2UI_Descriptor* descriptor() const noexcept { return uiDescriptor; }
    const std::string& bundlePath() const noexcept { return bundle; }

private:
    void* binary = nullptr;
    const LV2UI_Descriptor* uiDescriptor = nullptr;
    std::string bundle;
};

// One opening of the UI inside the host's window: instantiated with ui:parent,
// instance access to the running plug-in, urid:map and ui:resize, driven through
// its idle interface, and cleaned up on destruction.
class OpenX11Ui
{
public:
    // Sets `error` and leaves the object closed when the UI does not instantiate.
    OpenX11Ui (const X11UiLibrary& library, const char* pluginUri, LV2_Handle plugin, UridMap& urids,
               HostWindow& parent, std::string& error);
    ~OpenX11Ui();
    OpenX11Ui (const OpenX11Ui&) = delete;
    OpenX11Ui& operator= (const OpenX11Ui&) = delete;

    explicit operator bool() const noexcept { return handle != nullptr; }

    // One idle call; false when the UI asks the host to close it.
    bool idle();

    // The UI's own X window, which it made inside the parent.
    ::Window window() const noexcept { return (::Window) (std::uintptr_t) widget; }

private:
    const LV2UI_Descriptor& descriptor;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    LV2UI_Resize resizeFeatureData;
    LV2UI_Handle handle = nullptr;
    LV2UI_Widget widget = nullptr;
};
