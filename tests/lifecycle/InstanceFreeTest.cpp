// A host's free against the framework's message thread, deterministically: work of
// the test's own is held on the message thread (the framework runs every
// instance's timers and messages there, the parameter tree's flush among them)
// while a host thread frees the instance that work is using. The free must end
// only after that work has, and it must end whoever drives the message loop, or
// nobody: the framework's own thread (Linux), the host's GUI thread (on Linux
// while a face is open, on Windows always), a GUI thread that waits for the free
// itself, the message thread freeing.
//
// On Linux the host-driven cases open a face and need an X display
// (instance_free.sh starts one); on Windows they run under wine.
#include "HostDrivenLoop.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>
#include <thread>

namespace
{
    using namespace std::chrono_literals;

    // Long enough for anything that works to have happened, on a loaded machine
    // and under the sanitizers; a wait this long means a deadlock.
    constexpr auto patience = 20s;
    // How long a free is given to (wrongly) complete while the work it must wait
    // for is held.
    constexpr auto heldFor = 300ms;

    // Orders the events of a case: each stamp is later than every earlier one.
    std::atomic<int> clock { 0 };
    int stamp() { return ++clock; }

    void onMessageThread (std::function<void()> work)
    {
        juce::MessageManager::callAsync (std::move (work));
    }

    // A deadlocked free cannot be joined: say so and end the program rather than
    // hang until the test's timeout.
    void awaitOrAbort (const std::future<void>& done, const char* what)
    {
        if (done.wait_for (patience) == std::future_status::ready)
            return;
        std::fprintf (stderr, "FAIL: %s did not complete within %lld s (deadlock)\n", what,
                      (long long) std::chrono::duration_cast<std::chrono::seconds> (patience).count());
        std::fflush (stderr);
        std::_Exit (1);
    }

    // The host frees an instance on a thread of its own; `endedAt` is stamped when
    // cleanup has returned.
    class FreeOnHostThread
    {
    public:
        explicit FreeOnHostThread (InProcessInstance& instance)
        {
            std::promise<void> finished;
            done = finished.get_future();
            thread = std::thread ([&instance, this, finished = std::move (finished)]() mutable
            {
                instance.free();
                endedAt = stamp();
                finished.set_value();
            });
        }

        ~FreeOnHostThread()
        {
            awaitOrAbort (done, "a host thread's free");
            thread.join();
        }

        bool endsWithin (std::chrono::milliseconds time) const
        {
            return done.wait_for (time) == std::future_status::ready;
        }

        void await() const { awaitOrAbort (done, "a host thread's free"); }

        std::atomic<int> endedAt { 0 };

    private:
        std::future<void> done;
        std::thread thread;
    };

    // Something the framework's message thread (whichever it is) runs once.
    struct Signal
    {
        std::promise<void> promise;
        std::future<void> future = promise.get_future();
        void raise() { promise.set_value(); }
        bool raisedWithin (std::chrono::milliseconds time) const
        {
            return future.wait_for (time) == std::future_status::ready;
        }
    };

    // Turns the host's loop until `signal` is raised.
    bool turnUntil (HostDrivenLoop& loop, const Signal& signal)
    {
        const auto end = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < end)
        {
            loop.turn();
            if (signal.raisedWithin (5ms))
                return true;
        }
        return false;
    }
}

// A host with two instances: `instance` is the one freed, `keeper` stays, so that
// the free is not the last (which takes the framework down: a case of its own).
class TwoInstances : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (keeper && instance); }

    InProcessHost host;
    InProcessInstance keeper { host };
    InProcessInstance instance { host };
};
using InstanceFree = TwoInstances;
using InstanceFreeUnderTheHostsLoop = TwoInstances;

// The host's loop on this thread, driven through `instance`, or a skip when it
// cannot be had (no X display).
#define REQUIRE_HOST_LOOP(loop, host, instance)                                         \
    std::string loopError;                                                              \
    HostDrivenLoop loop (host, instance, loopError);                                    \
    if (! loopError.empty())                                                            \
        GTEST_SKIP() << "no host-driven loop (" << loopError << "): instance_free.sh starts a display"

#if ! defined (_WIN32)
//==============================================================================
// The framework's own message thread (no face open anywhere).

