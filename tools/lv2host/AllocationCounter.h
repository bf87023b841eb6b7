#pragma once

#include <cstddef>

// Counts heap calls made on one thread while that thread has armed the counter:
// the C library's malloc, calloc, realloc, aligned_alloc, posix_memalign, memalign,
// valloc, pvalloc and free, and every form of the global operator new and delete
// (which allocate and release through them). This file's source replaces those
// functions for the whole program by symbol interposition, so the standard
// library, the framework's audio buffers and plug-ins loaded into the program are
// all seen; the replacements forward to the C library's own allocator. Other
// threads (a plug-in's message thread) are never counted. Used by the host and by
// the unit tests. Linux (glibc) only.
//
// A program built with AddressSanitizer (or the thread sanitizer) has the
// sanitizer's heap functions, which must be the only ones: there this source
// replaces nothing, counts nothing and injects nothing (`available` is false), and
// the programs refuse or skip what needs counting.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define BRAZIER_ALLOCATION_COUNTING 0
#else
 #define BRAZIER_ALLOCATION_COUNTING 1
#endif

namespace AllocationCounter
{
    constexpr bool available = BRAZIER_ALLOCATION_COUNTING;
    // Why `available` is false, for the programs' messages.
    constexpr const char* unavailableReason =
        "allocation counting is not built in: the sanitizer in this build owns malloc and operator new";

    void arm() noexcept;
    void disarm() noexcept;
    bool isArmed() noexcept;

    // Calls counted on the calling thread since its last reset(): allocations
    // (every function that may return new memory, realloc included) and releases
    // (free, delete, realloc to size 0 of a live block; never of a null pointer).
    std::size_t count() noexcept;
    std::size_t releases() noexcept;
    void reset() noexcept;

    // Out-of-memory injection for tests: from the allocation numbered `first`
    // (counted from 0 on the calling thread, or on all threads together) every
    // allocation fails until stopFailing(): the C functions return null
    // (posix_memalign ENOMEM) as under real exhaustion, so operator new throws
    // std::bad_alloc (its nothrow forms return null) and so do the framework's
    // audio buffers. With `smallestBytes` > 0 only operator new and C requests of
    // at least that many bytes take part (are numbered and fail): the framework's
    // small containers (arrays of coefficients, strings) allocate through the C
    // functions without checking the result, so failing those tests the framework's
    // crash, not the caller's handling. One injection at a time.
    void failFrom (std::size_t first, bool onAllThreads, std::size_t smallestBytes = 0) noexcept;
    void stopFailing() noexcept;
    // Allocations attempted in the injection's scope since failFrom().
    std::size_t failureAttempts() noexcept;

    // Armed for its lifetime.
    struct Scope
    {
        Scope() noexcept { arm(); }
        ~Scope() { disarm(); }
        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;
    };
}
