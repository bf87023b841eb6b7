#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
    thread_local bool armed = false;
    thread_local std::size_t counted = 0;

    // Failure injection on the calling thread, or on all threads together.
    thread_local bool threadFailing = false;
    thread_local std::size_t threadFailFrom = 0;
    thread_local std::size_t threadAttempts = 0;
    std::atomic<bool> processFailing { false };
    std::atomic<std::size_t> processFailFrom { 0 };
    std::atomic<std::size_t> processAttempts { 0 };

    void noteAllocation()
    {
        if (armed)
            ++counted;

        if (threadFailing && threadAttempts++ >= threadFailFrom)
            throw std::bad_alloc();

        if (processFailing.load (std::memory_order_relaxed)
            && processAttempts.fetch_add (1, std::memory_order_relaxed) >= processFailFrom.load (std::memory_order_relaxed))
            throw std::bad_alloc();
    }

    void* allocate (std::size_t size)
    {
        noteAllocation();
        for (;;)
        {
            if (void* p = std::malloc (size == 0 ? 1 : size))
                return p;
            if (const auto handler = std::get_new_handler())
                handler();
            else
                throw std::bad_alloc();
        }
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        noteAllocation();
        auto align = (std::size_t) alignment;
        if (align < sizeof (void*))
            align = sizeof (void*);
        for (;;)
        {
            void* p = nullptr;
            if (posix_memalign (&p, align, size == 0 ? 1 : size) == 0)
                return p;
            if (const auto handler = std::get_new_handler())
                handler();
            else
                throw std::bad_alloc();
        }
    }

    void* allocateNoThrow (std::size_t size) noexcept
    {
        try { return allocate (size); } catch (...) { return nullptr; }
    }

    void* allocateAlignedNoThrow (std::size_t size, std::align_val_t alignment) noexcept
    {
        try { return allocateAligned (size, alignment); } catch (...) { return nullptr; }
    }
}

namespace AllocationCounter
{
    void arm() noexcept { armed = true; }
    void disarm() noexcept { armed = false; }
    bool isArmed() noexcept { return armed; }
    std::size_t count() noexcept { return counted; }
    void reset() noexcept { counted = 0; }

    void failFrom (std::size_t first, bool onAllThreads) noexcept
    {
        if (onAllThreads)
        {
            processAttempts = 0;
            processFailFrom = first;
            processFailing = true;
        }
        else
        {
            threadAttempts = 0;
            threadFailFrom = first;
            threadFailing = true;
        }
    }

    void stopFailing() noexcept
    {
        threadFailing = false;
        processFailing = false;
    }

    std::size_t failureAttempts() noexcept
    {
        return threadFailing ? threadAttempts : processAttempts.load();
    }
}

// The replaced global allocation functions. The program's definitions take the
// place of the standard library's for every module, loaded plug-ins included.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocateNoThrow (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocateNoThrow (size); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAlignedNoThrow (size, alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAlignedNoThrow (size, alignment);
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
