#include "StateIO.h"

#include "AtomReader.h"

#include <lv2/atom/atom.h>
#include <lv2/state/state.h>

#include <sys/stat.h>

namespace
{
    bool isDirectory (const std::string& path)
    {
        struct stat info {};
        return stat (path.c_str(), &info) == 0 && S_ISDIR (info.st_mode);
    }

    const LV2_State_Interface* stateInterface (LilvInstance* instance)
    {
        return static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    }
}

StateIO::StateIO (LilvWorld* w, UridMap& map, const HostFeatures& f, PortSet& p)
    : world (w), urids (map), features (f), ports (p)
{
}

bool StateIO::save (const LilvPlugin* plugin, LilvInstance* instance, const std::string& dir, std::string& error)
{
    struct PortValues
    {
        StateIO& io;
        float value = 0.0f;
    } context { *this };

    const auto getValue = [] (const char* symbol, void* user, uint32_t* size, uint32_t* type) -> const void*
    {
        auto& c = *static_cast<PortValues*> (user);
        const auto* info = c.io.ports.findControl (symbol);
        if (info == nullptr || info->kind != PortKind::controlIn)
        {
            *size = *type = 0;
            return nullptr;
        }
        c.value = c.io.ports.controlValue (info->index);
        *size = sizeof (float);
        *type = c.io.urids.map (LV2_ATOM__Float);
        return &c.value;
    };

    LilvState* state = lilv_state_new_from_instance (plugin, instance, urids.mapFeature(),
                                                     nullptr, nullptr, nullptr, nullptr,
                                                     getValue, &context,
                                                     LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                                                     features.get());
    if (state == nullptr)
    {
        error = "the plug-in's state could not be read";
        return false;
    }

    const int result = lilv_state_save (world, urids.mapFeature(), urids.unmapFeature(), state,
                                        nullptr, dir.c_str(), "state.ttl");
    lilv_state_free (state);
    if (result != 0)
    {
        error = "cannot save the state to '" + dir + "'";
        return false;
    }
    return true;
}

bool StateIO::load (LilvInstance* instance, const std::string& path, const std::string& pluginUri, std::string& error)
{
    const std::string file = isDirectory (path) ? path + "/state.ttl" : path;
    struct stat info {};
    if (stat (file.c_str(), &info) != 0)
    {
        error = "no state at '" + file + "'";
        return false;
    }

    LilvState* state = lilv_state_new_from_file (world, urids.mapFeature(), nullptr, file.c_str());
    if (state == nullptr)
    {
        error = "cannot read the state in '" + file + "'";
        return false;
    }

    const LilvNode* statePlugin = lilv_state_get_plugin_uri (state);
    if (statePlugin == nullptr || pluginUri != lilv_node_as_string (statePlugin))
    {
        error = "the state in '" + file + "' is for another plug-in ("
              + (statePlugin != nullptr ? lilv_node_as_string (statePlugin) : "none") + ")";
        lilv_state_free (state);
        return false;
    }

    const auto setValue = [] (const char* symbol, void* user, const void* value, uint32_t size, uint32_t type)
    {
        auto& io = *static_cast<StateIO*> (user);
        const auto* port = io.ports.findControl (symbol);
        if (port == nullptr || port->kind != PortKind::controlIn || value == nullptr)
            return;
        if (type == io.urids.map (LV2_ATOM__Float) && size == sizeof (float))
            io.ports.controlValue (port->index) = *static_cast<const float*> (value);
        else if (type == io.urids.map (LV2_ATOM__Double) && size == sizeof (double))
            io.ports.controlValue (port->index) = (float) *static_cast<const double*> (value);
        else if (type == io.urids.map (LV2_ATOM__Int) && size == sizeof (int32_t))
            io.ports.controlValue (port->index) = (float) *static_cast<const int32_t*> (value);
    };

    lilv_state_restore (state, instance, setValue, this, 0, features.get());
    lilv_state_free (state);
    return true;
}

std::vector<StateIO::Property> StateIO::properties (LilvInstance* instance)
{
    std::vector<Property> result;
    const auto* iface = stateInterface (instance);
    if (iface == nullptr || iface->save == nullptr)
        return result;

    struct Recorder
    {
        StateIO& io;
        std::vector<Property>& out;
    } recorder { *this, result };

    const auto store = [] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size,
                           uint32_t type, uint32_t) -> LV2_State_Status
    {
        auto& r = *static_cast<Recorder*> (handle);
        const char* keyUri = r.io.urids.unmap (key);
        const char* typeUri = r.io.urids.unmap (type);
        auto text = atomBodyText (r.io.urids, type, value, (uint32_t) size);
        r.out.push_back ({ keyUri != nullptr ? keyUri : std::to_string (key),
                           typeUri != nullptr ? typeUri : std::to_string (type),
                           text ? *text : "<" + std::to_string (size) + " bytes>" });
        return LV2_STATE_SUCCESS;
    };

    iface->save (lilv_instance_get_handle (instance), store, &recorder,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.get());
    return result;
}

int StateIO::restoreString (LilvInstance* instance, const std::string& key, const std::string& bytes)
{
    const auto* iface = stateInterface (instance);
    if (iface == nullptr || iface->restore == nullptr)
        return -1;

    struct Source
    {
        LV2_URID key, stringType;
        std::string data;   // the bytes with their terminating zero
    } source { urids.map (key.c_str()), urids.map (LV2_ATOM__String), bytes + std::string (1, '\0') };

    const auto retrieve = [] (LV2_State_Handle handle, uint32_t wanted, size_t* size, uint32_t* type,
                              uint32_t* flags) -> const void*
    {
        const auto& s = *static_cast<const Source*> (handle);
        if (wanted != s.key)
            return nullptr;
        *size = s.data.size();
        *type = s.stringType;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return s.data.data();
    };

    return (int) iface->restore (lilv_instance_get_handle (instance), retrieve, &source,
                                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.get());
}

std::string escapeForLine (const std::string& text)
{
    std::string out;
    out.reserve (text.size());
    for (char c : text)
    {
        switch (c)
        {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:   out += c; break;
        }
    }
    return out;
}
