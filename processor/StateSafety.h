#pragma once

#include <cstddef>

namespace juce { class XmlElement; class AudioProcessorValueTreeState; }

namespace brazier
{
    // True when `data` (up to `size` bytes, ending at the first zero byte) is the
    // framework's saved-state text: a decimal byte count, a dot and that many bytes'
    // worth of its 6-bit alphabet. The framework's reader trusts the count, so a
    // corrupted count ("-1.", a huge number) would allocate without bound; such text
    // is unusable and must be ignored. Pure and allocation-free; any thread.
    bool isUsableStateString (const char* data, std::size_t size) noexcept;

    // Replaces every non-finite "value" of the state's "PARAM" elements with the
    // parameter's current value (its default when that is not finite), so a restored "nan" or "inf" leaves that parameter
    // as it was. Runs on the thread that restores state.
    void keepCurrentValuesForNonFinite (juce::XmlElement& state,
                                        const juce::AudioProcessorValueTreeState& parameters);
}
