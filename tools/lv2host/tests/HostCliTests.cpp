// The built brazier-host run on the fixture plug-in (tests/fixture), which makes
// what the host does visible in its output. See Fixture.cpp for its behaviour.

#include "AllocationCounter.h"
#include "SignalSource.h"
#include "WavIO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    const std::string fixture = "http://example.org/brazier-host/fixture";

    struct HostRun
    {
        int exitCode = -1;
        std::string out, err;

        // The third word of every "param NAME VALUE" line, by name.
        std::map<std::string, std::string> params() const
        {
            std::map<std::string, std::string> values;
            std::istringstream lines (out);
            for (std::string line; std::getline (lines, line);)
            {
                std::istringstream words (line);
                std::string kind, name, value;
                if (words >> kind >> name >> value && kind == "param")
                    values[name] = value;
            }
            return values;
        }

        bool hasLine (const std::string& line) const
        {
            return ("\n" + out).find ("\n" + line + "\n") != std::string::npos;
        }
    };

    std::string quoted (const std::string& text)
    {
        std::string q = "'";
        for (char c : text)
            q += c == '\'' ? std::string ("'\\''") : std::string (1, c);
        return q + "'";
    }

    class HostCli : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            dir = std::filesystem::temp_directory_path()
                / ("brazier-host-" + std::string (test->name()) + "-" + std::to_string (::getpid()));
            std::filesystem::remove_all (dir);
            std::filesystem::create_directories (dir);
        }

        void TearDown() override { std::filesystem::remove_all (dir); }

        std::string path (const std::string& name) const { return (dir / name).string(); }

        HostRun host (const std::vector<std::string>& args, const std::string& lv2Path = FIXTURE_LV2_PATH) const
        {
            std::string command = "LV2_PATH=" + quoted (lv2Path) + " " + quoted (BRAZIER_HOST_PATH);
            for (const auto& arg : args)
                command += " " + quoted (arg);
            command += " 2>" + quoted (path ("stderr.txt"));

            HostRun run;
            FILE* pipe = ::popen (command.c_str(), "r");
            if (pipe == nullptr)
                return run;
            char chunk[4096];
            for (std::size_t got; (got = std::fread (chunk, 1, sizeof chunk, pipe)) > 0;)
                run.out.append (chunk, got);
            const int status = ::pclose (pipe);
            run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
            std::ifstream err (path ("stderr.txt"));
            run.err.assign (std::istreambuf_iterator<char> (err), std::istreambuf_iterator<char>());
            return run;
        }

        // Runs the fixture with `args`, expecting success, and reads its output file.
        AudioData render (std::vector<std::string> args) const
        {
            args.insert (args.begin(), { "--uri", fixture, "--out", path ("out.wav") });
            const auto run = host (args);
            EXPECT_EQ (run.exitCode, 0) << run.err;
            AudioData audio;
            std::string error;
            EXPECT_TRUE (readAudioFile (path ("out.wav"), audio, error)) << error;
            return audio;
        }

        AudioData readWav (const std::string& name) const
        {
            AudioData audio;
            std::string error;
            EXPECT_TRUE (readAudioFile (path (name), audio, error)) << error;
            return audio;
        }

        std::filesystem::path dir;
    };

    std::vector<std::vector<float>> sine (std::size_t frames)
    {
        return generateSignal (parseSignalShape ("sine:100:-6"), 2, 48000.0, frames, 1);
    }

    // The first frame from which `channel` equals `expected` (within float rounding) up to its end.
    std::size_t firstMatchingToEnd (const std::vector<float>& channel, const std::vector<float>& expected)
    {
        std::size_t from = channel.size();
        while (from > 0 && std::abs (channel[from - 1] - expected[from - 1]) < 1e-6f)
            --from;
        return from;
    }

    bool matches (const std::vector<float>& channel, const std::vector<float>& expected, std::size_t from, std::size_t to)
    {
        for (std::size_t i = from; i < to; ++i)
            if (std::abs (channel[i] - expected[i]) >= 1e-6f)
                return false;
        return true;
    }

    std::vector<float> transformed (const std::vector<float>& in, float gain, float offset)
    {
        std::vector<float> out (in.size());
        for (std::size_t i = 0; i < in.size(); ++i)
            out[i] = in[i] * gain + offset;
        return out;
    }
}

