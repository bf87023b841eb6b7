#include "HostWindow.h"

#include <X11/Xutil.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
    // One 8-bit channel of a TrueColor pixel, given the channel's mask.
    unsigned char channel (unsigned long pixel, unsigned long mask)
    {
        if (mask == 0)
            return 0;
        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        const unsigned long maximum = mask >> shift;
        return (unsigned char) ((((pixel & mask) >> shift) * 255 + maximum / 2) / maximum);
    }
}

HostWindow::HostWindow (int width, int height, std::string& error)
    : connection (XOpenDisplay (nullptr))
{
    if (connection == nullptr)
    {
        error = "cannot open the X display (is DISPLAY set?)";
        return;
    }

    const int screen = DefaultScreen (connection);
    id = XCreateSimpleWindow (connection, RootWindow (connection, screen), 0, 0, (unsigned) width, (unsigned) height,
                              0, BlackPixel (connection, screen), BlackPixel (connection, screen));
    XStoreName (connection, id, "brazier-xlibhost");
    XSelectInput (connection, id, StructureNotifyMask);
    XMapWindow (connection, id);

    // Without a window manager the window is mapped at once; with one, once it is managed.
    XEvent event;
    do
        XWindowEvent (connection, id, StructureNotifyMask, &event);
    while (event.type != MapNotify);
}

HostWindow::~HostWindow()
{
    if (connection == nullptr)
        return;
    if (id != 0)
        XDestroyWindow (connection, id);
    XCloseDisplay (connection);
}

void HostWindow::resize (int width, int height)
{
    ++requests;
    if (width > 0 && height > 0)
        XResizeWindow (connection, id, (unsigned) width, (unsigned) height);
    XFlush (connection);
}

void HostWindow::pumpEvents()
{
    while (XPending (connection) > 0)
    {
        XEvent event;
        XNextEvent (connection, &event);
    }
}

bool HostWindow::sizeOf (::Display* display, ::Window window, int& width, int& height)
{
    XWindowAttributes attributes;
    if (window == 0 || XGetWindowAttributes (display, window, &attributes) == 0)
    {
        width = height = 0;
        return false;
    }
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool HostWindow::savePpm (const std::string& path) const
{
    int width = 0, height = 0;
    if (! sizeOf (connection, id, width, height) || width <= 0 || height <= 0)
        return false;

    // XDestroyImage is a macro: it takes no address.
    const auto destroyImage = [] (XImage* image) { XDestroyImage (image); };
    const std::unique_ptr<XImage, decltype (destroyImage)> image (
        XGetImage (connection, id, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap), destroyImage);
    if (image == nullptr)
        return false;

    std::vector<unsigned char> rgb;
    rgb.reserve ((std::size_t) width * (std::size_t) height * 3);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const unsigned long pixel = XGetPixel (image.get(), x, y);
            rgb.push_back (channel (pixel, image->red_mask));
            rgb.push_back (channel (pixel, image->green_mask));
            rgb.push_back (channel (pixel, image->blue_mask));
        }
    }

    const std::unique_ptr<std::FILE, int (*) (std::FILE*)> file (std::fopen (path.c_str(), "wb"), &std::fclose);
    return file != nullptr
        && std::fprintf (file.get(), "P6\n%d %d\n255\n", width, height) > 0
        && std::fwrite (rgb.data(), 1, rgb.size(), file.get()) == rgb.size();
}
