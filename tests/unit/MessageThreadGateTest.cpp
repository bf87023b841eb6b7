// The gate between the message loop's dispatches and instance frees, on its own:
// each waits for the other to end, never for anything to start, and nesting on
// one thread never blocks. (tests/lifecycle drives it through the LV2 client.)
#include "processor/MessageThreadGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace
{
    using namespace std::chrono_literals;
    using Gate = brazier::MessageThreadGate;

    // Holds a gate passage of type Passage on a thread of its own until open().
    template <typename Passage>
    class Holder
    {
    public:
        Holder()
        {
            thread = std::thread ([this]
            {
                const Passage passage;
                entered.set_value();
                release.get_future().wait();
            });
            entered.get_future().wait();
        }

        ~Holder()
        {
            if (! released)
                open();
            thread.join();
        }

        void open()
        {
            released = true;
            release.set_value();
        }

    private:
        std::promise<void> entered, release;
        bool released = false;
        std::thread thread;
    };

    // A passage of type Passage tried on another thread: ready once it got in and out.
    template <typename Passage>
    std::future<void> tryPassage()
    {
        return std::async (std::launch::async, [] { const Passage passage; });
    }
}

TEST (MessageThreadGate, AFreeWaitsForTheDispatchUnderWayAndADispatchForTheFree)
{
    {
        Holder<Gate::Dispatch> dispatching;
        auto freeing = tryPassage<Gate::Free>();
        EXPECT_EQ (freeing.wait_for (200ms), std::future_status::timeout);
        dispatching.open();
        EXPECT_EQ (freeing.wait_for (10s), std::future_status::ready);
    }
    {
        Holder<Gate::Free> freeing;
        auto dispatching = tryPassage<Gate::Dispatch>();
        EXPECT_EQ (dispatching.wait_for (200ms), std::future_status::timeout);
        freeing.open();
        EXPECT_EQ (dispatching.wait_for (10s), std::future_status::ready);
    }
    {
        // A free that is waiting holds off the next dispatch: a busy message loop
        // cannot keep it waiting for ever.
        Holder<Gate::Dispatch> dispatching;
        auto freeing = tryPassage<Gate::Free>();
        EXPECT_EQ (freeing.wait_for (200ms), std::future_status::timeout);
        auto next = tryPassage<Gate::Dispatch>();
        EXPECT_EQ (next.wait_for (200ms), std::future_status::timeout);
        dispatching.open();
        EXPECT_EQ (freeing.wait_for (10s), std::future_status::ready);
        EXPECT_EQ (next.wait_for (10s), std::future_status::ready);
    }
}

TEST (MessageThreadGate, DispatchesDoNotWaitForEachOther)
{
    Holder<Gate::Dispatch> one;
    auto two = tryPassage<Gate::Dispatch>();
    EXPECT_EQ (two.wait_for (10s), std::future_status::ready);
}

TEST (MessageThreadGate, NestingOnOneThreadNeverWaitsForItself)
{
    auto nested = std::async (std::launch::async, []
    {
        {
            const Gate::Dispatch dispatching;
            const Gate::Free freeing;        // a host freeing from inside a message
            const Gate::Dispatch inner;      // the free's own work dispatching messages
        }
        {
            const Gate::Free freeing;
            const Gate::Dispatch dispatching;
            const Gate::Free again;
        }
    });
    EXPECT_EQ (nested.wait_for (10s), std::future_status::ready);

    // and leaves the gate open for everyone else
    auto after = tryPassage<Gate::Free>();
    EXPECT_EQ (after.wait_for (10s), std::future_status::ready);
}
