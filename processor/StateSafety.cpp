#include "StateSafety.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>

namespace brazier
{
bool isUsableStateString (const char* data, std::size_t size) noexcept
{
    if (data == nullptr)
        return false;

    const auto* end = static_cast<const char*> (std::memchr (data, 0, size));
    const std::size_t length = end != nullptr ? (std::size_t) (end - data) : size;

    // Byte count: 1 to 9 decimal digits, nothing else.
    std::size_t i = 0;
    std::size_t declaredBytes = 0;
    for (; i < length && data[i] >= '0' && data[i] <= '9'; ++i)
    {
        if (i == 9)
            return false;
        declaredBytes = declaredBytes * 10 + (std::size_t) (data[i] - '0');
    }

    if (i == 0 || i >= length || data[i] != '.')
        return false;

    static constexpr char alphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    const std::size_t numChars = length - i - 1;
    for (std::size_t k = i + 1; k < length; ++k)
        if (std::memchr (alphabet, data[k], sizeof (alphabet) - 1) == nullptr)
            return false;

    // Each character carries 6 bits: the count may not ask for more than they hold.
    return declaredBytes <= (numChars * 6 + 7) / 8;
}

void keepCurrentValuesForNonFinite (juce::XmlElement& state,
                                    const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto* param : state.getChildWithTagNameIterator ("PARAM"))
    {
        if (! param->hasAttribute ("value"))
            continue;

        const auto value = param->getDoubleAttribute ("value");
        if (std::isfinite (value))
            continue;

        const auto id = param->getStringAttribute ("id");
        auto* parameter = parameters.getParameter (id);
        auto* raw = parameters.getRawParameterValue (id);
        if (parameter == nullptr || raw == nullptr)
        {
            param->removeAttribute ("value");
            continue;
        }

        const float current = raw->load();
        param->setAttribute ("value", std::isfinite (current)
                                          ? (double) current
                                          : (double) parameter->convertFrom0to1 (parameter->getDefaultValue()));
    }
}
}
