// The host-driven loop on Linux: the instance's face open in a window of the
// test's own (ui:parent, instance access, urid:map), driven by its idle interface.
#include "HostDrivenLoop.h"

#include <lv2/instance-access/instance-access.h>

// After the LV2 headers: Xlib defines macros (Bool, None) that they use as names.
#include "HostWindow.h"

namespace
{
    void ignoreWrite (LV2UI_Controller, std::uint32_t, std::uint32_t, std::uint32_t, const void*) {}
}

struct HostDrivenLoop::Platform
{
    Platform (InProcessHost& h, InProcessInstance& instance, std::string& error)
        : host (h), window (560, 560, error)
    {
        if (! error.empty())
            return;

        LV2_Feature mapFeature { LV2_URID__map, host.urids.mapFeature() };
        LV2_Feature parentFeature { LV2_UI__parent, (void*) (std::uintptr_t) window.window() };
        LV2_Feature instanceFeature { LV2_INSTANCE_ACCESS_URI, instance.get() };
        const LV2_Feature* features[] = { &mapFeature, &parentFeature, &instanceFeature, nullptr };

        LV2UI_Widget widget = nullptr;
        face = host.ui.instantiate (&host.ui, JucePlugin_LV2URI, "", ignoreWrite, nullptr, &widget, features);
        if (face == nullptr)
            error = "the face did not open";
        idle = static_cast<const LV2UI_Idle_Interface*> (host.ui.extension_data (LV2_UI__idleInterface));
    }

    ~Platform()
    {
        if (face != nullptr)
            host.ui.cleanup (face);
    }

    InProcessHost& host;
    HostWindow window;
    LV2UI_Handle face = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
};

HostDrivenLoop::HostDrivenLoop (InProcessHost& host, InProcessInstance& instance, std::string& error)
    : platform (std::make_unique<Platform> (host, instance, error))
{
}

HostDrivenLoop::~HostDrivenLoop() = default;

void HostDrivenLoop::turn()
{
    if (platform->face != nullptr && platform->idle != nullptr)
        platform->idle->idle (platform->face);
}
