#include "InProcessPlugin.h"

#include "HostWindow.h"

FaceWindow::FaceWindow (std::string& error) : window (std::make_unique<HostWindow> (560, 560, error))
{
}

FaceWindow::~FaceWindow() = default;

std::uintptr_t FaceWindow::id() const noexcept
{
    return (std::uintptr_t) window->window();
}