TEST_F (HostCli, ExitCodesAndMessages)
{
    const auto help = host ({ "--help" });
    EXPECT_EQ (help.exitCode, 0);
    EXPECT_NE (help.out.find ("--random-blocks"), std::string::npos);

    for (const std::vector<std::string>& args : { std::vector<std::string> { "--uri", "http://example.org/none" },
                                                  std::vector<std::string> { "--uri", "not a uri" },
                                                  std::vector<std::string> { "--uri", "http://example.org/brazier-host/fixture#offset" } })
    {
        const auto run = host (args);
        EXPECT_EQ (run.exitCode, 4) << args[1];
        EXPECT_NE (run.err.find ("not found"), std::string::npos) << run.err;
    }

    EXPECT_EQ (host ({}).exitCode, 2);
    EXPECT_EQ (host ({ "--uri", fixture, "--block", "0" }).exitCode, 2);
    const auto unknown = host ({ "--uri", fixture, "--set", "volume=1" });
    EXPECT_EQ (unknown.exitCode, 2);
    EXPECT_NE (unknown.err.find ("gain"), std::string::npos) << "the message lists what there is: " << unknown.err;
    EXPECT_EQ (host ({ "--uri", fixture, "--set", "gain=loud" }).exitCode, 2);
    EXPECT_EQ (host ({ "--uri", fixture, "--set", "steps=1.5" }).exitCode, 2);
    EXPECT_EQ (host ({ "--uri", fixture, "--in", path ("missing.wav") }).exitCode, 1);
    EXPECT_EQ (host ({ "--uri", fixture, "--load-state", path ("missing") }).exitCode, 1);
}

TEST_F (HostCli, ReportsPortsLatencyAndBlockBounds)
{
    const auto run = host ({ "--uri", fixture, "--print-ports", "--print-latency", "--print-params",
                             "--signal", "noise", "--seconds", "1", "--random-blocks", "5", "--max-block", "300" });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (run.hasLine ("port 6 enabled control-in enabled"));
    EXPECT_TRUE (run.hasLine ("port 7 latency control-out latency"));
    EXPECT_TRUE (run.hasLine ("port 13 free control-in free-wheeling"));
    EXPECT_TRUE (run.hasLine ("latency 3"));

    // Every block within the bounds the plug-in was given, the whole range used.
    auto params = run.params();
    EXPECT_EQ (params["overlong"], "0");
    EXPECT_EQ (params["longest"], "300");
    EXPECT_EQ (params["shortest"], "1");
    EXPECT_EQ (params["free"], "0");

    // A fixed block length is kept for the last block too (padded).
    params = host ({ "--uri", fixture, "--print-params", "--seconds", "0.01", "--block", "64" }).params();
    EXPECT_EQ (params["shortest"], "64");
    EXPECT_EQ (params["longest"], "64");
}

TEST_F (HostCli, FindsPluginsThroughRelativeAndMissingFoldersOnLv2Path)
{
    // lilv alone takes a relative folder for a URI and crashes.
    const auto relative = std::filesystem::relative (FIXTURE_LV2_PATH).string();
    const auto run = host ({ "--uri", fixture, "--print-latency", "--seconds", "0.01" },
                           "no-such-folder::" + relative);
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (run.hasLine ("latency 3"));
}

TEST_F (HostCli, ControlPortsAndParameterMessagesTakeEffect)
{
    const auto in = sine (4800);

    // Both kinds of --set act from the first frame.
    auto out = render ({ "--signal", "sine:100:-6", "--seconds", "0.1", "--set", "gain=2", "--set", "offset=0.25" });
    ASSERT_EQ (out.channels.size(), 2u);
    ASSERT_EQ (out.frames(), 4800u);
    for (int c = 0; c < 2; ++c)
        EXPECT_TRUE (matches (out.channels[(std::size_t) c], transformed (in[(std::size_t) c], 2.0f, 0.25f), 0, 4800));

    // A timed parameter message lands on its exact frame inside a random block; a
    // timed control port value takes the whole block that contains its frame.
    out = render ({ "--signal", "sine:100:-6", "--seconds", "0.1", "--random-blocks", "11", "--max-block", "512",
                    "--at", "1234:offset=0.5", "--at", "3000:gain=0" });
    const auto& left = out.channels[0];
    EXPECT_TRUE (matches (left, in[0], 0, 1234));
    const auto silentFrom = firstMatchingToEnd (left, std::vector<float> (4800, 0.5f));
    EXPECT_LE (silentFrom, 3000u);
    EXPECT_GT (silentFrom, 3000u - 512u);
    EXPECT_TRUE (matches (left, transformed (in[0], 1.0f, 0.5f), 1234, silentFrom));
}

