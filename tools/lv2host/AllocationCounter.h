#pragma once

#include <cstddef>

// Counts calls of the global operator new (every overload: plain, array,
// aligned, nothrow) made on one thread while that thread has armed the counter.
// This file's source replaces the global operators for the whole program,
// including plug-ins loaded into it; other threads (a plug-in's message
// thread) are never counted.
namespace AllocationCounter
{
    void arm() noexcept;
    void disarm() noexcept;
    bool isArmed() noexcept;

    // Allocations counted on the calling thread since its last reset().
    std::size_t count() noexcept;
    void reset() noexcept;

    // Armed for its lifetime.
    struct Scope
    {
        Scope() noexcept { arm(); }
        ~Scope() { disarm(); }
        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;
    };
}
