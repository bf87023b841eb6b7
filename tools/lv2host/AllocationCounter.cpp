#include "AllocationCounter.h"

#if BRAZIER_ALLOCATION_COUNTING

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <malloc.h>
#include <new>

// The C library's own allocator, under the names glibc exports for programs that
// replace the public ones.
extern "C"
{
    void* __libc_malloc (std::size_t size);
    void* __libc_calloc (std::size_t count, std::size_t size);
    void* __libc_realloc (void* p, std::size_t size);
    void __libc_free (void* p);
    void* __libc_memalign (std::size_t alignment, std::size_t size);
    void* __libc_valloc (std::size_t size);
    void* __libc_pvalloc (std::size_t size);
}

namespace
{
    // Plain thread-locals of the executable: reached without any allocation, on
    // any thread, from the first heap call on.
    thread_local bool armed = false;
    thread_local std::size_t counted = 0;
    thread_local std::size_t released = 0;

    // Failure injection on the calling thread, or on all threads together.
    thread_local bool threadFailing = false;
    thread_local std::size_t threadFailFrom = 0;
    thread_local std::size_t threadAttempts = 0;
    std::atomic<bool> processFailing { false };
    std::atomic<std::size_t> processFailFrom { 0 };
    std::atomic<std::size_t> processAttempts { 0 };
    std::atomic<std::size_t> smallestFailing { 0 };

    // Set while a C function serves operator new, whose failure always throws.
    thread_local bool servingNew = false;

    // Counts one allocation; false when the injection says it must fail.
    bool noteAllocation (std::size_t bytes) noexcept
    {
        if (armed)
            ++counted;

        if (! servingNew && bytes < smallestFailing.load (std::memory_order_relaxed))
            return true;

        if (threadFailing && threadAttempts++ >= threadFailFrom)
            return false;

        if (processFailing.load (std::memory_order_relaxed)
            && processAttempts.fetch_add (1, std::memory_order_relaxed) >= processFailFrom.load (std::memory_order_relaxed))
            return false;

        return true;
    }

    void noteRelease (void* p) noexcept
    {
        if (armed && p != nullptr)
            ++released;
    }

    void* failed() noexcept
    {
        errno = ENOMEM;
        return nullptr;
    }

    struct ServingNew
    {
        ServingNew() noexcept { servingNew = true; }
        ~ServingNew() { servingNew = false; }
    };

    void* allocate (std::size_t size)
    {
        for (;;)
        {
            void* p = nullptr;
            {
                const ServingNew serving;
                p = std::malloc (size == 0 ? 1 : size);
            }
            if (p != nullptr)
                return p;
            if (const auto handler = std::get_new_handler())
                handler();
            else
                throw std::bad_alloc();
        }
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        auto align = (std::size_t) alignment;
        if (align < sizeof (void*))
            align = sizeof (void*);
        for (;;)
        {
            void* p = nullptr;
            int result = 0;
            {
                const ServingNew serving;
                result = posix_memalign (&p, align, size == 0 ? 1 : size);
            }
            if (result == 0)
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
    std::size_t releases() noexcept { return released; }
    void reset() noexcept { counted = released = 0; }

    void failFrom (std::size_t first, bool onAllThreads, std::size_t smallestBytes) noexcept
    {
        smallestFailing = smallestBytes;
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
        smallestFailing = 0;
    }

    std::size_t failureAttempts() noexcept
    {
        return threadFailing ? threadAttempts : processAttempts.load();
    }
}

// The replaced C allocation functions. Defined in the executable, they take the
// place of the C library's for every module: the C library itself, the C++
// runtime and plug-ins loaded later (the link exports them, see CMakeLists.txt).
extern "C"
{
    void* malloc (std::size_t size) noexcept
    {
        return noteAllocation (size) ? __libc_malloc (size) : failed();
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        return noteAllocation (count * size) ? __libc_calloc (count, size) : failed();
    }

    void* realloc (void* p, std::size_t size) noexcept
    {
        if (p != nullptr && size == 0)
        {
            noteRelease (p);
            return __libc_realloc (p, 0);
        }
        // Growing, shrinking or moving may take new memory: one allocation. On
        // failure the old block stays valid, as the C library promises.
        return noteAllocation (size) ? __libc_realloc (p, size) : failed();
    }

    void free (void* p) noexcept
    {
        noteRelease (p);
        __libc_free (p);
    }

    void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        return noteAllocation (size) ? __libc_memalign (alignment, size) : failed();
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        return noteAllocation (size) ? __libc_memalign (alignment, size) : failed();
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
    {
        // The C library's checks: a power of two that is a multiple of a pointer's size.
        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0)
            return EINVAL;
        if (! noteAllocation (size))
            return ENOMEM;
        void* p = __libc_memalign (alignment, size);
        if (p == nullptr)
            return ENOMEM;
        *result = p;
        return 0;
    }

    void* valloc (std::size_t size) noexcept
    {
        return noteAllocation (size) ? __libc_valloc (size) : failed();
    }

    void* pvalloc (std::size_t size) noexcept
    {
        return noteAllocation (size) ? __libc_pvalloc (size) : failed();
    }
}

// The replaced global operators: through the C functions above, so each call is
// counted once and an injected failure throws.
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

void operator delete (void* p) noexcept { free (p); }
void operator delete[] (void* p) noexcept { free (p); }
void operator delete (void* p, std::size_t) noexcept { free (p); }
void operator delete[] (void* p, std::size_t) noexcept { free (p); }
void operator delete (void* p, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { free (p); }

#else

// The sanitizer's heap functions stay in place: nothing here counts or fails.
namespace AllocationCounter
{
    void arm() noexcept {}
    void disarm() noexcept {}
    bool isArmed() noexcept { return false; }
    std::size_t count() noexcept { return 0; }
    std::size_t releases() noexcept { return 0; }
    void reset() noexcept {}
    void failFrom (std::size_t, bool, std::size_t) noexcept {}
    void stopFailing() noexcept {}
    std::size_t failureAttempts() noexcept { return 0; }
}

#endif