TEST_F (HostCli, EnabledPortBypassesFromTheBlockContainingTheFrame)
{
    const auto in = sine (4800);
    const auto out = render ({ "--signal", "sine:100:-6", "--seconds", "0.1", "--block", "100", "--set", "gain=3",
                               "--enabled", "0", "--bypass-at", "250:1", "--bypass-at", "420:0" });
    for (int c = 0; c < 2; ++c)
    {
        const auto& channel = out.channels[(std::size_t) c];
        EXPECT_TRUE (matches (channel, in[(std::size_t) c], 0, 200));
        EXPECT_TRUE (matches (channel, transformed (in[(std::size_t) c], 3.0f, 0.0f), 200, 400));
        EXPECT_TRUE (matches (channel, in[(std::size_t) c], 400, 4800));
    }
}

TEST_F (HostCli, ParameterReportsOverrideWhatWasSent)
{
    // Untouched parameters show their declared default, sent ones what was sent,
    // and a value the plug-in reports back wins (the fixture answers steps + 1),
    // also from a late block: the output buffer gets its full capacity each run.
    auto params = host ({ "--uri", fixture, "--print-params", "--seconds", "0.01" }).params();
    EXPECT_EQ (params["offset"], "0");
    EXPECT_EQ (params["steps"], "0");
    EXPECT_EQ (params["gain"], "1");

    params = host ({ "--uri", fixture, "--print-params", "--set", "offset=0.125", "--set", "steps=5" }).params();
    EXPECT_EQ (params["offset"], "0.125");
    EXPECT_EQ (params["steps"], "6");

    params = host ({ "--uri", fixture, "--print-params", "--random-blocks", "2", "--at", "20000:steps=9",
                     "--set", "http://example.org/brazier-host/fixture#offset=-0.5" }).params();
    EXPECT_EQ (params["steps"], "10");
    EXPECT_EQ (params["offset"], "-0.5");
}

TEST_F (HostCli, TransportPositionsFramesAndJumps)
{
    const auto positions = [this] (std::vector<std::string> args)
    {
        args.insert (args.end(), { "--set", "mode=1", "--seconds", "0.05", "--block", "128" });
        return render (args);
    };
    const auto marksAt = [] (const std::vector<float>& marks)
    {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < marks.size(); ++i)
            if (marks[i] == 1.0f)
                at.push_back (i);
        return at;
    };

    auto out = positions ({});
    EXPECT_EQ (out.channels[0], std::vector<float> (2400, -1.0f));

    out = positions ({ "--transport", "1000" });
    for (std::size_t i = 0; i < 2400; ++i)
        ASSERT_EQ (out.channels[0][i], (float) (1000 + i)) << i;
    EXPECT_EQ (marksAt (out.channels[1]), std::vector<std::size_t> { 0 });

    out = positions ({ "--transport", "1000", "--transport-every" });
    EXPECT_EQ (out.channels[0][2399], 3399.0f);
    const auto everyBlock = marksAt (out.channels[1]);
    ASSERT_EQ (everyBlock.size(), 19u);
    for (std::size_t b = 0; b < everyBlock.size(); ++b)
        EXPECT_EQ (everyBlock[b], 128 * b);

    out = positions ({ "--transport", "1000", "--transport-jump", "300:50000" });
    EXPECT_EQ (out.channels[0][299], 1299.0f);
    EXPECT_EQ (out.channels[0][300], 50000.0f);
    EXPECT_EQ (out.channels[0][2399], 52099.0f);
    EXPECT_EQ (marksAt (out.channels[1]), (std::vector<std::size_t> { 0, 300 }));
}

