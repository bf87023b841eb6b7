#include "Parameters.h"

#include "NumberText.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>

#include <algorithm>
#include <memory>

namespace
{
    struct NodeDeleter { void operator() (LilvNode* node) const { lilv_node_free (node); } };
    using Node = std::unique_ptr<LilvNode, NodeDeleter>;
    struct NodesDeleter { void operator() (LilvNodes* nodes) const { lilv_nodes_free (nodes); } };
    using Nodes = std::unique_ptr<LilvNodes, NodesDeleter>;

    ValueType typeFromRange (const LilvNode* range)
    {
        if (range == nullptr || ! lilv_node_is_uri (range))
            return ValueType::floatValue;
        const std::string text = lilv_node_as_uri (range);
        if (text == LV2_ATOM__Double) return ValueType::doubleValue;
        if (text == LV2_ATOM__Int)    return ValueType::intValue;
        if (text == LV2_ATOM__Long)   return ValueType::longValue;
        if (text == LV2_ATOM__Bool)   return ValueType::boolValue;
        if (text == LV2_ATOM__String) return ValueType::stringValue;
        if (text == LV2_ATOM__Path)   return ValueType::pathValue;
        if (text == LV2_ATOM__URI)    return ValueType::uriValue;
        return ValueType::floatValue;
    }

    void addParameters (LilvWorld* world, const LilvPlugin* plugin, const char* predicateUri, bool writable,
                        std::vector<ParameterInfo>& out)
    {
        const Node predicate (lilv_new_uri (world, predicateUri));
        const Node range (lilv_new_uri (world, "http://www.w3.org/2000/01/rdf-schema#range"));
        const Node defaultValue (lilv_new_uri (world, LV2_CORE__default));
        const Node symbol (lilv_new_uri (world, LV2_CORE__symbol));

        const Nodes declared (lilv_plugin_get_value (plugin, predicate.get()));
        LILV_FOREACH (nodes, it, declared.get())
        {
            const LilvNode* parameter = lilv_nodes_get (declared.get(), it);
            if (! lilv_node_is_uri (parameter))
                continue;

            const std::string uri = lilv_node_as_uri (parameter);
            bool seen = false;
            for (auto& existing : out)
            {
                if (existing.uri == uri)
                {
                    existing.writable = existing.writable || writable;
                    seen = true;
                }
            }
            if (seen)
                continue;

            ParameterInfo info;
            info.uri = uri;
            info.name = localNameOf (uri);
            info.writable = writable;

            const Node rangeNode (lilv_world_get (world, parameter, range.get(), nullptr));
            info.type = typeFromRange (rangeNode.get());

            if (const Node symbolNode { lilv_world_get (world, parameter, symbol.get(), nullptr) })
                info.symbol = lilv_node_as_string (symbolNode.get());

            if (const Node value { lilv_world_get (world, parameter, defaultValue.get(), nullptr) })
            {
                if (lilv_node_is_float (value.get()) || lilv_node_is_int (value.get()))
                    info.defaultText = formatFloat (lilv_node_as_float (value.get()));
                else if (lilv_node_is_bool (value.get()))
                    info.defaultText = lilv_node_as_bool (value.get()) ? "true" : "false";
                else if (lilv_node_is_string (value.get()))
                    info.defaultText = lilv_node_as_string (value.get());
            }

            out.push_back (std::move (info));
        }
    }
}

std::string localNameOf (const std::string& uri)
{
    const auto cut = uri.find_last_of ("#/:");
    return cut == std::string::npos ? uri : uri.substr (cut + 1);
}

std::vector<ParameterInfo> readDeclaredParameters (LilvWorld* world, const LilvPlugin* plugin)
{
    std::vector<ParameterInfo> parameters;
    addParameters (world, plugin, LV2_PATCH__writable, true, parameters);
    addParameters (world, plugin, LV2_PATCH__readable, false, parameters);

    // lilv's order follows its internal node ids, which vary from run to run.
    std::sort (parameters.begin(), parameters.end(),
               [] (const ParameterInfo& a, const ParameterInfo& b) { return a.uri < b.uri; });
    return parameters;
}

const ParameterInfo* findParameter (const std::vector<ParameterInfo>& parameters, const std::string& name)
{
    for (const auto& p : parameters)
        if (p.uri == name)
            return &p;
    for (const auto& p : parameters)
        if (p.name == name)
            return &p;
    for (const auto& p : parameters)
        if (! p.symbol.empty() && p.symbol == name)
            return &p;
    return nullptr;
}

ParameterView::ParameterView (const std::vector<ParameterInfo>& declared)
{
    for (const auto& p : declared)
    {
        order.push_back (p.uri);
        values[p.uri] = Known { Entry { p.name, p.defaultText.value_or ("") }, p.defaultText.has_value() };
    }
}

void ParameterView::set (const std::string& uri, const std::string& valueText)
{
    auto found = values.find (uri);
    if (found == values.end())
    {
        order.push_back (uri);
        found = values.emplace (uri, Known { Entry { localNameOf (uri), {} }, false }).first;
    }
    found->second.entry.value = valueText;
    found->second.known = true;
}

std::vector<ParameterView::Entry> ParameterView::entries() const
{
    std::vector<Entry> result;
    for (const auto& uri : order)
    {
        const auto& value = values.at (uri);
        if (value.known)
            result.push_back (value.entry);
    }
    return result;
}
