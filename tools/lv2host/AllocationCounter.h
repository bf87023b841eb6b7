#pragma once

#include <cstddef>

// Counts calls of the global operator new (every overload: plain, array,
// aligned, nothrow) made on one thread while that thread has armed the counter.
// This file's source replaces the global operators for the whole program,
// including plug-ins loaded into it; other threads (a plug-in's message
// thread) are never counted. Used by the host and by the unit tests.
namespace AllocationCounter
{
    void arm() noexcept;
    void disarm() noexcept;
    bool isArmed() noexcept;

    // Allocations counted on the calling thread since its last reset().
    std::size_t count() noexcept;
    void reset() noexcept;

    // Out-of-memory injection for tests: from the allocation numbered `first`
    // (counted from 0 on the calling thread, or on all threads together) every
    // allocation throws std::bad_alloc (nothrow forms return null) until
    // stopFailing() on the same thread. One injection at a time.
    void failFrom (std::size_t first, bool onAllThreads) noexcept;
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
