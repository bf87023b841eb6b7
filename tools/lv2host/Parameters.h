#pragma once

#include "UridMap.h"
#include "ValueType.h"

#include <lilv/lilv.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// One property-style parameter the plug-in declares with patch:writable or
// patch:readable, e.g. a JUCE parameter <pluginURI>:drive.
struct ParameterInfo
{
    std::string uri;
    std::string name;     // the URI's local name: the part after its last '#', '/' or ':'
    std::string symbol;   // its lv2:symbol, if any
    ValueType type = ValueType::floatValue;
    std::optional<std::string> defaultText;
    bool writable = false;
};

// The part of a URI after its last '#', '/' or ':'.
std::string localNameOf (const std::string& uri);

// Sorted by URI, so reports list them in the same order on every run.
std::vector<ParameterInfo> readDeclaredParameters (LilvWorld* world, const LilvPlugin* plugin);

// The parameter called `name`: by full URI, local name or lv2:symbol (in that order).
const ParameterInfo* findParameter (const std::vector<ParameterInfo>& parameters, const std::string& name);

// What the host knows of each parameter's value: its declared default, then the
// last value the host sent, then the last value the plug-in reported on its atom
// output (whichever came last). Kept in the order of `declared`, then of first report.
class ParameterView
{
public:
    explicit ParameterView (const std::vector<ParameterInfo>& declared);

    void set (const std::string& uri, const std::string& valueText);

    struct Entry { std::string name; std::string value; };
    std::vector<Entry> entries() const;

private:
    struct Known { Entry entry; bool known; };
    std::vector<std::string> order;
    std::map<std::string, Known> values;
};
