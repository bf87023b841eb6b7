// brazier-host: a small offline LV2 host for rendering, state, bypass,
// allocation and speed checks of any LV2 plug-in. See --help.

#include "AllocationCounter.h"
#include "Bench.h"
#include "Changes.h"
#include "CommandLine.h"
#include "Levels.h"
#include "NumberText.h"
#include "Renderer.h"
#include "Session.h"
#include "StateIO.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>

namespace
{
    Schedule makeSchedule (Session& session)
    {
        const auto& s = session.settings;
        Schedule schedule;
        for (const auto& set : s.sets)
            schedule.initial.push_back (resolveChange (set, *session.ports, session.parameters, session.urids));
        for (const auto& timed : s.timedSets)
        {
            if (timed.frame >= session.frames)
                std::fprintf (stderr, "brazier-host: note: --at %llu is past the end of the input\n",
                              (unsigned long long) timed.frame);
            schedule.timed.push_back ({ timed.frame, resolveChange (timed.assignment, *session.ports,
                                                                    session.parameters, session.urids) });
        }
        for (const auto& get : s.gets)
        {
            LV2_URID property = 0;
            if (! get.name.empty())
            {
                const auto* parameter = findParameter (session.parameters, get.name);
                if (parameter == nullptr)
                    throw UsageError ("--get-at: the plug-in has no parameter '" + get.name + "'");
                property = session.urids.map (parameter->uri.c_str());
            }
            schedule.gets.push_back ({ get.frame, property });
        }
        schedule.restoreFrame = s.restoreFrame;
        schedule.enabledChanges = s.enabledChanges;
        schedule.transportStart = s.transportStart;
        schedule.transportEveryBlock = s.transportEveryBlock;
        schedule.transportJumps = s.transportJumps;
        schedule.sort();

        if ((! s.enabledChanges.empty() || s.enabled) && session.ports->roleValue (PortRole::enabled) == nullptr)
            std::fprintf (stderr, "brazier-host: note: the plug-in has no lv2:enabled port; bypass requests are ignored\n");
        return schedule;
    }

    void printPorts (const PortSet& ports)
    {
        for (const auto& info : ports.ports())
        {
            std::cout << "port " << info.index << ' ' << info.symbol << ' ' << portKindName (info.kind);
            switch (info.role)
            {
                case PortRole::enabled:      std::cout << " enabled"; break;
                case PortRole::freeWheeling: std::cout << " free-wheeling"; break;
                case PortRole::latency:      std::cout << " latency"; break;
                case PortRole::sideChain:    std::cout << " side-chain"; break;
                case PortRole::none:         break;
            }
            std::cout << '\n';
        }
    }

    void printLevels (const char* direction, const std::vector<std::vector<float>>& channels)
    {
        for (std::size_t c = 0; c < channels.size(); ++c)
        {
            const auto level = measureLevel (channels[c]);
            std::cout << "level " << direction << ' ' << c << " rms " << formatDb (level.rmsDb)
                      << " peak " << formatDb (level.peakDb) << '\n';
        }
    }

    // One instance with its ports connected, a parameter view and a renderer around
    // it. Anything restored into the instance (a saved state) goes between
    // construction and start(), which applies the initial settings and activates it.
    struct Rig
    {
        explicit Rig (Session& s)
            : session (s),
              instance (s.instantiate()),
              view (s.parameters),
              renderer (instance->get(), *s.ports, s.urids, view)
        {
            s.ports->connectAll (instance->get());
        }

        void start (const Schedule& schedule)
        {
            renderer.applyPortChanges (schedule.initial);
            if (float* enabled = session.ports->roleValue (PortRole::enabled); enabled != nullptr && session.settings.enabled)
                *enabled = *session.settings.enabled;
            instance->activate();
        }

        RenderResult render (const Schedule& schedule, bool countAllocations, int warmupBlocks,
                             const std::function<void()>& restoreState = {})
        {
            return renderer.render (session.input.channels, session.frames, session.blockPlan, schedule,
                                    countAllocations, warmupBlocks, restoreState);
        }

