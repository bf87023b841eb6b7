#include "MessageThreadGate.h"

#include <condition_variable>
#include <mutex>

namespace brazier
{
namespace
{
    struct GateState
    {
        std::mutex lock;
        std::condition_variable changed;
        int dispatches = 0;        // dispatches in progress, on any thread
        int freesWaiting = 0;
        bool freeInProgress = false;
    };

    // Never destroyed: a message loop may still run while the process exits.
    GateState& gate()
    {
        static auto* state = new GateState();
        return *state;
    }

    // This thread's own nesting: a Free inside its dispatch must not wait for
    // that dispatch, nor a dispatch inside its Free for that Free.
    thread_local int dispatchDepth = 0;
    thread_local int freeDepth = 0;
}

MessageThreadGate::Dispatch::Dispatch()
{
    if (dispatchDepth++ > 0)
        return;

    auto& g = gate();
    std::unique_lock<std::mutex> held (g.lock);
    if (freeDepth == 0)
        g.changed.wait (held, [&g] { return ! g.freeInProgress && g.freesWaiting == 0; });
    ++g.dispatches;
}

MessageThreadGate::Dispatch::~Dispatch()
{
    if (--dispatchDepth > 0)
        return;

    auto& g = gate();
    {
        const std::lock_guard<std::mutex> held (g.lock);
        --g.dispatches;
    }
    g.changed.notify_all();
}

MessageThreadGate::Free::Free()
{
    if (freeDepth++ > 0)
        return;

    auto& g = gate();
    const int own = dispatchDepth > 0 ? 1 : 0;
    std::unique_lock<std::mutex> held (g.lock);
    ++g.freesWaiting;
    g.changed.wait (held, [&g, own] { return ! g.freeInProgress && g.dispatches == own; });
    --g.freesWaiting;
    g.freeInProgress = true;
}

MessageThreadGate::Free::~Free()
{
    if (--freeDepth > 0)
        return;

    auto& g = gate();
    {
        const std::lock_guard<std::mutex> held (g.lock);
        g.freeInProgress = false;
    }
    g.changed.notify_all();
}
}
