#include "CommandLine.h"

#include <gtest/gtest.h>

#include <cctype>

namespace
{
    Settings parse (std::vector<std::string> args) { return parseCommandLine (args); }
}

TEST (CommandLine, ReadsThePluginUriEitherWay)
{
    EXPECT_EQ (parse ({ "--uri", "http://a.example/p" }).pluginUri, "http://a.example/p");
    EXPECT_EQ (parse ({ "http://a.example/p" }).pluginUri, "http://a.example/p");
    EXPECT_EQ (parse ({ "--uri=http://a.example/p" }).pluginUri, "http://a.example/p");
    EXPECT_THROW (parse ({ "--uri", "http://a.example/p", "http://b.example/q" }), UsageError);
    EXPECT_THROW (parse ({}), UsageError);
    EXPECT_TRUE (parse ({ "--help" }).help);
}

TEST (CommandLine, ReadsRepeatedAndTimedChanges)
{
    const auto s = parse ({ "u", "--set", "drive=50", "--set", "page=2", "--at", "4800:blend=20.5",
                            "--bypass-at", "9600:0", "--bypass-at", "100:1", "--enabled", "0",
                            "--set", "path=/a=b" });
    ASSERT_EQ (s.sets.size(), 3u);
    EXPECT_EQ (s.sets[0].name, "drive");
    EXPECT_EQ (s.sets[0].value, "50");
    EXPECT_EQ (s.sets[2].value, "/a=b");
    ASSERT_EQ (s.timedSets.size(), 1u);
    EXPECT_EQ (s.timedSets[0].frame, 4800u);
    EXPECT_EQ (s.timedSets[0].assignment.name, "blend");
    EXPECT_EQ (s.timedSets[0].assignment.value, "20.5");
    ASSERT_EQ (s.enabledChanges.size(), 2u);
    EXPECT_EQ (s.enabledChanges[0].frame, 9600u);
    EXPECT_EQ (s.enabledChanges[0].enabled, 0.0f);
    EXPECT_EQ (s.enabled, 0.0f);
}

TEST (CommandLine, BlockLimits)
{
    EXPECT_EQ (parse ({ "u" }).maximumBlock(), 512);
    EXPECT_EQ (parse ({ "u", "--block", "1024" }).maximumBlock(), 1024);
    EXPECT_EQ (parse ({ "u", "--block", "64", "--max-block", "256" }).maximumBlock(), 256);
    EXPECT_EQ (parse ({ "u", "--random-blocks", "3" }).maximumBlock(), 512);
    EXPECT_EQ (parse ({ "u", "--random-blocks", "3", "--max-block", "64" }).maximumBlock(), 64);
    EXPECT_THROW (parse ({ "u", "--block", "256", "--max-block", "128" }), UsageError);
}

TEST (CommandLine, QueriesReportsAndALateRestore)
{
    const auto s = parse ({ "u", "--get-at", "4800", "--get-at", "96:blend", "--print-reports",
                            "--load-state", "dir", "--restore-at", "9600" });
    ASSERT_EQ (s.gets.size(), 2u);
    EXPECT_EQ (s.gets[0].frame, 4800u);
    EXPECT_EQ (s.gets[0].name, "");
    EXPECT_EQ (s.gets[1].frame, 96u);
    EXPECT_EQ (s.gets[1].name, "blend");
    EXPECT_TRUE (s.printReports);
    EXPECT_EQ (s.restoreFrame, 9600u);
    EXPECT_FALSE (parse ({ "u" }).restoreFrame.has_value());
}

TEST (CommandLine, TransportOptionsImplyATransport)
{
    EXPECT_FALSE (parse ({ "u" }).transportStart.has_value());
    EXPECT_EQ (parse ({ "u", "--transport", "-100" }).transportStart, -100);
    EXPECT_EQ (parse ({ "u", "--transport-every" }).transportStart, 0);
    const auto s = parse ({ "u", "--transport-jump", "480:96000" });
    EXPECT_EQ (s.transportStart, 0);
    ASSERT_EQ (s.transportJumps.size(), 1u);
    EXPECT_EQ (s.transportJumps[0].frame, 480u);
    EXPECT_EQ (s.transportJumps[0].position, 96000);
}

TEST (CommandLine, AllocationAndBenchOptions)
{
    const auto s = parse ({ "u", "--require-no-allocations", "--warmup-blocks", "4", "--bench-runs", "3" });
    EXPECT_TRUE (s.countAllocations);
    EXPECT_TRUE (s.requireNoAllocations);
    EXPECT_EQ (s.warmupBlocks, 4);
    EXPECT_EQ (s.benchRuns, 3);
    EXPECT_EQ (s.benchInstances, 5);
    EXPECT_TRUE (s.benchAgainstUri.empty());

    const auto pair = parse ({ "u", "--bench", "--bench-against", "v", "--against-set", "gain=2", "--against-set=mix=1" });
    EXPECT_EQ (pair.benchAgainstUri, "v");
    ASSERT_EQ (pair.benchAgainstSets.size(), 2u);
    EXPECT_EQ (pair.benchAgainstSets[0].name, "gain");
    EXPECT_EQ (pair.benchAgainstSets[1].value, "1");
    EXPECT_TRUE (pair.sets.empty());
}

TEST (CommandLine, RejectsWhatItCannotUse)
{
    const std::vector<std::vector<std::string>> bad {
        { "u", "--bogus" },
        { "u", "--block" },
        { "u", "--block", "0" },
        { "u", "--block", "12x" },
        { "u", "--rate", "-48000" },
        { "u", "--rate", "10" },
        { "u", "--seconds", "-1" },
        { "u", "--set", "drive" },
        { "u", "--set", "=5" },
        { "u", "--at", "drive=5" },
        { "u", "--at", "x:drive=5" },
        { "u", "--at", "-5:drive=5" },
        { "u", "--enabled", "2" },
        { "u", "--bypass-at", "100:yes" },
        { "u", "--get-at", "x" },
        { "u", "--get-at", "100:" },
        { "u", "--restore-at", "100" },                        // nothing to restore
        { "u", "--state-string-file", "f", "--restore-at", "y" },
        { "u", "--signal", "triangle" },
        { "u", "--in", "a.wav", "--signal", "pink" },
        { "u", "--print-latency=1" },
        { "--bypass-signal-only" },
    };
    for (const auto& args : bad)
        EXPECT_THROW (parse (args), UsageError) << args.back();
}

TEST (CommandLine, AcceptsEveryOptionTheHelpNames)
{
    const auto help = helpText();
    std::size_t found = 0;
    for (std::size_t at = help.find ("--"); at != std::string::npos; at = help.find ("--", at + 2))
    {
        auto end = at + 2;
        while (end < help.size() && (std::isalnum ((unsigned char) help[end]) || help[end] == '-'))
            ++end;
        const auto option = help.substr (at, end - at);
        ++found;
        for (const auto& args : { std::vector<std::string> { "u", option },
                                  std::vector<std::string> { "u", option, "1" } })
        {
            try { parse (args); }
            catch (const UsageError& e) { EXPECT_EQ (std::string (e.what()).find ("unknown option"), std::string::npos) << option; }
        }
    }
    EXPECT_GT (found, 30u);
}
