#include "NumberText.h"

#include <cctype>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::optional<double> parseDouble (const std::string& text)
{
    if (text.empty() || std::isspace ((unsigned char) text.front()))
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod (text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE)
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> parseInt64 (const std::string& text)
{
    if (text.empty() || std::isspace ((unsigned char) text.front()))
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll (text.c_str(), &end, 10);
    if (end != text.c_str() + text.size() || errno == ERANGE)
        return std::nullopt;
    return (std::int64_t) value;
}

namespace
{
    template <typename T>
    std::string shortest (T value)
    {
        if (std::isnan (value))
            return "nan";
        if (std::isinf (value))
            return value > 0 ? "inf" : "-inf";
        char text[64];
        const auto result = std::to_chars (text, text + sizeof text, value);
        return std::string (text, result.ptr);
    }
}

std::string formatFloat (float value) { return shortest (value); }
std::string formatDouble (double value) { return shortest (value); }

std::string formatDb (double db)
{
    if (! std::isfinite (db) && db < 0)
        return "-inf";
    char text[64];
    std::snprintf (text, sizeof text, "%.3f", db);
    return text;
}
