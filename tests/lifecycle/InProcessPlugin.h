#pragma once

// The plug-in's LV2 entry points linked into the test program itself (the same
// patched client and shared code the bundle is built from), driven as a host
// drives them. Being in the same process as the framework, a test can post work to
// the framework's message thread and watch what a host's free does meanwhile.

#include "HostFeatures.h"
#include "UridMap.h"

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <string>
#include <vector>

// The host side every instance shares: URID map and the required features.
class InProcessHost
{
public:
    InProcessHost();

    UridMap urids;
    HostFeatures features;
    const LV2_Descriptor& plugin;
    const LV2UI_Descriptor& ui;
};

// One plug-in instance with all its ports connected; freed on destruction unless
// free() was called (from whichever thread the test chooses).
class InProcessInstance
{
public:
    explicit InProcessInstance (InProcessHost& host);
    ~InProcessInstance();
    InProcessInstance (const InProcessInstance&) = delete;
    InProcessInstance& operator= (const InProcessInstance&) = delete;

    explicit operator bool() const noexcept { return handle != nullptr; }
    LV2_Handle get() const noexcept { return handle; }

    // One block of `frames` (at most 512) of a quiet tone, with patch:Set of
    // "drive" to `drive` percent at its start.
    void run (int frames, float drive);

    // deactivate() and cleanup().
    void free();

private:
    InProcessHost& host;
    LV2_Handle handle = nullptr;
    std::vector<float> audio[4];
    std::vector<std::uint64_t> atomIn, atomOut;
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
};

// What an instance's state interface save() stores as its "StateString" (empty if
// nothing). Takes the bare handle, so that a test can call it on another thread
// while the instance object is being freed.
std::string savedStateOf (const InProcessHost& host, LV2_Handle instance);
