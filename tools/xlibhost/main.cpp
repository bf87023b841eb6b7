// brazier-xlibhost: a small LV2 UI host in plain Xlib, as hosts without a toolkit
// are. It loads the plug-in through lilv (LV2_PATH honoured) with the features it
// requires, finds its X11 UI in the bundle's description, and opens it inside a
// top-level window of its own (ui:parent, instance access, urid:map, ui:resize),
// calling its idle interface in a loop; then closes it, and opens it again as often
// as asked. It sets no X error handler: Xlib's default one ends the process (exit
// status 1) on any X error, the UI's own connection included.
//
//   brazier-xlibhost --uri URI [options]
//     --opens N        open and close the UI N times (default 2)
//     --seconds S      keep each opening S seconds (default 1)
//     --shot PREFIX    save the host window's pixels at the end of each opening
//                      as PREFIX-N.ppm (N from 1)
//     --intern NAME    create the atom NAME on the server before the first opening,
//                      as another program may have done (repeatable)
//
// For each opening it prints: open N ui-size W H window-size W H resizes R
// (the UI's own window, the host window, ui:resize calls so far). Exit status 0 on
// success, 1 when the plug-in or its UI fails, 2 on bad usage.
#include "HostWindow.h"
#include "X11Ui.h"

#include "HostFeatures.h"
#include "PluginHost.h"
#include "UridMap.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
    struct Options
    {
        std::string uri, shotPrefix;
        std::vector<std::string> atoms;
        int opens = 2;
        double seconds = 1.0;
    };

    bool parse (int argc, char** argv, Options& options)
    {
        for (int i = 1; i < argc; ++i)
        {
            const std::string name = argv[i];
            if (i + 1 >= argc)
                return false;
            const char* value = argv[++i];
            if (name == "--uri")
                options.uri = value;
            else if (name == "--opens")
                options.opens = std::atoi (value);
            else if (name == "--seconds")
                options.seconds = std::atof (value);
            else if (name == "--shot")
                options.shotPrefix = value;
            else if (name == "--intern")
                options.atoms.push_back (value);
            else
                return false;
        }
        return ! options.uri.empty() && options.opens >= 1 && options.seconds > 0.0;
    }

    int failure (const std::string& message)
    {
        std::fprintf (stderr, "brazier-xlibhost: %s\n", message.c_str());
        return 1;
    }

    // Idle calls about every 10 ms for `seconds`, the host's own events handled
    // in between; false when the UI asked to be closed.
    bool run (OpenX11Ui& ui, HostWindow& window, double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
        while (std::chrono::steady_clock::now() < end)
        {
            window.pumpEvents();
            if (! ui.idle())
                return false;
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        return true;
    }
}

int main (int argc, char** argv)
{
    Options options;
    if (! parse (argc, argv, options))
    {
        std::fprintf (stderr, "usage: brazier-xlibhost --uri URI [--opens N] [--seconds S] [--shot PREFIX] [--intern NAME]...\n");
        return 2;
    }

    PluginWorld world;
    const LilvPlugin* plugin = world.find (options.uri);
    if (plugin == nullptr)
        return failure ("no plug-in " + options.uri + " on LV2_PATH");

    UridMap urids;
    const HostFeatures features (urids, 48000.0f, BlockLimits {}, 8192);
    if (! missingFeatures (plugin, features).empty())
        return failure ("the plug-in requires features this host lacks");
    PluginInstance instance (plugin, 48000.0, features);
    if (! instance)
        return failure ("the plug-in did not instantiate");
    instance.activate();

    std::string error;
    HostWindow window (400, 300, error);
    if (! error.empty())
        return failure (error);
    for (const auto& name : options.atoms)
        XInternAtom (window.display(), name.c_str(), False);
    XSync (window.display(), False);

    const X11UiLibrary library (world.get(), plugin, error);
    if (library.descriptor() == nullptr)
        return failure (error);

    for (int opening = 1; opening <= options.opens; ++opening)
    {
        OpenX11Ui ui (library, options.uri.c_str(), lilv_instance_get_handle (instance.get()), urids, window, error);
        if (! ui)
            return failure (error);
        if (! run (ui, window, options.seconds))
            return failure ("the UI asked to be closed");

        int uiWidth, uiHeight, windowWidth, windowHeight;
        HostWindow::sizeOf (window.display(), ui.window(), uiWidth, uiHeight);
        HostWindow::sizeOf (window.display(), window.window(), windowWidth, windowHeight);
        std::printf ("open %d ui-size %d %d window-size %d %d resizes %d\n", opening, uiWidth, uiHeight,
                     windowWidth, windowHeight, window.resizeRequests());
        std::fflush (stdout);

        if (! options.shotPrefix.empty())
        {
            const auto path = options.shotPrefix + "-" + std::to_string (opening) + ".ppm";
            if (! window.savePpm (path))
                return failure ("cannot save " + path);
        }
    }
    return 0;
}