TEST_F (InstanceFree, WaitsForWorkUnderWayOnTheMessageThread)
{
    instance.run (512, 40.0f);   // a parameter change: the flush has work to do
    const LV2_Handle handle = instance.get();

    Signal entered, workDone;
    std::promise<void> release;
    auto released = release.get_future();
    std::string stateSeenAtTheEnd;
    std::atomic<int> workEndedAt { 0 };
    onMessageThread ([&]
    {
        entered.raise();
        released.wait_for (patience);
        // Still working on the instance as the host's free comes in.
        stateSeenAtTheEnd = savedStateOf (host, handle);
        workEndedAt = stamp();
        workDone.raise();
    });
    ASSERT_TRUE (entered.raisedWithin (patience));

    FreeOnHostThread freeing (instance);
    EXPECT_FALSE (freeing.endsWithin (heldFor)) << "the free did not wait for the message thread's work";
    release.set_value();
    freeing.await();
    ASSERT_TRUE (workDone.raisedWithin (patience));

    EXPECT_LT (workEndedAt.load(), freeing.endedAt.load());
    EXPECT_FALSE (stateSeenAtTheEnd.empty());
}

TEST_F (InstanceFree, FromInsideWorkOnTheMessageThread)
{
    instance.run (64, 10.0f);

    Signal freed;
    onMessageThread ([&] { instance.free(); freed.raise(); });
    ASSERT_TRUE (freed.raisedWithin (patience)) << "a free on the message thread itself did not complete";

    // The message thread goes on serving the other instance.
    keeper.run (64, 20.0f);
    Signal alive;
    onMessageThread ([&] { alive.raise(); });
    EXPECT_TRUE (alive.raisedWithin (patience));
    EXPECT_FALSE (savedStateOf (host, keeper.get()).empty());
}

#endif

TEST (FrameworkShutdown, TheLastInstanceTakesItDownWithWorkInFlight)
{
    InProcessHost host;
    for (int round = 0; round < 6; ++round)
    {
        InProcessInstance instance (host);
        ASSERT_TRUE (instance);
        for (int block = 0; block < 8; ++block)
            instance.run (256, 10.0f * (float) block);
        for (int message = 0; message < 32; ++message)
            onMessageThread ([] {});

        FreeOnHostThread freeing (instance);
        freeing.await();
    }

    // The framework starts again for the next instance, and it works.
    InProcessInstance fresh (host);
    ASSERT_TRUE (fresh);
    fresh.run (512, 55.0f);
    EXPECT_NE (savedStateOf (host, fresh.get()).find ("."), std::string::npos);
}

//==============================================================================
// The host's GUI thread (this one) is the message thread and runs the framework's
// messages only inside its loop's turns.

TEST_F (InstanceFreeUnderTheHostsLoop, WaitsForTheDispatchTheHostDrives)
{
    REQUIRE_HOST_LOOP (loop, host, keeper);
    const LV2_Handle handle = instance.get();

    std::optional<FreeOnHostThread> freeing;
    bool freeEndedWhileHeld = true;
    std::string stateSeenAtTheEnd;
    std::atomic<int> workEndedAt { 0 };
    Signal workDone;
    onMessageThread ([&]
    {
        freeing.emplace (instance);
        freeEndedWhileHeld = freeing->endsWithin (heldFor);
        stateSeenAtTheEnd = savedStateOf (host, handle);
        workEndedAt = stamp();
        workDone.raise();
    });
    ASSERT_TRUE (turnUntil (loop, workDone));
    freeing->await();

    EXPECT_FALSE (freeEndedWhileHeld) << "the free did not wait for the host-driven dispatch";
    EXPECT_LT (workEndedAt.load(), freeing->endedAt.load());
    EXPECT_FALSE (stateSeenAtTheEnd.empty());
}

TEST_F (InstanceFreeUnderTheHostsLoop, CompletesWhileTheGuiThreadWaitsForIt)
{
    REQUIRE_HOST_LOOP (loop, host, keeper);
    loop.turn();

    // A message waits to be dispatched, and the GUI thread turns its loop no more
    // until the free is over: a free that waited for the loop to run would never end.
    Signal dispatched;
    onMessageThread ([&] { dispatched.raise(); });
    {
        FreeOnHostThread freeing (instance);
        freeing.await();
    }
    EXPECT_FALSE (dispatched.raisedWithin (0ms));
    EXPECT_TRUE (turnUntil (loop, dispatched));
}

TEST_F (InstanceFreeUnderTheHostsLoop, FromTheGuiThread)
{
    InProcessInstance inside (host);
    ASSERT_TRUE (inside);
    REQUIRE_HOST_LOOP (loop, host, keeper);
    loop.turn();

    // Between turns, and inside one (from a message the loop's dispatch runs).
    instance.free();
    Signal freed;
    onMessageThread ([&] { inside.free(); freed.raise(); });
    EXPECT_TRUE (turnUntil (loop, freed));

    keeper.run (128, 30.0f);
    loop.turn();
    EXPECT_FALSE (savedStateOf (host, keeper.get()).empty());
}
