#include "processor/AdaaRuns.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

// Each shaper's vector run against its scalar ADAA step, bit for bit: outputs and
// the memory left behind, over inputs that take every branch (midpoints, Rare's
// series, logarithmic and plain quotients, Well's knees) and over run lengths
// that leave every tail length, in chunks as the kernels call them; with the
// four-lane groups alone and with the eight-lane AVX2 path first (where the CPU
// has it).
namespace shaper = brazier::shaper;

namespace
{
    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof a) == 0;
    }

    // Inputs in stretches of one character each: loud noise (large steps, sign
    // changes), a slow sine (small steps, Rare's series), repeats and tiny steps
    // (midpoints), values around Well's knees at +-1, exact zeros and -0.
    std::vector<float> branchyInputs (int count)
    {
        juce::Random random (42);
        std::vector<float> x ((size_t) count);
        for (int i = 0; i < count; ++i)
        {
            const float noise = 2.0f * random.nextFloat() - 1.0f;
            switch ((i / 53) % 7)
            {
                case 0:  x[(size_t) i] = 60.0f * noise; break;
                case 1:  x[(size_t) i] = 3.0f * std::sin (0.01f * (float) i); break;
                case 2:  x[(size_t) i] = i % 3 == 0 ? 0.5f : 0.5f + 3.0e-6f * noise; break;
                case 3:  x[(size_t) i] = 1.0f + 0.02f * noise; break;
                case 4:  x[(size_t) i] = (i % 2 == 0 ? -1.0f : 1.0f) * (1.0f + 0.5f * noise); break;
                case 5:  x[(size_t) i] = i % 4 == 0 ? -0.0f : (i % 4 == 1 ? 0.0f : 1.0e-7f * noise); break;
                default: x[(size_t) i] = 0.7f * noise + 0.4f * (float) ((i / 5) % 3 - 1); break;
            }
        }
        return x;
    }

    template <typename Shaper>
    void expectRunEqualsScalarSteps (const char* name)
    {
        const auto inputs = branchyInputs (4000);
        juce::Random lengths (3);

        PreampStage::AdaaMemory scalarMemory { 0.25f, 0.0f }, vectorMemory { 0.25f, 0.0f };
        scalarMemory.prevIntegral = vectorMemory.prevIntegral = Shaper::F (0.25f);
        std::vector<float> run;
        size_t start = 0;
        int chunk = 0;
        while (start < inputs.size())
        {
            // Every length from 1 to 12, then longer ones, in turn.
            const size_t wanted = chunk < 12 ? (size_t) chunk + 1 : (size_t) lengths.nextInt ({ 1, 300 });
            const size_t n = std::min (wanted, inputs.size() - start);
            ++chunk;

            // The scalar step as the kernels ran it per block: start, steps, finish.
            std::vector<float> expected (inputs.begin() + (long) start, inputs.begin() + (long) (start + n));
            shaper::Stepper<Shaper> stepper;
            stepper.start (scalarMemory.prevInput);
            for (auto& x : expected)
                x = stepper.step (scalarMemory, x);
            stepper.finish (scalarMemory);

            run.assign (inputs.begin() + (long) start, inputs.begin() + (long) (start + n));
            shaper::adaaRun<Shaper> (run.data(), (int) n, vectorMemory);

            for (size_t i = 0; i < n; ++i)
                ASSERT_TRUE (sameBits (run[i], expected[i]))
                    << name << ": sample " << start + i << " (input " << inputs[start + i] << ", run of " << n
                    << "): " << run[i] << " against " << expected[i];
            ASSERT_TRUE (sameBits (vectorMemory.prevInput, scalarMemory.prevInput)) << name << " after " << start + n;
            ASSERT_TRUE (sameBits (vectorMemory.prevIntegral, scalarMemory.prevIntegral)) << name << " after " << start + n;
            start += n;
        }
    }
}

namespace
{
    class AdaaRunWidths : public testing::TestWithParam<bool>
    {
    protected:
        void SetUp() override { previous = shaper::useWideVectors (GetParam()); }
        void TearDown() override { shaper::useWideVectors (previous); }
        bool previous = false;
    };
}

TEST_P (AdaaRunWidths, RareEqualsItsScalarStep)   { expectRunEqualsScalarSteps<shaper::Rare> ("Rare"); }
TEST_P (AdaaRunWidths, MediumEqualsItsScalarStep) { expectRunEqualsScalarSteps<shaper::Medium> ("Medium"); }
TEST_P (AdaaRunWidths, WellEqualsItsScalarStep)   { expectRunEqualsScalarSteps<shaper::Well> ("Well"); }

INSTANTIATE_TEST_SUITE_P (AdaaRun, AdaaRunWidths, testing::Values (false, true),
                          [] (const testing::TestParamInfo<bool>& param) { return param.param ? "Wide" : "FourLanes"; });

TEST (AdaaRun, WideVectorsAreUsedWhereTheCpuHasThem)
{
    // The switch reports the path the build and the CPU give (the default), so a
    // machine with AVX2 runs the wide path in the equality tests above.
    const bool byDefault = shaper::useWideVectors (true);
    const bool available = shaper::useWideVectors (byDefault);
    EXPECT_EQ (byDefault, available);
    std::printf ("wide AVX2 path: %s\n", available ? "in use" : "not available");
}

TEST (AdaaRun, EmptyRunLeavesTheMemory)
{
    PreampStage::AdaaMemory m { 0.5f, shaper::Medium::F (0.5f) };
    const auto before = m;
    shaper::adaaRun<shaper::Medium> (nullptr, 0, m);
    EXPECT_EQ (m.prevInput, before.prevInput);
    EXPECT_EQ (m.prevIntegral, before.prevIntegral);
}
