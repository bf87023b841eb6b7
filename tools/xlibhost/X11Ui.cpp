#include "X11Ui.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <cstring>

namespace
{
    // A file: URI as a local path ("" for anything else).
    std::string pathOf (const LilvNode* fileUri)
    {
        char* path = fileUri != nullptr ? lilv_file_uri_parse (lilv_node_as_uri (fileUri), nullptr) : nullptr;
        std::string result = path != nullptr ? path : "";
        lilv_free (path);
        return result;
    }

    const LilvUI* findX11Ui (LilvWorld* world, const LilvUIs* uis)
    {
        LilvNode* x11Class = lilv_new_uri (world, LV2_UI__X11UI);
        const LilvUI* found = nullptr;
        LILV_FOREACH (uis, it, uis)
        {
            const LilvUI* ui = lilv_uis_get (uis, it);
            if (lilv_ui_is_a (ui, x11Class))
            {
                found = ui;
                break;
            }
        }
        lilv_node_free (x11Class);
        return found;
    }

    int resizeParent (LV2UI_Feature_Handle handle, int width, int height)
    {
        static_cast<HostWindow*> (handle)->resize (width, height);
        return 0;
    }

    void ignoreWrite (LV2UI_Controller, std::uint32_t, std::uint32_t, std::uint32_t, const void*) {}
}

X11UiLibrary::X11UiLibrary (LilvWorld* world, const LilvPlugin* plugin, std::string& error)
{
    LilvUIs* uis = lilv_plugin_get_uis (plugin);
    const LilvUI* ui = uis != nullptr ? findX11Ui (world, uis) : nullptr;
    if (ui == nullptr)
    {
        lilv_uis_free (uis);
        error = "the plug-in's description names no ui:X11UI";
        return;
    }

    const std::string uiUri = lilv_node_as_uri (lilv_ui_get_uri (ui));
    const std::string binaryPath = pathOf (lilv_ui_get_binary_uri (ui));
    bundle = pathOf (lilv_ui_get_bundle_uri (ui));
    lilv_uis_free (uis);

    binary = dlopen (binaryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (binary == nullptr)
    {
        error = "cannot load the UI binary " + binaryPath + ": " + dlerror();
        return;
    }

    using DescriptorFunction = const LV2UI_Descriptor* (*) (std::uint32_t);
    const auto function = reinterpret_cast<DescriptorFunction> (dlsym (binary, "lv2ui_descriptor"));
    if (function == nullptr)
    {
        error = "the UI binary " + binaryPath + " exports no lv2ui_descriptor";
        return;
    }

    for (std::uint32_t index = 0; const auto* candidate = function (index); ++index)
    {
        if (uiUri == candidate->URI)
        {
            uiDescriptor = candidate;
            return;
        }
    }
    error = "the UI binary has no descriptor for " + uiUri;
}

X11UiLibrary::~X11UiLibrary()
{
    if (binary != nullptr)
        dlclose (binary);
}

OpenX11Ui::OpenX11Ui (const X11UiLibrary& library, const char* pluginUri, LV2_Handle plugin, UridMap& urids,
                      HostWindow& parent, std::string& error)
    : descriptor (*library.descriptor()),
      resizeFeatureData { &parent, resizeParent }
{
    LV2_Feature mapFeature { LV2_URID__map, urids.mapFeature() };
    LV2_Feature parentFeature { LV2_UI__parent, (void*) (std::uintptr_t) parent.window() };
    LV2_Feature instanceFeature { LV2_INSTANCE_ACCESS_URI, plugin };
    LV2_Feature resizeFeature { LV2_UI__resize, &resizeFeatureData };
    LV2_Feature idleFeature { LV2_UI__idleInterface, nullptr };
    const LV2_Feature* features[] = { &mapFeature, &parentFeature, &instanceFeature, &resizeFeature, &idleFeature, nullptr };

    handle = descriptor.instantiate (&descriptor, pluginUri, library.bundlePath().c_str(), ignoreWrite, nullptr,
                                     &widget, features);
    if (handle != nullptr && widget == nullptr)
    {
        descriptor.cleanup (handle);
        handle = nullptr;
    }
    if (handle == nullptr)
    {
        error = "the UI did not instantiate";
        return;
    }

    if (descriptor.extension_data != nullptr)
        idleInterface = static_cast<const LV2UI_Idle_Interface*> (descriptor.extension_data (LV2_UI__idleInterface));
}

OpenX11Ui::~OpenX11Ui()
{
    if (handle != nullptr)
        descriptor.cleanup (handle);
}

bool OpenX11Ui::idle()
{
    return idleInterface == nullptr || idleInterface->idle (handle) == 0;
}