        Session& session;
        std::unique_ptr<PluginInstance> instance;
        ParameterView view;
        Renderer renderer;
    };

    std::string readWholeFile (const std::string& path)
    {
        std::ifstream file (path, std::ios::binary);
        if (! file)
            throw HostError (ExitCode::fileError, "cannot read '" + path + "'");
        return std::string (std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>());
    }

    int render (Session& session)
    {
        const auto& s = session.settings;
        session.prepareInput (false);
        const auto schedule = makeSchedule (session);
        auto& ports = *session.ports;

        Rig rig (session);
        StateIO state (session.world.get(), session.urids, *session.features, ports);

        std::string error;
        const auto restoreState = [&]
        {
            if (! s.loadStatePath.empty() && ! state.load (rig.instance->get(), s.loadStatePath, s.pluginUri, error))
                throw HostError (ExitCode::fileError, error);

            if (! s.stateStringFile.empty())
            {
                const int status = state.restoreString (rig.instance->get(), s.pluginUri + ":StateString",
                                                        readWholeFile (s.stateStringFile));
                std::cout << "state-string-status " << status << '\n';
            }
        };
        if (! s.restoreFrame)
            restoreState();

        rig.start (schedule);
        rig.renderer.keepReports (s.printReports);
        auto result = rig.render (schedule, s.countAllocations, s.warmupBlocks, restoreState);
        if (result.lostEvents)
            std::fprintf (stderr, "brazier-host: warning: some events did not fit the atom input buffer\n");

        if (! s.saveStateDir.empty() && ! state.save (session.plugin, rig.instance->get(), s.saveStateDir, error))
            throw HostError (ExitCode::fileError, error);

        if (! s.outputFile.empty())
        {
            AudioData out;
            out.sampleRate = (int) std::lround (session.sampleRate);
            out.channels = std::move (result.output);
            if (! writeFloatWav (s.outputFile, out, error))
                throw HostError (ExitCode::fileError, error);
            result.output = std::move (out.channels);
        }

        if (s.printLatency)
        {
            const float* latency = ports.roleValue (PortRole::latency);
            std::cout << "latency " << (latency != nullptr ? std::lround (*latency) : 0L) << '\n';
        }
        if (s.printLevels)
        {
            printLevels ("in", session.input.channels);
            printLevels ("out", result.output);
        }
        if (s.printParams)
        {
            for (const auto& info : ports.ports())
                if (info.kind == PortKind::controlIn || info.kind == PortKind::controlOut)
                    std::cout << "param " << info.symbol << ' ' << formatFloat (ports.controlValue (info.index)) << '\n';
            for (const auto& entry : rig.view.entries())
                std::cout << "param " << entry.name << ' ' << escapeForLine (entry.value) << '\n';
        }
        if (s.printReports)
            for (const auto& report : result.reports)
                std::cout << "report " << report.run << ' ' << localNameOf (report.uri) << ' '
                          << escapeForLine (report.value) << '\n';
        if (s.printState)
            for (const auto& property : state.properties (rig.instance->get()))
                std::cout << "state " << property.key << ' ' << escapeForLine (property.text) << '\n';

        rig.instance.reset();

        if (s.countAllocations)
        {
            std::cout << "allocations-in-run " << result.allocations << '\n';
            std::cout << "releases-in-run " << result.releases << '\n';
            if (s.requireNoAllocations && (result.allocations > 0 || result.releases > 0))
                return ExitCode::allocations;
        }
        return ExitCode::ok;
    }

    // The input signal written as it is: the demo's dry reference.
    int writeSignalOnly (const Settings& s)
    {
        AudioData audio;
        std::string error;
        if (! s.inputFile.empty())
        {
            if (! readAudioFile (s.inputFile, audio, error))
                throw HostError (ExitCode::fileError, error);
            audio.sampleRate = (int) std::lround (s.rateOr (audio.sampleRate));
        }
        else
        {
            audio = generatedInput (s, 2, s.rateOr (48000.0), false);
        }
        if (! writeFloatWav (s.outputFile, audio, error))
            throw HostError (ExitCode::fileError, error);
        return ExitCode::ok;
    }

