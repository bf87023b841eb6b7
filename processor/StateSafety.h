#pragma once

#include <cstddef>

namespace juce { class XmlElement; class AudioProcessorValueTreeState; class ValueTree; }

namespace brazier
{
    // True when `data` (up to `size` bytes, ending at the first zero byte) is the
    // framework's saved-state text: a decimal byte count, a dot and that many bytes'
    // worth of its 6-bit alphabet. The framework's reader trusts the count, so a
    // corrupted count ("-1.", a huge number) would allocate without bound; such text
    // is unusable and must be ignored. Pure and allocation-free; any thread.
    bool isUsableStateString (const char* data, std::size_t size) noexcept;

    // A saved state is about 200 bytes: the root "STATE" holding one element per
    // parameter, two levels deep. The framework's XML reader recurses once per
    // nesting level, so a block nested thousands of levels deep would take seconds
    // or overflow the stack; bounds far beyond any real state keep it from ever
    // reading such a block.
    constexpr int maxStateBytes = 64 * 1024;
    constexpr int maxStateDepth = 8;

    // True when the block may go to the framework's reader: at most maxStateBytes,
    // and, where it carries the framework's XML header, text that is UTF-8
    // throughout and whose elements nest at most maxStateDepth deep (the text read is
    // the stated length or the rest of the block, up to a zero byte, as the framework
    // reads it). A document type declaration is refused too: a state never has one.
    // Blocks without the header pass; the framework ignores them. Pure, no
    // recursion, no allocation; any thread.
    bool isParsableStateBlock (const void* data, int sizeInBytes) noexcept;

    // Whether the text is whole UTF-8 sequences: each lead byte followed by as many
    // continuation bytes as it announces, within the length. The framework's XML
    // reader steps over a sequence by its lead byte alone, so a sequence cut off by
    // the end of the text would take it past the end of what it reads.
    bool isUtf8 (const char* text, std::size_t length) noexcept;

    // Elements' nesting depth in XML text, counted without parsing and without
    // recursion; stops counting once past `limit`. Comments, CDATA sections and
    // processing instructions do not nest; quoted attribute values are skipped; a
    // "<" inside an unfinished tag opens another element, so malformed text counts
    // deeper, never shallower, than a parser would go. A "<!DOCTYPE" or other
    // declaration counts as limit + 1.
    int xmlNestingDepth (const char* text, std::size_t length, int limit) noexcept;

    // Replaces every non-finite "value" of the state's "PARAM" elements with the
    // parameter's current value (its default when that is not finite), so a restored "nan" or "inf" leaves that parameter
    // as it was. Runs on the thread that restores state.
    void keepCurrentValuesForNonFinite (juce::XmlElement& state,
                                        const juce::AudioProcessorValueTreeState& parameters);

    // After a restore: rewrites the parameter tree into the form a fresh instance
    // saves, a copy of `freshTree` (the tree as the framework built it for a new
    // instance: its type and its elements, one per parameter, in its order) with
    // each parameter's current value. Whatever the restored tree carried besides
    // (unknown or duplicate elements, attributes, values the parameters could not
    // take as written, such as "abc" or an index out of range) is dropped, so the
    // next save writes the values the instance runs with. The parameters' values
    // do not change. Runs on the thread that restores state.
    void keepOnlyCurrentValues (juce::AudioProcessorValueTreeState& parameters, const juce::ValueTree& freshTree);
}
