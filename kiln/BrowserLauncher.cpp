#include "kiln/BrowserLauncher.h"

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
 #include <shellapi.h>
#else
 #include <cerrno>
 #include <cstdlib>
 #include <string>
 #include <vector>
 #include <sys/types.h>
 #include <sys/wait.h>
 #include <unistd.h>

extern char** environ;
#endif

namespace kiln
{
    namespace
    {
        BrowserLauncher::Function& currentFunction()
        {
            static BrowserLauncher::Function function;
            return function;
        }

        bool isWebAddress (const juce::String& url)
        {
            return url.startsWithIgnoreCase ("https://") || url.startsWithIgnoreCase ("http://");
        }

       #if ! JUCE_WINDOWS
        // The full path of a program found on PATH, resolved before forking so that
        // the child only has to call execve.
        std::string findOnPath (const char* program)
        {
            const char* path = std::getenv ("PATH");
            juce::StringArray directories;
            directories.addTokens (path != nullptr && *path != 0 ? path : "/usr/local/bin:/usr/bin:/bin", ":", "");

            for (const auto& directory : directories)
            {
                const auto candidate = (directory.isEmpty() ? juce::String (".") : directory) + "/" + program;
                if (::access (candidate.toRawUTF8(), X_OK) == 0)
                    return candidate.toStdString();
            }
            return {};
        }
       #endif
    }

    void BrowserLauncher::open (const juce::String& url)
    {
        if (auto& function = currentFunction())
            function (url);
        else
            launchWithoutShell (url);
    }

    BrowserLauncher::Function BrowserLauncher::replace (Function replacement)
    {
        auto previous = std::move (currentFunction());
        currentFunction() = std::move (replacement);
        return previous;
    }

    bool BrowserLauncher::launchWithoutShell (const juce::String& url)
    {
        if (! isWebAddress (url))
            return false;

       #if JUCE_WINDOWS
        const auto result = (INT_PTR) ::ShellExecuteW (nullptr, L"open", url.toWideCharPointer(),
                                                        nullptr, nullptr, SW_SHOWNORMAL);
        return result > 32;
       #else
        #if JUCE_MAC
        const char* opener = "open";
        #else
        const char* opener = "xdg-open";
        #endif

        const auto program = findOnPath (opener);
        if (program.empty())
            return false;

        // Everything the children need is built before forking.
        std::string address (url.toRawUTF8());
        std::vector<char*> arguments { const_cast<char*> (opener), address.data(), nullptr };

        // Fork twice: the intermediate child starts the opener and exits at once, so
        // the opener is adopted (and reaped) by init however long it runs, and this
        // process waits only for the short-lived intermediate child.
        const pid_t child = ::fork();
        if (child < 0)
            return false;

        if (child == 0)
        {
            const pid_t grandchild = ::fork();
            if (grandchild == 0)
            {
                ::execve (program.c_str(), arguments.data(), environ);
                ::_exit (127);
            }
            ::_exit (grandchild > 0 ? 0 : 1);
        }

        int status = 0;
        while (::waitpid (child, &status, 0) < 0 && errno == EINTR) {}
        return WIFEXITED (status) && WEXITSTATUS (status) == 0;
       #endif
    }
}
