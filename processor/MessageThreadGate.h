#pragma once

namespace brazier
{
    // Keeps an instance from being freed while the framework's message thread works
    // on it. The framework runs timers, async updates and posted messages of every
    // instance on its message thread: on Linux a thread of the LV2 client's own, or
    // the host's GUI thread while a face is open and the host drives the event loop;
    // on Windows the host's GUI thread, through its message loop.
    // Hosts free instances from any thread of theirs, so a free could otherwise
    // delete the processor under a callback still running on it (the parameter
    // tree's flush, say).
    //
    // Each dispatch of messages by the message loop is a Dispatch; freeing an
    // instance is a Free. A Free waits until no Dispatch is in progress and holds
    // off the next one until the instance is gone; a Dispatch waits only while a
    // Free is waiting or in progress. A Free never waits for a dispatch to happen,
    // only for one already under way to end, so it completes whether or not the
    // message thread is being driven (a host that blocks its GUI thread on the free,
    // a stopped message thread).
    //
    // Nesting on one thread is allowed both ways: a Free on the message thread
    // from inside a dispatch (a host freeing an instance from its GUI thread while a
    // face is open) waits only for other threads' dispatches, and a dispatch inside
    // a Free proceeds. Frees are serialised among themselves.
    //
    // Threads: any but the audio thread (a Free may wait on the message thread for
    // as long as one dispatch lasts). The gate is process-wide and never destroyed.
    class MessageThreadGate
    {
    public:
        class Dispatch
        {
        public:
            Dispatch();
            ~Dispatch();
            Dispatch (const Dispatch&) = delete;
            Dispatch& operator= (const Dispatch&) = delete;
        };

        class Free
        {
        public:
            Free();
            ~Free();
            Free (const Free&) = delete;
            Free& operator= (const Free&) = delete;
        };
    };
}
