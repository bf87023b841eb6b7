#include "Changes.h"

#include "NumberText.h"

Change resolveChange (const Assignment& assignment, const PortSet& ports,
                      const std::vector<ParameterInfo>& parameters, UridMap& urids)
{
    Change change;

    if (const auto* port = ports.findControl (assignment.name); port != nullptr && port->kind == PortKind::controlIn)
    {
        const auto value = parseDouble (assignment.value);
        if (! value)
            throw UsageError ("'" + assignment.name + "' is a control port and needs a number, got '"
                              + assignment.value + "'");
        change.target = Change::Target::controlPort;
        change.portIndex = port->index;
        change.portValue = (float) *value;
        return change;
    }

    if (const auto* parameter = findParameter (parameters, assignment.name))
    {
        const auto value = makeAtomValue (parameter->type, assignment.value);
        if (! value)
            throw UsageError ("bad value '" + assignment.value + "' for parameter '" + assignment.name + "'");
        change.target = Change::Target::parameter;
        change.uri = parameter->uri;
        change.property = urids.map (parameter->uri.c_str());
        change.value = *value;
        return change;
    }

    std::string known;
    for (const auto& info : ports.ports())
        if (info.kind == PortKind::controlIn)
            known += " " + info.symbol;
    for (const auto& p : parameters)
        if (p.writable)
            known += " " + p.name;
    throw UsageError ("the plug-in has no control input or parameter '" + assignment.name + "' (it has:"
                      + (known.empty() ? std::string (" none") : known) + ")");
}

std::string valueText (const AtomValue& value)
{
    switch (value.type)
    {
        case ValueType::floatValue:  return formatFloat ((float) value.number);
        case ValueType::doubleValue: return formatDouble (value.number);
        case ValueType::intValue:    return std::to_string ((std::int32_t) value.number);
        case ValueType::longValue:   return std::to_string ((std::int64_t) value.number);
        case ValueType::boolValue:   return value.number != 0.0 ? "true" : "false";
        case ValueType::stringValue:
        case ValueType::pathValue:
        case ValueType::uriValue:    return value.text;
    }
    return {};
}
