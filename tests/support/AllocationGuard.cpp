#include "AllocationGuard.h"

#include "tools/lv2host/AllocationCounter.h"

namespace testing_support
{
    AllocationGuard::AllocationGuard() noexcept
    {
        AllocationCounter::reset();
        AllocationCounter::arm();
    }

    AllocationGuard::~AllocationGuard() noexcept { AllocationCounter::disarm(); }
    std::size_t AllocationGuard::allocations() const noexcept { return AllocationCounter::count(); }

    AllocationFailure::AllocationFailure (std::size_t failingAllocation, Scope failureScope) noexcept
        : scope (failureScope)
    {
        AllocationCounter::failFrom (failingAllocation, scope == Scope::allThreads);
    }

    AllocationFailure::~AllocationFailure() noexcept { AllocationCounter::stopFailing(); }
    std::size_t AllocationFailure::attempts() const noexcept { return AllocationCounter::failureAttempts(); }
}