    // Timings of one plug-in: its instantiations, then one instance's renders.
    struct BenchSubject
    {
        explicit BenchSubject (Session& s) : session (s)
        {
            session.prepareInput (true);
            schedule = makeSchedule (session);
        }

        void timeInstantiation (int count)
        {
            using Clock = std::chrono::steady_clock;
            for (int i = 0; i < count; ++i)
            {
                const auto before = Clock::now();
                auto instance = session.instantiate();
                instance->activate();
                instantiateMs.push_back (std::chrono::duration<double, std::milli> (Clock::now() - before).count());
            }
            rig = std::make_unique<Rig> (session);
            rig->start (schedule);
        }

        double timeRun()
        {
            const auto result = rig->render (schedule, false, 0);
            const double ns = result.framesRun > 0 ? result.runSeconds * 1e9 / (double) result.framesRun : 0.0;
            nsPerFrame.push_back (ns);
            return ns;
        }

        void print (const char* prefix) const
        {
            const auto instantiation = summarise (instantiateMs);
            const auto processing = summarise (nsPerFrame);
            char line[200];
            std::snprintf (line, sizeof line, "%sinstantiate-ms %.3f\n%sns-per-frame median %.2f min %.2f\n",
                           prefix, instantiation.median, prefix, processing.median, processing.minimum);
            std::cout << line;
        }

        Session& session;
        Schedule schedule;
        std::unique_ptr<Rig> rig;
        std::vector<double> instantiateMs, nsPerFrame;
    };

    int bench (Session& session)
    {
        const auto& s = session.settings;
        if (! s.inputFile.empty() || s.signal)
            std::fprintf (stderr, "brazier-host: note: --bench always processes pink noise\n");

        BenchSubject first (session);
        if (s.benchAgainstUri.empty())
        {
            first.timeInstantiation (s.benchInstances);
            for (int r = 0; r < s.benchRuns; ++r)
                first.timeRun();
            first.print ("");
            return ExitCode::ok;
        }

        // The second plug-in sees the same signal, rate and blocks; only its own
        // settings differ. Runs alternate so both meet the same machine load, and
        // the ratio of each pair is robust to load that changes between pairs.
        Settings againstSettings = s;
        againstSettings.pluginUri = s.benchAgainstUri;
        againstSettings.sets = s.benchAgainstSets;
        againstSettings.timedSets.clear();
        Session againstSession (againstSettings);
        BenchSubject second (againstSession);

        first.timeInstantiation (s.benchInstances);
        second.timeInstantiation (s.benchInstances);
        std::vector<double> ratios;
        for (int r = 0; r < s.benchRuns; ++r)
        {
            const double a = first.timeRun();
            const double b = second.timeRun();
            if (b > 0.0)
                ratios.push_back (a / b);
        }
        first.print ("");
        second.print ("against-");
        char line[80];
        std::snprintf (line, sizeof line, "ratio median %.3f\n", summarise (ratios).median);
        std::cout << line;
        return ExitCode::ok;
    }
}

int main (int argc, char** argv)
{
    try
    {
        const Settings settings = parseCommandLine (std::vector<std::string> (argv + 1, argv + argc));
        if (settings.help)
        {
            std::cout << helpText();
            return ExitCode::ok;
        }

        if (settings.signalOnly)
            return writeSignalOnly (settings);
        // Counts that were never taken must not pass for none.
        if (settings.countAllocations && ! AllocationCounter::available)
            throw UsageError (std::string ("--count-allocations: ") + AllocationCounter::unavailableReason);

        Session session (settings);
        if (settings.printPorts)
            printPorts (*session.ports);
        const int code = settings.bench ? bench (session) : render (session);
        std::cout.flush();
        return code;
    }
    catch (const UsageError& e)
    {
        std::cerr << "brazier-host: " << e.what() << '\n';
        return ExitCode::usage;
    }
    catch (const HostError& e)
    {
        std::cerr << "brazier-host: " << e.what() << '\n';
        return e.exitCode;
    }
    catch (const std::exception& e)
    {
        std::cerr << "brazier-host: " << e.what() << '\n';
        return ExitCode::fileError;
    }
}
