#include "support/AllocationGuard.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace testing_support;

// The block calls run on the host's audio thread: no allocation, whatever the
// rate, block length, parameter changes, page changes and bypass toggles.
TEST (AudioThread, BlockCallsAllocateNothing)
{
    SKIP_UNLESS_ALLOCATIONS_ARE_COUNTED();
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (int maxBlock : { 64, 512, 2048 })
        {
            Harness h (rate, maxBlock);
            const auto signal = makeSignal (2, 6 * maxBlock + 7, rate);
            juce::Random random (9);
            juce::AudioBuffer<float> block (2, maxBlock);
            juce::MidiBuffer midi;

            size_t allocations = 0, releases = 0;
            for (int step = 0; step < 60; ++step)
            {
                // Parameter changes happen on another thread in a host; set them
                // outside the guarded region.
                setParameter (h.processor, "drive", random.nextFloat() * 100.0f);
                setParameter (h.processor, "blend", random.nextFloat() * 100.0f);
                setParameter (h.processor, "page", (float) random.nextInt (3));
                h.playHead.timeInSamples = random.nextBool() ? std::optional<juce::int64> (random.nextInt (100000))
                                                             : std::nullopt;

                const int n = 1 + random.nextInt (maxBlock);
                block.setSize (2, n, false, false, true);
                for (int c = 0; c < 2; ++c)
                    block.copyFrom (c, 0, signal[(size_t) c].data(), n);

                AllocationGuard guard;
                if (random.nextInt (4) == 0)
                    h.processor.processBlockBypassed (block, midi);
                else
                    h.processor.processBlock (block, midi);
                allocations += guard.allocations();
                releases += guard.releases();
            }
            EXPECT_EQ (allocations, 0u) << rate << " Hz, max block " << maxBlock;
            EXPECT_EQ (releases, 0u) << rate << " Hz, max block " << maxBlock;
        }
    }
}

TEST (AudioThread, GuardSeesAllocations)
{
    SKIP_UNLESS_ALLOCATIONS_ARE_COUNTED();
    AllocationGuard guard;
    auto vector = std::make_unique<std::vector<int>> (10);
    EXPECT_GE (guard.allocations(), 2u);
}

// The framework's audio buffers allocate with malloc, not operator new: a buffer
// that grows is counted, and one that is freed too.
TEST (AudioThread, GuardSeesAGrowingAudioBuffer)
{
    SKIP_UNLESS_ALLOCATIONS_ARE_COUNTED();
    juce::AudioBuffer<float> buffer (2, 64);
    {
        AllocationGuard guard;
        buffer.setSize (2, 4096, false, false, true);
        EXPECT_GE (guard.allocations(), 1u);
        EXPECT_GE (guard.releases(), 1u);
    }
    {
        AllocationGuard guard;
        buffer.setSize (2, 1024, false, false, true);   // fits the storage it has
        EXPECT_EQ (guard.allocations(), 0u);
        EXPECT_EQ (guard.releases(), 0u);
    }
    {
        // Exhaustion reaches the buffer, which throws as the framework promises.
        AllocationFailure failure (0);
        EXPECT_THROW (buffer.setSize (2, 1 << 16), std::bad_alloc);
    }
}
