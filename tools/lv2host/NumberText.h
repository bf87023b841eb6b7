#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Strict number parsing (the whole text must be the number) and compact,
// exact printing, shared by the command line and the reports.

std::optional<double> parseDouble (const std::string& text);
std::optional<std::int64_t> parseInt64 (const std::string& text);

// The shortest text that reads back as the same float ("50", "0.1", "-inf", "nan").
std::string formatFloat (float value);
// The same for doubles.
std::string formatDouble (double value);
// A level in dB with three decimals, or "-inf".
std::string formatDb (double db);
