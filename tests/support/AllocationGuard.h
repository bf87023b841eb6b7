#pragma once

#include <cstddef>

// Scoped forms of the allocation counter the test binary shares with our host,
// which replaces the global operator new/delete family, so anything that
// allocates through them (the standard library, the framework) is seen.
namespace testing_support
{
    // Counts heap allocations made on the calling thread while alive.
    class AllocationGuard
    {
    public:
        AllocationGuard() noexcept;
        ~AllocationGuard() noexcept;
        AllocationGuard (const AllocationGuard&) = delete;
        AllocationGuard& operator= (const AllocationGuard&) = delete;

        std::size_t allocations() const noexcept;
    };

    // While alive, the allocation numbered `failingAllocation` (counted from 0 on
    // this thread, or on all threads together) and every later one throws
    // std::bad_alloc. Only one may be alive at a time.
    class AllocationFailure
    {
    public:
        enum class Scope { thisThread, allThreads };

        explicit AllocationFailure (std::size_t failingAllocation, Scope scope = Scope::thisThread) noexcept;
        ~AllocationFailure() noexcept;
        AllocationFailure (const AllocationFailure&) = delete;
        AllocationFailure& operator= (const AllocationFailure&) = delete;

        // Allocations attempted in the scope since construction.
        std::size_t attempts() const noexcept;

    private:
        Scope scope;
    };
}
