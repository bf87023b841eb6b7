#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <new>
#include <thread>

namespace
{
    // Direct calls of the allocation functions: a compiler may not leave them out
    // the way it may drop a new-expression whose result is unused.
    void allocateEveryKind()
    {
        ::operator delete (::operator new (8));
        ::operator delete[] (::operator new[] (8));
        ::operator delete (::operator new (64, std::align_val_t (64)), std::align_val_t (64));
        ::operator delete[] (::operator new[] (64, std::align_val_t (64)), std::align_val_t (64));
        ::operator delete (::operator new (8, std::nothrow));
        ::operator delete[] (::operator new[] (8, std::nothrow));
        ::operator delete (::operator new (64, std::align_val_t (64), std::nothrow), std::align_val_t (64));
        ::operator delete[] (::operator new[] (64, std::align_val_t (64), std::nothrow), std::align_val_t (64));
    }
}

TEST (AllocationCounter, CountsEveryOverloadOnlyWhileArmed)
{
    AllocationCounter::reset();
    allocateEveryKind();
    EXPECT_EQ (AllocationCounter::count(), 0u);

    {
        AllocationCounter::Scope armed;
        allocateEveryKind();
    }
    EXPECT_FALSE (AllocationCounter::isArmed());
    EXPECT_EQ (AllocationCounter::count(), 8u);

    allocateEveryKind();
    EXPECT_EQ (AllocationCounter::count(), 8u);
    AllocationCounter::reset();
    EXPECT_EQ (AllocationCounter::count(), 0u);
}

TEST (AllocationCounter, CountsOnlyTheArmedThread)
{
    AllocationCounter::reset();
    std::size_t otherThreadCount = 99;
    {
        AllocationCounter::Scope armed;
        std::thread other ([&]
        {
            allocateEveryKind();
            otherThreadCount = AllocationCounter::count();
        });
        other.join();
    }
    EXPECT_EQ (otherThreadCount, 0u);
    // Starting the thread may allocate on this thread; the other thread's eight did not count here.
    EXPECT_LT (AllocationCounter::count(), 8u);
}

TEST (AllocationCounter, AlignedAllocationsAreAligned)
{
    void* p = ::operator new (100, std::align_val_t (256));
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (p) % 256, 0u);
    ::operator delete (p, std::align_val_t (256));
    EXPECT_THROW ((void) ::operator new (std::size_t (-1) / 2), std::bad_alloc);
    EXPECT_EQ (::operator new (std::size_t (-1) / 2, std::nothrow), nullptr);
}
