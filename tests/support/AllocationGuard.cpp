/*
 * Forwards to the shared AllocationCounter. The guard resets and arms the counter while it lives.
 * The failure object makes allocations fail from a given index until it is destroyed.
 */
#include "AllocationGuard.h"

#include "tools/lv2host/AllocationCounter.h"

namespace testing_support
{
    bool countsAllocations() noexcept { return AllocationCounter::available; }
    const char* whyAllocationsAreNotCounted() noexcept { return AllocationCounter::unavailableReason; }

    AllocationGuard::AllocationGuard() noexcept
    {
        // Resetting before arming makes the counts start at zero for this guard's lifetime.
        AllocationCounter::reset();
        AllocationCounter::arm();
    }

    AllocationGuard::~AllocationGuard() noexcept { AllocationCounter::disarm(); }
    std::size_t AllocationGuard::allocations() const noexcept { return AllocationCounter::count(); }
    std::size_t AllocationGuard::releases() const noexcept { return AllocationCounter::releases(); }

    AllocationFailure::AllocationFailure (std::size_t failingAllocation, Scope failureScope,
                                          std::size_t smallestBytes) noexcept
        : scope (failureScope)
    {
        // The scope becomes a flag that is true only for allThreads.
        AllocationCounter::failFrom (failingAllocation, scope == Scope::allThreads, smallestBytes);
    }

    AllocationFailure::~AllocationFailure() noexcept { AllocationCounter::stopFailing(); }
    std::size_t AllocationFailure::attempts() const noexcept { return AllocationCounter::failureAttempts(); }
}