TEST_F (HostCli, StateSavesRestoresAndPrints)
{
    const auto saved = host ({ "--uri", fixture, "--set", "offset=0.5", "--save-state", path ("saved"),
                               "--print-state" });
    ASSERT_EQ (saved.exitCode, 0) << saved.err;
    EXPECT_TRUE (std::filesystem::exists (path ("saved/state.ttl")));
    EXPECT_TRUE (saved.hasLine ("state http://example.org/brazier-host/fixture#offset 0.5"));
    EXPECT_TRUE (saved.hasLine ("state http://example.org/brazier-host/fixture#note offset is\\n0.500000")) << saved.out;

    // A fresh instance restored from the directory or the file: the plug-in reports
    // the value and plays with it.
    for (const auto& from : { path ("saved"), path ("saved/state.ttl") })
    {
        const auto restored = host ({ "--uri", fixture, "--load-state", from, "--print-params", "--seconds", "0.01",
                                      "--out", path ("restored.wav") });
        ASSERT_EQ (restored.exitCode, 0) << restored.err;
        EXPECT_EQ (restored.params()["offset"], "0.5");
        EXPECT_EQ (readWav ("restored.wav").channels[1], std::vector<float> (480, 0.5f));
    }

    // A --set applies after the restore.
    const auto overridden = render ({ "--load-state", path ("saved"), "--set", "offset=0.125", "--seconds", "0.01" });
    EXPECT_EQ (overridden.channels[0], std::vector<float> (480, 0.125f));
}

TEST_F (HostCli, ReportsByRunAndALateRestore)
{
    // The fixture answers a steps message and echoes a restored offset; 480-frame
    // blocks: frame 1000 is in run 2, frame 2000 in run 4.
    std::ofstream (path ("state.txt"), std::ios::binary) << "0.25";
    const auto run = host ({ "--uri", fixture, "--block", "480", "--seconds", "0.1", "--print-reports",
                             "--at", "1000:steps=3", "--state-string-file", path ("state.txt"),
                             "--restore-at", "2000", "--out", path ("out.wav") });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_NE (run.out.find ("report 2 steps 4\nreport 4 offset 0.25\n"), std::string::npos) << run.out;
    EXPECT_EQ (run.out.find ("report 0 "), std::string::npos) << run.out;

    // The offset plays from the run after the restore on, not before.
    const auto out = readWav ("out.wav").channels[0];
    EXPECT_EQ (out[4 * 480 - 1], 0.0f);
    EXPECT_EQ (out[4 * 480], 0.25f);
}

TEST_F (HostCli, RawStateStringGoesToTheStateInterface)
{
    const auto write = [this] (const std::string& name, const std::string& bytes)
    {
        std::ofstream (path (name), std::ios::binary) << bytes;
        return path (name);
    };

    auto run = host ({ "--uri", fixture, "--state-string-file", write ("good.txt", "0.25"), "--seconds", "0.01",
                       "--out", path ("good.wav"), "--print-params" });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (run.hasLine ("state-string-status 0"));
    EXPECT_EQ (run.params()["offset"], "0.25");
    EXPECT_EQ (readWav ("good.wav").channels[0], std::vector<float> (480, 0.25f));

    // The exact bytes: a trailing newline is part of the string, and the fixture refuses it.
    for (const std::string& bad : { std::string ("0.25\n"), std::string ("junk"), std::string() })
    {
        run = host ({ "--uri", fixture, "--state-string-file", write ("bad.txt", bad), "--seconds", "0.01",
                      "--out", path ("bad.wav") });
        ASSERT_EQ (run.exitCode, 0) << run.err;
        EXPECT_TRUE (run.hasLine ("state-string-status 1")) << run.out;
        EXPECT_EQ (readWav ("bad.wav").channels[0], std::vector<float> (480, 0.0f));
    }

    EXPECT_EQ (host ({ "--uri", fixture, "--state-string-file", path ("absent.txt") }).exitCode, 1);
}

TEST_F (HostCli, CountsAllocationsInRunOnly)
{
    if (! AllocationCounter::available)
        GTEST_SKIP() << AllocationCounter::unavailableReason;
    // 480 frames in blocks of 100: five runs, each allocating once in mode 2.
    const std::vector<std::string> common { "--uri", fixture, "--seconds", "0.01", "--block", "100", "--count-allocations" };
    const auto with = [&] (std::vector<std::string> extra)
    {
        extra.insert (extra.begin(), common.begin(), common.end());
        return host (extra);
    };

    auto run = with ({});
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_TRUE (run.hasLine ("allocations-in-run 0")) << run.out;

    EXPECT_TRUE (run.hasLine ("releases-in-run 0")) << run.out;

    // Each run deletes the previous run's block: the first deletes nothing.
    run = with ({ "--set", "mode=2" });
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_TRUE (run.hasLine ("allocations-in-run 5")) << run.out;
    EXPECT_TRUE (run.hasLine ("releases-in-run 4")) << run.out;

    // The C library's functions, called from the plug-in, are counted alike.
    run = with ({ "--set", "mode=3" });
    EXPECT_TRUE (run.hasLine ("allocations-in-run 5")) << run.out;
    EXPECT_TRUE (run.hasLine ("releases-in-run 4")) << run.out;
    EXPECT_EQ (with ({ "--set", "mode=3", "--require-no-allocations" }).exitCode, 3);

    run = with ({ "--set", "mode=2", "--warmup-blocks", "2" });
    EXPECT_TRUE (run.hasLine ("allocations-in-run 3")) << run.out;
    EXPECT_TRUE (run.hasLine ("releases-in-run 3")) << run.out;

    run = with ({ "--at", "300:mode=2", "--require-no-allocations" });
    EXPECT_EQ (run.exitCode, 3);
    EXPECT_TRUE (run.hasLine ("allocations-in-run 2")) << run.out;

    EXPECT_EQ (with ({ "--require-no-allocations" }).exitCode, 0);
}

