#pragma once

// The atom type a parameter's value is sent as (its rdfs:range).
enum class ValueType { floatValue, doubleValue, intValue, longValue, boolValue, stringValue, pathValue, uriValue };
