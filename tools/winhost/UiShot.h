#pragma once

#include "PluginLibrary.h"
#include "UridMap.h"

#include <lv2/core/lv2.h>

#include <string>
#include <utility>
#include <vector>

// What to do with the plug-in's UI: how long to let it run, where to save the
// screenshot (24-bit BMP) and which pixels of it to report.
struct UiShotRequest
{
    double seconds = 2.0;
    std::string bmpPath;
    std::vector<std::pair<int, int>> pixels;   // in the UI's client coordinates
};

struct UiShotReport
{
    int width = 0, height = 0;                 // the UI window's client size
    int resizeRequests = 0;                    // ui:resize calls the UI made
    std::vector<unsigned> pixelColours;        // 0xRRGGBB, one per requested pixel
};

// Opens the library's UI (lv2ui_descriptor index 0) for the running instance
// `pluginHandle` inside a top-level host window, as a host's ui:parent: URID map,
// instance access and ui:resize are given, messages are pumped and the UI's idle
// interface called at about 60 Hz. Then the UI window is captured and closed.
// Must run on the thread that instantiated the plug-in. False (and `error`) on failure.
bool runUiShot (const PluginLibrary& library, const char* pluginUri, LV2_Handle pluginHandle, UridMap& urids,
                const UiShotRequest& request, UiShotReport& report, std::string& error);
