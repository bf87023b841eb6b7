#include "processor/InlineRandom.h"

#include <gtest/gtest.h>

#include <cstring>

// The inline generator against the framework's, value for value and bit for bit,
// and the seed it hands back: the framework generator continues the sequence.
TEST (InlineRandom, FollowsTheFrameworkGeneratorAndHandsTheSeedBack)
{
    for (const juce::int64 seed : { (juce::int64) 0, (juce::int64) 908556, (juce::int64) 908556 + 977 * 2 + 1,
                                    (juce::int64) -1, (juce::int64) 0x7fffffffffffffffLL })
    {
        juce::Random framework (seed), owner (seed);
        InlineRandom inlined (owner);
        for (int i = 0; i < 200000; ++i)
        {
            const float expected = framework.nextFloat();
            const float got = inlined.nextFloat();
            ASSERT_EQ (std::memcmp (&expected, &got, sizeof got), 0) << "seed " << seed << ", value " << i;
            ASSERT_GE (got, 0.0f);
            ASSERT_LT (got, 1.0f);
        }
        inlined.storeTo (owner);
        EXPECT_EQ (owner.getSeed(), framework.getSeed()) << "seed " << seed;
        EXPECT_EQ (owner.nextFloat(), framework.nextFloat()) << "seed " << seed;
    }
}
