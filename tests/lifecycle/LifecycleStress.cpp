// brazier-lifecycle-stress: instances made, played, restored and freed again and
// again through lilv, as busy hosts do, to shake out races between a host's threads
// and the plug-in's own (the framework's message thread above all).
//
//   brazier-lifecycle-stress --uri URI --state-dir DIR [options]
//     --seconds S     how long the cyclers go on starting new cycles (default 10)
//     --cyclers N     threads that each cycle instances (default 2)
//     --keepers N     instances that play all along, each on a thread of its own
//                     (default 2); with none, the framework is shut down and
//                     started again whenever the last instance goes
//     --faces         the main thread is the host's GUI thread: it keeps opening
//                     and closing the first keeper's face, and opens the face of
//                     some cycled instances while they play (needs an X display)
//     --seed N        the random choices (default 1)
//
// A cycle, on a cycler thread: instantiate; play blocks of random lengths with
// Drive, Blend and Page changes and, in one block in fifty, absurd samples (NaN,
// infinities, the largest float); perhaps have the face opened for a while and
// closed; restore the saved state (DIR, written at the start); play on; free.
// Instantiate, cleanup, state restore and anything touching the lilv world are
// serialised across the whole host, as LV2 asks of hosts for the instantiation
// functions; everything else runs concurrently.
//
// Prints "cycles N faces F" and exits 0; exit 1 when the plug-in fails (an output
// sample non-finite or beyond +30 dBFS among them), 2 on bad usage. Crashes, hangs and sanitizer findings are what the caller looks for.
#include "StressPlayer.h"

