#include "processor/StateSafety.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
    std::vector<char> bytesOf (const juce::MemoryBlock& block)
    {
        return { block.begin(), block.end() };
    }
}

TEST (StateString, AcceptsWhatTheFrameworkWrites)
{
    for (size_t size : { 0u, 1u, 2u, 3u, 100u, 4097u })
    {
        juce::MemoryBlock block (size);
        juce::Random (42).fillBitsRandomly (block.getData(), size);
        const auto text = block.toBase64Encoding();
        EXPECT_TRUE (brazier::isUsableStateString (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1)) << text;

        juce::MemoryBlock decoded;
        decoded.fromBase64Encoding (text);
        // Compared as byte lists: the framework's own comparison hands memcmp a null
        // pointer for empty blocks.
        EXPECT_EQ (bytesOf (decoded), bytesOf (block));
    }
}

TEST (StateString, RejectsCountsAndCharactersTheReaderWouldMisuse)
{
    const char* cases[] = {
        "",                  // nothing
        "-1.",               // negative count: a huge allocation
        "-1.AAAA",
        "4294967295.",       // huge count
        "999999999999.AB",
        "100.AB",            // more bytes than the characters carry
        "+3.ABCD",           // signed
        " 3.ABCD",           // leading space
        "3ABCD",             // no dot
        ".ABCD",             // no count
        "3.AB=D",            // outside the alphabet
        "3.AB\xff" "D",
    };
    for (const char* text : cases)
        EXPECT_FALSE (brazier::isUsableStateString (text, std::strlen (text) + 1)) << text;

    EXPECT_FALSE (brazier::isUsableStateString (nullptr, 10));
}

TEST (StateString, StopsAtTheFirstZeroByte)
{
    const char text[] = "3.ABCD\0garbage";
    EXPECT_TRUE (brazier::isUsableStateString (text, sizeof (text)));
    EXPECT_TRUE (brazier::isUsableStateString ("3.ABCD", 6));   // unterminated but sized
}
