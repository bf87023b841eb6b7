#include "AllocationGuard.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
    struct ThreadCounters
    {
        bool counting = false;
        std::size_t count = 0;
        bool failing = false;
        std::size_t failAt = 0;
        std::size_t attempts = 0;
    };

    thread_local ThreadCounters counters;

    // Failure injection across threads (work the code under test hands to helpers).
    std::atomic<bool> processFailing { false };
    std::atomic<std::size_t> processFailAt { 0 };
    std::atomic<std::size_t> processAttempts { 0 };

    void* allocate (std::size_t size, std::size_t alignment)
    {
        if (counters.counting)
            ++counters.count;

        if (counters.failing && counters.attempts++ >= counters.failAt)
            throw std::bad_alloc();

        if (processFailing.load (std::memory_order_relaxed)
            && processAttempts.fetch_add (1, std::memory_order_relaxed) >= processFailAt.load (std::memory_order_relaxed))
            throw std::bad_alloc();

        if (size == 0)
            size = 1;

        void* p = nullptr;
        if (alignment > alignof (std::max_align_t))
        {
            if (posix_memalign (&p, alignment, size) != 0)
                p = nullptr;
        }
        else
        {
            p = std::malloc (size);
        }

        if (p == nullptr)
            throw std::bad_alloc();
        return p;
    }

    void* allocateNoThrow (std::size_t size, std::size_t alignment) noexcept
    {
        try
        {
            return allocate (size, alignment);
        }
        catch (...)
        {
            return nullptr;
        }
    }
}

namespace testing_support
{
    AllocationGuard::AllocationGuard() noexcept
    {
        counters.count = 0;
        counters.counting = true;
    }

    AllocationGuard::~AllocationGuard() noexcept { counters.counting = false; }
    std::size_t AllocationGuard::allocations() const noexcept { return counters.count; }

    AllocationFailure::AllocationFailure (std::size_t failingAllocation, Scope failureScope) noexcept
        : scope (failureScope)
    {
        if (scope == Scope::thisThread)
        {
            counters.attempts = 0;
            counters.failAt = failingAllocation;
            counters.failing = true;
        }
        else
        {
            processAttempts = 0;
            processFailAt = failingAllocation;
            processFailing = true;
        }
    }

    AllocationFailure::~AllocationFailure() noexcept
    {
        if (scope == Scope::thisThread)
            counters.failing = false;
        else
            processFailing = false;
    }

    std::size_t AllocationFailure::attempts() const noexcept
    {
        return scope == Scope::thisThread ? counters.attempts : processAttempts.load();
    }
}

constexpr std::size_t defaultAlignment = alignof (std::max_align_t);

void* operator new (std::size_t size) { return allocate (size, defaultAlignment); }
void* operator new[] (std::size_t size) { return allocate (size, defaultAlignment); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocateNoThrow (size, defaultAlignment); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocateNoThrow (size, defaultAlignment); }
void* operator new (std::size_t size, std::align_val_t a) { return allocate (size, (std::size_t) a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocate (size, (std::size_t) a); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateNoThrow (size, (std::size_t) a); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateNoThrow (size, (std::size_t) a); }

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