// After the LV2 forge: Xlib defines macros (Bool, None) that it uses as names.
#include "HostWindow.h"
#include "X11Ui.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;

    bool parse (int argc, char** argv, StressOptions& options)
    {
        for (int i = 1; i < argc; ++i)
        {
            const std::string name = argv[i];
            if (name == "--faces")
            {
                options.faces = true;
                continue;
            }
            if (i + 1 >= argc)
                return false;
            const char* value = argv[++i];
            if (name == "--uri")
                options.uri = value;
            else if (name == "--state-dir")
                options.stateDir = value;
            else if (name == "--seconds")
                options.seconds = std::atof (value);
            else if (name == "--cyclers")
                options.cyclers = std::atoi (value);
            else if (name == "--keepers")
                options.keepers = std::atoi (value);
            else if (name == "--seed")
                options.seed = (unsigned) std::atol (value);
            else
                return false;
        }
        return ! options.uri.empty() && ! options.stateDir.empty() && options.seconds > 0.0
            && options.cyclers >= 0 && options.keepers >= 0 && options.cyclers + options.keepers > 0;
    }

    // Requests to the GUI thread to open a face on an instance for a while.
    struct FaceRequest
    {
        LV2_Handle instance;
        std::chrono::milliseconds time;
        std::promise<void> closed;
    };

    class FaceRequests
    {
    public:
        std::future<void> request (LV2_Handle instance, std::chrono::milliseconds time)
        {
            auto entry = std::make_unique<FaceRequest> (FaceRequest { instance, time, {} });
            auto closed = entry->closed.get_future();
            const std::lock_guard<std::mutex> held (lock);
            queue.push_back (std::move (entry));
            return closed;
        }

        std::unique_ptr<FaceRequest> next()
        {
            const std::lock_guard<std::mutex> held (lock);
            if (queue.empty())
                return nullptr;
            auto entry = std::move (queue.front());
            queue.pop_front();
            return entry;
        }

    private:
        std::mutex lock;
        std::deque<std::unique_ptr<FaceRequest>> queue;
    };

    // One face open in a window of its own, on the GUI thread.
    struct OpenFace
    {
        OpenFace (StressHost& host, const X11UiLibrary& library, LV2_Handle instance)
        {
            std::string error;
            window = std::make_unique<HostWindow> (560, 560, error);
            if (! error.empty())
                die (error);
            ui = std::make_unique<OpenX11Ui> (library, host.options.uri.c_str(), instance, host.urids, *window, error);
            if (! *ui)
                die (error);
        }

        ~OpenFace()
        {
            ui.reset();
            window.reset();
        }

        void idle()
        {
            window->pumpEvents();
            ui->idle();
        }

        std::unique_ptr<HostWindow> window;
        std::unique_ptr<OpenX11Ui> ui;
    };

    void cycle (StressHost& host, FaceRequests& faces, unsigned seed, Clock::time_point end, std::atomic<int>& cycles)
    {
        std::mt19937 random (seed);
        while (Clock::now() < end)
        {
            StressPlayer player (host, (unsigned) random());
            player.activate();
            for (int block = std::uniform_int_distribution<int> (2, 40) (random); block > 0; --block)
                player.play();

            if (host.options.faces && random() % 3 == 0)
            {
                const auto open = std::chrono::milliseconds (std::uniform_int_distribution<int> (100, 400) (random));
                auto closed = faces.request (player.handle(), open);
                while (closed.wait_for (std::chrono::milliseconds (2)) != std::future_status::ready)
                    player.play();
            }

            player.restoreSavedState();
            for (int block = std::uniform_int_distribution<int> (1, 20) (random); block > 0; --block)
                player.play();
            ++cycles;
        }
    }

    void keep (StressPlayer& player, const std::atomic<bool>& stop)
    {
        int block = 0;
        while (! stop)
        {
            player.play();
            if (++block % 200 == 0)
                player.restoreSavedState();
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    // The GUI thread: serves face requests, keeps toggling the first keeper's face,
    // and drives every open face's idle interface, until `done` says so.
    int runGui (StressHost& host, const X11UiLibrary& library, FaceRequests& requests, StressPlayer* keeper,
                const std::function<bool()>& done)
    {
        struct Served
        {
            std::unique_ptr<FaceRequest> request;
            std::unique_ptr<OpenFace> face;
            Clock::time_point until;
        };
        std::vector<Served> served;
        std::unique_ptr<OpenFace> keeperFace;
        auto toggleAt = Clock::now();
        int opened = 0;

        while (! done() || ! served.empty())
        {
            const auto now = Clock::now();
            if (keeper != nullptr && now >= toggleAt && ! done())
            {
                if (keeperFace == nullptr)
                {
                    keeperFace = std::make_unique<OpenFace> (host, library, keeper->handle());
                    ++opened;
                    toggleAt = now + std::chrono::milliseconds (900);
                }
                else
                {
                    keeperFace.reset();
                    toggleAt = now + std::chrono::milliseconds (300);
                }
            }
            while (auto request = requests.next())
            {
                auto face = std::make_unique<OpenFace> (host, library, request->instance);
                ++opened;
                const auto until = now + request->time;
                served.push_back ({ std::move (request), std::move (face), until });
            }

            if (keeperFace != nullptr)
                keeperFace->idle();
            for (auto it = served.begin(); it != served.end();)
            {
                it->face->idle();
                if (Clock::now() >= it->until)
                {
                    it->face.reset();
                    it->request->closed.set_value();
                    it = served.erase (it);
                }
                else
                {
                    ++it;
                }
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        return opened;
    }
}

int main (int argc, char** argv)
{
    StressHost host;
    if (! parse (argc, argv, host.options))
    {
        std::fprintf (stderr, "usage: brazier-lifecycle-stress --uri URI --state-dir DIR [--seconds S] [--cyclers N]"
                              " [--keepers N] [--faces] [--seed N]\n");
        return 2;
    }
    const auto& options = host.options;

    host.plugin = host.world.find (options.uri);
    if (host.plugin == nullptr)
        die ("no plug-in " + options.uri + " on LV2_PATH");
    if (! missingFeatures (host.plugin, host.features).empty())
        die ("the plug-in requires features this host lacks");
    host.drive = host.urids.map ((options.uri + ":drive").c_str());
    host.blend = host.urids.map ((options.uri + ":blend").c_str());
    host.page = host.urids.map ((options.uri + ":page").c_str());

    // The state every cycle restores: Well at Drive 70 %, Blend 80 %.
    {
        StressPlayer source (host, options.seed);
        source.activate();
        source.set (host.drive, 70.0);
        source.set (host.blend, 80.0);
        source.set (host.page, 2.0);
        if (! source.save (options.stateDir))
            die ("cannot save a state to " + options.stateDir);
    }

    // The UI binary, found through the world before any other thread uses it.
    std::unique_ptr<X11UiLibrary> library;
    if (options.faces)
    {
        std::string error;
        library = std::make_unique<X11UiLibrary> (host.world.get(), host.plugin, error);
        if (library->descriptor() == nullptr)
            die (error);
    }

    std::vector<std::unique_ptr<StressPlayer>> keepers;
    for (int k = 0; k < options.keepers; ++k)
    {
        keepers.push_back (std::make_unique<StressPlayer> (host, options.seed * 100 + (unsigned) k));
        keepers.back()->activate();
    }
    std::atomic<bool> stopKeepers { false };
    std::vector<std::thread> keeperThreads;
    for (auto& player : keepers)
        keeperThreads.emplace_back (keep, std::ref (*player), std::cref (stopKeepers));

    FaceRequests faces;
    std::atomic<int> cycles { 0 }, cyclersLeft { options.cyclers };
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (options.seconds));
    std::vector<std::thread> cyclers;
    for (int c = 0; c < options.cyclers; ++c)
        cyclers.emplace_back ([&, c]
        {
            cycle (host, faces, options.seed * 1000 + (unsigned) c, end, cycles);
            --cyclersLeft;
        });

    int opened = 0;
    const auto allDone = [&] { return cyclersLeft == 0 && Clock::now() >= end; };
    if (options.faces)
        opened = runGui (host, *library, faces, keepers.empty() ? nullptr : keepers.front().get(), allDone);
    for (auto& thread : cyclers)
        thread.join();

    stopKeepers = true;
    for (auto& thread : keeperThreads)
        thread.join();
    keepers.clear();

    std::printf ("cycles %d faces %d\n", cycles.load(), opened);
    return 0;
}
