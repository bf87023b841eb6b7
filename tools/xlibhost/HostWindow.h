#pragma once

#include <X11/Xlib.h>

#include <string>

// The host's side of an embedded X11 UI, in plain Xlib: a connection of its own
// and a top-level window that is the UI's ui:parent. No X error handler is set:
// Xlib's default one ends the process on any X error, on any of its connections
// (the UI's own included), as it does in hosts that keep it.
class HostWindow
{
public:
    // Opens the display named by DISPLAY and maps a window of width x height.
    // Sets `error` and leaves the object unusable when it cannot.
    HostWindow (int width, int height, std::string& error);
    ~HostWindow();
    HostWindow (const HostWindow&) = delete;
    HostWindow& operator= (const HostWindow&) = delete;

    ::Display* display() const noexcept { return connection; }
    ::Window window() const noexcept { return id; }

    // ui:resize from the UI: the window takes the size it asks for.
    void resize (int width, int height);
    int resizeRequests() const noexcept { return requests; }

    // Handles what the server sent the host's connection so far.
    void pumpEvents();

    // The size of a window (the host's or the UI's), or 0 x 0 when it has none.
    static bool sizeOf (::Display*, ::Window, int& width, int& height);

    // The window's pixels as the screen shows them (the UI's child window
    // included), written as a binary PPM.
    bool savePpm (const std::string& path) const;

private:
    ::Display* connection = nullptr;
    ::Window id = 0;
    int requests = 0;
};
