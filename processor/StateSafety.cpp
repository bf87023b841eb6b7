#include "StateSafety.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

namespace
{
    bool startsWith (const char* text, std::size_t at, std::size_t length, const char* prefix) noexcept
    {
        const std::size_t n = std::strlen (prefix);
        return at + n <= length && std::memcmp (text + at, prefix, n) == 0;
    }

    // Position just past the first `terminator` at or after `from`, or `length`.
    std::size_t skipPast (const char* text, std::size_t from, std::size_t length, const char* terminator) noexcept
    {
        const std::size_t n = std::strlen (terminator);
        for (std::size_t i = from; i + n <= length; ++i)
            if (std::memcmp (text + i, terminator, n) == 0)
                return i + n;
        return length;
    }
}

bool isUtf8 (const char* text, std::size_t length) noexcept
{
    std::size_t i = 0;
    while (i < length)
    {
        const auto lead = (unsigned char) text[i++];
        const int following = lead < 0x80 ? 0 : (lead & 0xe0) == 0xc0 ? 1 : (lead & 0xf0) == 0xe0 ? 2
                            : (lead & 0xf8) == 0xf0 ? 3 : -1;
        if (following < 0 || (std::size_t) following > length - i)
            return false;
        for (int k = 0; k < following; ++k)
            if (((unsigned char) text[i++] & 0xc0) != 0x80)
                return false;
    }
    return true;
}

int xmlNestingDepth (const char* text, std::size_t length, int limit) noexcept
{
    int depth = 0, deepest = 0;
    std::size_t i = 0;
    while (i < length && deepest <= limit)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }

        if (startsWith (text, i, length, "<!--"))
            i = skipPast (text, i + 4, length, "-->");
        else if (startsWith (text, i, length, "<![CDATA["))
            i = skipPast (text, i + 9, length, "]]>");
        else if (startsWith (text, i, length, "<?"))
            i = skipPast (text, i + 2, length, "?>");
        else if (startsWith (text, i, length, "<!"))
            return limit + 1;
        else if (startsWith (text, i, length, "</"))
        {
            depth = std::max (0, depth - 1);
            i = skipPast (text, i + 2, length, ">");
        }
        else
        {
            deepest = std::max (deepest, ++depth);
            // The tag up to its closing ">", quoted values skipped; "/>" closes it again.
            char quote = 0;
            char previous = 0;
            for (++i; i < length; ++i)
            {
                const char c = text[i];
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '<')
                    break;   // an unfinished tag: the next one counts from here
                else if (c == '>')
                {
                    if (previous == '/')
                        --depth;
                    ++i;
                    break;
                }
                previous = c;
            }
        }
    }
    return deepest;
}

bool isParsableStateBlock (const void* data, int sizeInBytes) noexcept
{
    if (data == nullptr || sizeInBytes <= 0)
        return true;
    if (sizeInBytes > maxStateBytes)
        return false;

    // The framework's header: a little-endian magic number, then the text's length.
    const auto* bytes = static_cast<const unsigned char*> (data);
    const auto word = [bytes] (int at)
    {
        return (std::uint32_t) bytes[at] | (std::uint32_t) bytes[at + 1] << 8
             | (std::uint32_t) bytes[at + 2] << 16 | (std::uint32_t) bytes[at + 3] << 24;
    };
    if (sizeInBytes <= 8 || word (0) != 0x21324356u)
        return true;

    const auto stated = (std::int32_t) word (4);
    if (stated <= 0)
        return true;
    const auto* text = reinterpret_cast<const char*> (bytes + 8);
    std::size_t length = (std::size_t) std::min (sizeInBytes - 8, (int) stated);
    if (const auto* end = static_cast<const char*> (std::memchr (text, 0, length)))
        length = (std::size_t) (end - text);

    return isUtf8 (text, length) && xmlNestingDepth (text, length, maxStateDepth) <= maxStateDepth;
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

void keepOnlyCurrentValues (juce::AudioProcessorValueTreeState& parameters, const juce::ValueTree& freshTree)
{
    // Each element gets the value its parameter holds, as the framework writes it,
    // so taking the tree changes no parameter.
    auto normal = freshTree.createCopy();
    for (auto param : normal)
        if (const auto* raw = parameters.getRawParameterValue (param.getProperty ("id").toString()))
            param.setProperty ("value", raw->load(), nullptr);
    parameters.replaceState (normal);
}
}
