/*
 * Tests kiln::BrowserLauncher. On non-Windows builds, FakeOpener writes a shell script named after
 * the platform opener into a temporary folder and makes that folder the whole PATH.
 * launchWithoutShell therefore runs the script, which records its argument count and first
 * argument in files. The tests check that an address full of shell metacharacters arrives as one
 * unchanged argument, that the listed non-web addresses are refused before anything runs, that a
 * missing opener gives false, and that no child is left unreaped. On every platform, the last test
 * checks that replace swaps the handler used by open and hands back the previous one.
 */
#include "kiln/BrowserLauncher.h"

#include <gtest/gtest.h>

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <cstdlib>
 #include <sys/wait.h>

namespace
{
    // Puts a stand-in "xdg-open" first on PATH: it records its arguments in files
    // next to itself, so no browser is ever started.
    class FakeOpener
    {
    public:
        FakeOpener()
        {
            folder.createDirectory();
            const auto dir = folder.getFullPathName();
            const auto script = folder.getChildFile (opener);
            // The argument goes to argument.part first and is then renamed. waitForArgument
            // therefore never reads a half-written file, and count is already complete once
            // argument exists.
            script.replaceWithText ("#!/bin/sh\n"
                                    "printf '%s' \"$#\" > '" + dir + "/count'\n"
                                    "printf '%s' \"$1\" > '" + dir + "/argument.part'\n"
                                    "/bin/mv '" + dir + "/argument.part' '" + dir + "/argument'\n",
                                    false, false, "\n");
            script.setExecutePermission (true);

            if (const char* path = std::getenv ("PATH"))
                savedPath = path;
            ::setenv ("PATH", dir.toRawUTF8(), 1);
        }

        ~FakeOpener()
        {
            ::setenv ("PATH", savedPath.toRawUTF8(), 1);
            folder.deleteRecursively();
        }

        // Waits for the stand-in to finish (it runs detached from the test).
        bool waitForArgument() const
        {
            const auto file = folder.getChildFile ("argument");
            // Polls at most 1000 times at 10 ms, so it gives up after about ten seconds.
            for (int i = 0; i < 1000 && ! file.existsAsFile(); ++i)
                juce::Thread::sleep (10);
            return file.existsAsFile();
        }

        juce::String argument() const { return folder.getChildFile ("argument").loadFileAsString(); }
        juce::String count() const { return folder.getChildFile ("count").loadFileAsString(); }
        // count is the first file the script writes, so its presence shows the script started.
        bool ran() const { return folder.getChildFile ("count").existsAsFile(); }

    private:
       #if JUCE_MAC
        static constexpr const char* opener = "open";
       #else
        static constexpr const char* opener = "xdg-open";
       #endif
        juce::File folder { juce::File::createTempFile ("kiln-opener") };
        juce::String savedPath;
    };

    // True when this process has no child left unreaped.
    bool noChildProcessesLeft()
    {
        int status = 0;
        // waitpid with -1 and WNOHANG fails with ECHILD only when there are no children at all; a
        // running or zombie child makes it return 0 or a pid instead.
        return ::waitpid (-1, &status, WNOHANG) < 0 && errno == ECHILD;
    }
}

TEST (KilnBrowserLauncher, AddressReachesTheOpenerAsOneLiteralArgument)
{
    FakeOpener opener;
    // Characters a shell would expand or split: they must arrive unchanged.
    const juce::String url ("https://example.test/a b?x=$HOME&y=`false`&z=\\n\"q\"'s';$(true)");

    EXPECT_TRUE (kiln::BrowserLauncher::launchWithoutShell (url));
    ASSERT_TRUE (opener.waitForArgument());
    EXPECT_EQ (opener.argument(), url);
    EXPECT_EQ (opener.count(), "1");
    EXPECT_TRUE (noChildProcessesLeft()) << "the launch leaves no zombie behind";
}

TEST (KilnBrowserLauncher, OnlyWebAddressesAreLaunched)
{
    FakeOpener opener;
    for (const char* address : { "file:///etc/passwd", "--help", "javascript:alert(1)", "", "ftp://example.test" })
        EXPECT_FALSE (kiln::BrowserLauncher::launchWithoutShell (address)) << address;
    // The script never ran, so each address was refused before any process was spawned.
    EXPECT_FALSE (opener.ran());
    EXPECT_TRUE (noChildProcessesLeft());
}

TEST (KilnBrowserLauncher, MissingOpenerIsNotAnError)
{
    FakeOpener opener;
    ::setenv ("PATH", "/nonexistent-kiln-path", 1);
    EXPECT_FALSE (kiln::BrowserLauncher::launchWithoutShell ("https://example.test"));
}
#endif

TEST (KilnBrowserLauncher, ReplacementTakesOverUntilRestored)
{
    juce::StringArray seen;
    // The lambda holds seen by reference, so the previous handler must be put back before seen
    // goes out of scope.
    auto previous = kiln::BrowserLauncher::replace ([&] (const juce::String& url) { seen.add (url); });
    kiln::BrowserLauncher::open ("https://one.example");
    auto mine = kiln::BrowserLauncher::replace (std::move (previous));
    EXPECT_EQ (seen, juce::StringArray ("https://one.example"));
    // The handler returned by the second replace is the lambda installed first, so it must be
    // non-empty.
    EXPECT_TRUE ((bool) mine);
}
