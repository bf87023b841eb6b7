#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace kiln
{
    // Opens web addresses in the default browser. The launch goes through one
    // replaceable function, so that tests can stand in for the browser.
    class BrowserLauncher
    {
    public:
        using Function = std::function<void (const juce::String& url)>;

        // Hands the address to the current launch function. Message thread.
        static void open (const juce::String& url);

        // Installs a launch function and returns the previous one; an empty function
        // restores the platform launch.
        static Function replace (Function replacement);

        // The platform launch: only http and https addresses; on Linux and other
        // Unix systems the address goes as one argument to "xdg-open" ("open" on
        // macOS), started without a shell and without leaving a zombie process.
        // Returns whether the opener could be started.
        static bool launchWithoutShell (const juce::String& url);
    };
}
