#pragma once

#include "HostFeatures.h"
#include "PortSet.h"
#include "UridMap.h"

#include <lilv/lilv.h>

#include <string>
#include <vector>

// Plug-in state through lilv and the plug-in's own state:interface. No
// state:mapPath or state:makePath is offered: states are plain properties
// plus control port values.
class StateIO
{
public:
    StateIO (LilvWorld* world, UridMap& urids, const HostFeatures& features, PortSet& ports);

    // Saves the instance's properties and control input values to DIR/state.ttl
    // (creating DIR). Returns false and sets `error` on failure.
    bool save (const LilvPlugin* plugin, LilvInstance* instance, const std::string& dir, std::string& error);

    // Restores a state saved by `save` (or another lilv host): a directory holding
    // state.ttl, or the .ttl file itself. Control values it holds are applied to the ports.
    bool load (LilvInstance* instance, const std::string& path, const std::string& pluginUri, std::string& error);

    struct Property
    {
        std::string key;     // the property's URI
        std::string type;    // its value's atom type URI
        std::string text;    // the value as text (see atomBodyText), or "<N bytes>"
    };

    // The properties the instance stores right now, through its state interface's save().
    std::vector<Property> properties (LilvInstance* instance);

    // Hands `bytes` (plus a terminating zero) to the instance's state interface
    // restore() as the atom:String property `key`, as if a saved state held it.
    // Returns the LV2_State_Status, or -1 when the plug-in has no state interface.
    int restoreString (LilvInstance* instance, const std::string& key, const std::string& bytes);

private:
    LilvWorld* world;
    UridMap& urids;
    const HostFeatures& features;
    PortSet& ports;
};

// Text for the one-line report: backslash, newline, carriage return and tab escaped.
std::string escapeForLine (const std::string& text);