TEST_F (HostCli, FileInputIsFittedToThePlugin)
{
    AudioData mono;
    mono.sampleRate = 44100;
    mono.channels = { { 0.5f, -0.25f, 0.125f, 1.0f, 0.0f } };
    std::string error;
    ASSERT_TRUE (writeFloatWav (path ("mono.wav"), mono, error)) << error;

    const auto out = render ({ "--in", path ("mono.wav"), "--set", "gain=2" });
    EXPECT_EQ (out.sampleRate, 44100);
    ASSERT_EQ (out.channels.size(), 2u);
    const std::vector<float> doubled { 1.0f, -0.5f, 0.25f, 2.0f, 0.0f };
    EXPECT_EQ (out.channels[0], doubled);
    EXPECT_EQ (out.channels[1], doubled);
}

TEST_F (HostCli, LevelsSignalOnlyAndBench)
{
    const auto levels = host ({ "--uri", fixture, "--signal", "sine:1000:-6", "--set", "gain=0.5", "--print-levels" });
    ASSERT_EQ (levels.exitCode, 0) << levels.err;
    EXPECT_TRUE (levels.hasLine ("level in 0 rms -9.010 peak -6.000")) << levels.out;
    EXPECT_TRUE (levels.hasLine ("level out 1 rms -15.031 peak -12.021")) << levels.out;

    // The dry signal alone, no plug-in needed.
    const auto dry = host ({ "--bypass-signal-only", "--signal", "pluck", "--seconds", "0.5", "--out", path ("dry.wav") });
    ASSERT_EQ (dry.exitCode, 0) << dry.err;
    EXPECT_EQ (readWav ("dry.wav").channels, generateSignal (parseSignalShape ("pluck"), 2, 48000.0, 24000, 1));

    const auto bench = host ({ "--uri", fixture, "--bench", "--seconds", "0.1", "--bench-runs", "3",
                               "--bench-instances", "2", "--random-blocks", "1" });
    ASSERT_EQ (bench.exitCode, 0) << bench.err;
    double instantiateMs = -1, median = -1, minimum = -1;
    ASSERT_EQ (std::sscanf (bench.out.c_str(), "instantiate-ms %lf\nns-per-frame median %lf min %lf",
                            &instantiateMs, &median, &minimum), 3) << bench.out;
    EXPECT_GT (instantiateMs, 0.0);
    EXPECT_GT (minimum, 0.0);
    EXPECT_LE (minimum, median);

    // Side by side with a second plug-in (here the fixture again, with its own setting).
    const auto pair = host ({ "--uri", fixture, "--bench", "--seconds", "0.1", "--bench-runs", "3", "--bench-instances", "1",
                              "--bench-against", fixture, "--against-set", "gain=0.5" });
    ASSERT_EQ (pair.exitCode, 0) << pair.err;
    double againstMs = -1, againstMedian = -1, againstMinimum = -1, ratio = -1;
    ASSERT_EQ (std::sscanf (pair.out.c_str(),
                            "instantiate-ms %lf\nns-per-frame median %lf min %lf\nagainst-instantiate-ms %lf\n"
                            "against-ns-per-frame median %lf min %lf\nratio median %lf",
                            &instantiateMs, &median, &minimum, &againstMs, &againstMedian, &againstMinimum, &ratio), 7)
        << pair.out;
    EXPECT_GT (againstMs, 0.0);
    EXPECT_GT (againstMinimum, 0.0);
    EXPECT_GT (ratio, 0.0);
    EXPECT_EQ (host ({ "--uri", fixture, "--bench", "--seconds", "0.1", "--bench-against",
                       "http://example.org/none" }).exitCode, 4);
}
