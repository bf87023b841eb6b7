#pragma once

#include <gtest/gtest.h>

#include <cstddef>

// Scoped forms of the allocation counter the test binary shares with our host,
// which replaces the C library's heap functions and the global operator new and
// delete, so anything that allocates or frees (the standard library, the
// framework's buffers) is seen.
namespace testing_support
{
    // False in a build whose sanitizer owns the heap functions: there the guards
    // below count nothing and inject nothing.
    bool countsAllocations() noexcept;
    const char* whyAllocationsAreNotCounted() noexcept;

    // Counts heap calls made on the calling thread while alive.
    class AllocationGuard
    {
    public:
        AllocationGuard() noexcept;
        ~AllocationGuard() noexcept;
        AllocationGuard (const AllocationGuard&) = delete;
        AllocationGuard& operator= (const AllocationGuard&) = delete;

        std::size_t allocations() const noexcept;
        std::size_t releases() const noexcept;
    };

    // While alive, the allocation numbered `failingAllocation` (counted from 0 on
    // this thread, or on all threads together) and every later one fails: operator
    // new throws std::bad_alloc, malloc and its kin return null. With
    // `smallestBytes`, C-level requests below that size are left alone (see
    // AllocationCounter::failFrom). Only one may be alive at a time.
    class AllocationFailure
    {
    public:
        enum class Scope { thisThread, allThreads };

        explicit AllocationFailure (std::size_t failingAllocation, Scope scope = Scope::thisThread,
                                    std::size_t smallestBytes = 0) noexcept;
        ~AllocationFailure() noexcept;
        AllocationFailure (const AllocationFailure&) = delete;
        AllocationFailure& operator= (const AllocationFailure&) = delete;

        // Allocations attempted in the scope since construction.
        std::size_t attempts() const noexcept;

    private:
        Scope scope;
    };
}

// Skips the calling test, with the reason, where the guards count nothing.
#define SKIP_UNLESS_ALLOCATIONS_ARE_COUNTED()                                                       \
    do {                                                                                            \
        if (! testing_support::countsAllocations())                                                 \
            GTEST_SKIP() << testing_support::whyAllocationsAreNotCounted();                         \
    } while (false)
