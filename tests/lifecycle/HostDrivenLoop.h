#pragma once

#include "InProcessPlugin.h"

#include <memory>
#include <string>

// The host's GUI thread running the framework's messages in a loop of its own,
// turn by turn, as a host's event loop does: nothing the framework posts runs
// between turns. The calling thread is that GUI thread while the object lives.
//
// On Linux the framework runs its messages on a thread of its own until a face is
// open; then the host drives them through the face's idle calls. So the loop opens
// the face of `instance` in a window of its own (an X display is needed). On
// Windows the framework's messages belong to the thread that started it, the
// test's, and reach it through the host's Windows message loop: `instance` must be
// the first live instance, made on this thread.
class HostDrivenLoop
{
public:
    // Sets `error` when it cannot be had (no display).
    HostDrivenLoop (InProcessHost& host, InProcessInstance& instance, std::string& error);
    ~HostDrivenLoop();
    HostDrivenLoop (const HostDrivenLoop&) = delete;
    HostDrivenLoop& operator= (const HostDrivenLoop&) = delete;

    // One turn: the framework's pending messages run inside it.
    void turn();

private:
    struct Platform;
    std::unique_ptr<Platform> platform;
};
