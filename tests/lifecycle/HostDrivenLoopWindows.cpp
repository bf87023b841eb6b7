// The host-driven loop on Windows: the thread's own Windows message loop, through
// which the framework's hidden message window receives what the framework posts.
#include "HostDrivenLoop.h"

#include <windows.h>

struct HostDrivenLoop::Platform
{
};

HostDrivenLoop::HostDrivenLoop (InProcessHost&, InProcessInstance&, std::string&)
    : platform (std::make_unique<Platform>())
{
}

HostDrivenLoop::~HostDrivenLoop() = default;

void HostDrivenLoop::turn()
{
    MSG message;
    while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage (&message);
        DispatchMessageW (&message);
    }
}
