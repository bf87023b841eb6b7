#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <malloc.h>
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
    if (! AllocationCounter::available)
        GTEST_SKIP() << AllocationCounter::unavailableReason;
    AllocationCounter::reset();
    allocateEveryKind();
    EXPECT_EQ (AllocationCounter::count(), 0u);

    {
        AllocationCounter::Scope armed;
        allocateEveryKind();
    }
    EXPECT_FALSE (AllocationCounter::isArmed());
    EXPECT_EQ (AllocationCounter::count(), 8u);
    EXPECT_EQ (AllocationCounter::releases(), 8u);

    allocateEveryKind();
    EXPECT_EQ (AllocationCounter::count(), 8u);
    AllocationCounter::reset();
    EXPECT_EQ (AllocationCounter::count(), 0u);
    EXPECT_EQ (AllocationCounter::releases(), 0u);
}

TEST (AllocationCounter, CountsTheCLibrarysHeapFunctions)
{
    if (! AllocationCounter::available)
        GTEST_SKIP() << AllocationCounter::unavailableReason;
    // Called through pointers the compiler cannot see through, so no pair of
    // allocation and release is optimised away.
    void* (*volatile mallocFn) (std::size_t) = &std::malloc;
    void* (*volatile callocFn) (std::size_t, std::size_t) = &std::calloc;
    void* (*volatile reallocFn) (void*, std::size_t) = &std::realloc;
    void* (*volatile alignedFn) (std::size_t, std::size_t) = &aligned_alloc;
    void* (*volatile memalignFn) (std::size_t, std::size_t) = &memalign;
    int (*volatile posixMemalignFn) (void**, std::size_t, std::size_t) = &posix_memalign;
    void (*volatile freeFn) (void*) = &std::free;

    struct Case { const char* what; std::function<void()> call; std::size_t allocations, releases; };
    const Case cases[] = {
        { "malloc, free", [&] { freeFn (mallocFn (100)); }, 1, 1 },
        { "calloc, free", [&] { freeFn (callocFn (10, 10)); }, 1, 1 },
        { "realloc of null, grow, to 0", [&] { reallocFn (reallocFn (reallocFn (nullptr, 8), 1 << 16), 0); }, 2, 1 },
        { "aligned_alloc", [&] { freeFn (alignedFn (64, 128)); }, 1, 1 },
        { "memalign", [&] { freeFn (memalignFn (64, 100)); }, 1, 1 },
        { "posix_memalign", [&] { void* p = nullptr; EXPECT_EQ (posixMemalignFn (&p, 64, 100), 0); freeFn (p); }, 1, 1 },
        { "free of null", [&] { freeFn (nullptr); }, 0, 0 },
    };
    for (const auto& c : cases)
    {
        AllocationCounter::reset();
        {
            AllocationCounter::Scope armed;
            c.call();
        }
        EXPECT_EQ (AllocationCounter::count(), c.allocations) << c.what;
        EXPECT_EQ (AllocationCounter::releases(), c.releases) << c.what;
    }
}

TEST (AllocationCounter, InjectedExhaustionFailsEveryKindFromTheChosenAllocation)
{
    if (! AllocationCounter::available)
        GTEST_SKIP() << AllocationCounter::unavailableReason;
    void* (*volatile mallocFn) (std::size_t) = &std::malloc;
    void* (*volatile reallocFn) (void*, std::size_t) = &std::realloc;
    int (*volatile posixMemalignFn) (void**, std::size_t, std::size_t) = &posix_memalign;
    const auto newThrows = []
    {
        try { ::operator delete (::operator new (8)); } catch (const std::bad_alloc&) { return true; }
        return false;
    };

    // Nothing that may allocate (the test framework's checks) runs while failing.
    void* kept = mallocFn (16);
    AllocationCounter::failFrom (1, false);
    void* first = mallocFn (16);                        // allocation 0 still succeeds
    void* second = mallocFn (16);
    void* grown = reallocFn (kept, 1 << 20);            // fails: the old block stays valid
    void* aligned = nullptr;
    const int alignedResult = posixMemalignFn (&aligned, 64, 64);
    const bool threw = newThrows();
    void* nothrow = ::operator new (8, std::nothrow);
    const auto attempts = AllocationCounter::failureAttempts();
    AllocationCounter::stopFailing();

    EXPECT_NE (first, nullptr);
    EXPECT_EQ (second, nullptr);
    EXPECT_EQ (grown, nullptr);
    EXPECT_EQ (alignedResult, ENOMEM);
    EXPECT_TRUE (threw);
    EXPECT_EQ (nothrow, nullptr);
    EXPECT_GE (attempts, 6u);   // throwing may try the heap for the exception too

    // Only large C requests and operator new take part when a smallest size is given.
    AllocationCounter::failFrom (0, false, 1024);
    void* small = mallocFn (100);
    void* large = mallocFn (1024);
    const bool smallNewThrew = newThrows();
    const auto smallAttempts = AllocationCounter::failureAttempts();
    AllocationCounter::stopFailing();

    EXPECT_NE (small, nullptr);
    EXPECT_EQ (large, nullptr);
    EXPECT_TRUE (smallNewThrew);
    EXPECT_EQ (smallAttempts, 2u);

    std::free (small);
    std::free (first);
    std::free (kept);
    void* after = mallocFn (1 << 20);
    EXPECT_NE (after, nullptr);
    std::free (after);
}

TEST (AllocationCounter, CountsOnlyTheArmedThread)
{
    if (! AllocationCounter::available)
        GTEST_SKIP() << AllocationCounter::unavailableReason;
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
    if (! AllocationCounter::available)
        GTEST_SKIP() << AllocationCounter::unavailableReason;
    void* p = ::operator new (100, std::align_val_t (256));
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (p) % 256, 0u);
    ::operator delete (p, std::align_val_t (256));
    EXPECT_THROW ((void) ::operator new (std::size_t (-1) / 2), std::bad_alloc);
    EXPECT_EQ (::operator new (std::size_t (-1) / 2, std::nothrow), nullptr);
}
