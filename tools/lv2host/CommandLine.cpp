#include "CommandLine.h"

#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    std::int64_t wholeNumber (const std::string& option, const std::string& text, std::int64_t low, std::int64_t high)
    {
        const auto value = parseInt64 (text);
        if (! value || *value < low || *value > high)
            throw UsageError (option + ": expected a whole number from " + std::to_string (low) + " to "
                              + std::to_string (high) + ", got '" + text + "'");
        return *value;
    }

    double positiveNumber (const std::string& option, const std::string& text)
    {
        const auto value = parseDouble (text);
        if (! value || ! std::isfinite (*value) || *value <= 0.0)
            throw UsageError (option + ": expected a positive number, got '" + text + "'");
        return *value;
    }

    Assignment assignment (const std::string& option, const std::string& text)
    {
        const auto equals = text.find ('=');
        if (equals == std::string::npos || equals == 0)
            throw UsageError (option + ": expected NAME=VALUE, got '" + text + "'");
        return { text.substr (0, equals), text.substr (equals + 1) };
    }

    // "FRAME:REST" -> FRAME and REST.
    std::pair<std::uint64_t, std::string> framePrefixed (const std::string& option, const std::string& text)
    {
        const auto colon = text.find (':');
        if (colon == std::string::npos)
            throw UsageError (option + ": expected FRAME:..., got '" + text + "'");
        const auto frame = wholeNumber (option, text.substr (0, colon), 0, std::numeric_limits<std::int64_t>::max());
        return { (std::uint64_t) frame, text.substr (colon + 1) };
    }

    float switchValue (const std::string& option, const std::string& text)
    {
        if (text == "0")
            return 0.0f;
        if (text == "1")
            return 1.0f;
        throw UsageError (option + ": expected 0 or 1, got '" + text + "'");
    }
}

int Settings::maximumBlock() const noexcept
{
    if (randomBlocksSeed)
        return maxBlock.value_or (512);
    return std::max (blockSize, maxBlock.value_or (blockSize));
}

Settings parseCommandLine (const std::vector<std::string>& args)
{
    Settings s;
    constexpr auto maxFrames = std::numeric_limits<std::int64_t>::max();

    for (std::size_t i = 0; i < args.size(); ++i)
    {
        std::string option = args[i];
        std::optional<std::string> attached;
        if (option.rfind ("--", 0) == 0)
        {
            if (const auto equals = option.find ('='); equals != std::string::npos)
            {
                attached = option.substr (equals + 1);
                option = option.substr (0, equals);
            }
        }

        const auto value = [&]() -> std::string
        {
            if (attached)
                return *attached;
            if (i + 1 >= args.size())
                throw UsageError (option + " needs a value");
            return args[++i];
        };
        const auto flag = [&]
        {
            if (attached)
                throw UsageError (option + " takes no value");
        };

        if (option == "--help" || option == "-h")                { flag(); s.help = true; }
        else if (option == "--uri")
        {
            const auto uri = value();
            if (! s.pluginUri.empty() && s.pluginUri != uri)
                throw UsageError ("more than one plug-in URI given: '" + s.pluginUri + "' and '" + uri + "'");
            s.pluginUri = uri;
        }
        else if (option == "--bypass-signal-only") { flag(); s.signalOnly = true; }
        else if (option == "--in")                               s.inputFile = value();
        else if (option == "--signal")
        {
            const auto text = value();
            try { s.signal = parseSignalShape (text); }
            catch (const std::invalid_argument& e) { throw UsageError (std::string ("--signal: ") + e.what()); }
        }
        else if (option == "--seconds")
        {
            const auto text = value();
            const auto seconds = parseDouble (text);
            if (! seconds || ! std::isfinite (*seconds) || *seconds < 0.0 || *seconds > 86400.0)
                throw UsageError ("--seconds: expected a number from 0 to 86400, got '" + text + "'");
            s.seconds = *seconds;
        }
        else if (option == "--seed")          s.seed = (std::uint64_t) wholeNumber (option, value(), 0, maxFrames);
        else if (option == "--out")           s.outputFile = value();
        else if (option == "--rate")
        {
            s.sampleRate = positiveNumber (option, value());
            if (*s.sampleRate < 1000.0 || *s.sampleRate > 1536000.0)
                throw UsageError ("--rate: expected 1000 to 1536000 Hz");
        }
        else if (option == "--block")         s.blockSize = (int) wholeNumber (option, value(), 1, 1 << 20);
        else if (option == "--random-blocks") s.randomBlocksSeed = (std::uint64_t) wholeNumber (option, value(), 0, maxFrames);
        else if (option == "--max-block")     s.maxBlock = (int) wholeNumber (option, value(), 1, 1 << 20);
        else if (option == "--set")           s.sets.push_back (assignment (option, value()));
        else if (option == "--at")
        {
            const auto [frame, rest] = framePrefixed (option, value());
            s.timedSets.push_back ({ frame, assignment (option, rest) });
        }
        else if (option == "--enabled")       s.enabled = switchValue (option, value());
        else if (option == "--bypass-at")
        {
            const auto [frame, rest] = framePrefixed (option, value());
            s.enabledChanges.push_back ({ frame, switchValue (option, rest) });
        }
        else if (option == "--get-at")
        {
            const auto text = value();
            const auto colon = text.find (':');
            const auto frame = wholeNumber (option, text.substr (0, colon), 0, maxFrames);
            const auto name = colon == std::string::npos ? std::string() : text.substr (colon + 1);
            if (colon != std::string::npos && name.empty())
                throw UsageError (option + ": expected FRAME or FRAME:NAME, got '" + text + "'");
            s.gets.push_back ({ (std::uint64_t) frame, name });
        }
        else if (option == "--transport")     s.transportStart = wholeNumber (option, value(), -maxFrames, maxFrames);
        else if (option == "--transport-every") { flag(); s.transportEveryBlock = true; }
        else if (option == "--transport-jump")
        {
            const auto [frame, rest] = framePrefixed (option, value());
            s.transportJumps.push_back ({ frame, wholeNumber (option, rest, -maxFrames, maxFrames) });
        }
        else if (option == "--save-state")    s.saveStateDir = value();
        else if (option == "--load-state")    s.loadStatePath = value();
        else if (option == "--state-string-file") s.stateStringFile = value();
        else if (option == "--restore-at")    s.restoreFrame = (std::uint64_t) wholeNumber (option, value(), 0, maxFrames);
        else if (option == "--print-state")   { flag(); s.printState = true; }
        else if (option == "--print-latency") { flag(); s.printLatency = true; }
        else if (option == "--print-levels")  { flag(); s.printLevels = true; }
        else if (option == "--print-params")  { flag(); s.printParams = true; }
        else if (option == "--print-ports")   { flag(); s.printPorts = true; }
        else if (option == "--print-reports") { flag(); s.printReports = true; }
        else if (option == "--count-allocations") { flag(); s.countAllocations = true; }
        else if (option == "--require-no-allocations") { flag(); s.requireNoAllocations = s.countAllocations = true; }
        else if (option == "--warmup-blocks") s.warmupBlocks = (int) wholeNumber (option, value(), 0, 1 << 30);
        else if (option == "--bench")         { flag(); s.bench = true; }
        else if (option == "--bench-instances") s.benchInstances = (int) wholeNumber (option, value(), 1, 1000);
        else if (option == "--bench-runs")    s.benchRuns = (int) wholeNumber (option, value(), 1, 1000);
        else if (option == "--bench-against") s.benchAgainstUri = value();
        else if (option == "--against-set")   s.benchAgainstSets.push_back (assignment (option, value()));
        else if (option.rfind ("-", 0) == 0 && option != "-")
            throw UsageError ("unknown option '" + option + "' (see --help)");
        else if (s.pluginUri.empty())
            s.pluginUri = option;
        else
            throw UsageError ("more than one plug-in URI given: '" + s.pluginUri + "' and '" + option + "'");
    }

    if (s.help)
        return s;
    if (s.pluginUri.empty() && ! s.signalOnly)
        throw UsageError ("no plug-in URI given (see --help)");
    if (s.signalOnly && s.outputFile.empty())
        throw UsageError ("--bypass-signal-only needs --out");
    if (! s.inputFile.empty() && s.signal)
        throw UsageError ("--in and --signal exclude each other");
    if (! s.randomBlocksSeed && s.maxBlock && *s.maxBlock < s.blockSize)
        throw UsageError ("--max-block is smaller than --block");
    if (s.restoreFrame && s.loadStatePath.empty() && s.stateStringFile.empty())
        throw UsageError ("--restore-at needs --load-state or --state-string-file");
    if (s.transportEveryBlock || ! s.transportJumps.empty())
        s.transportStart = s.transportStart.value_or (0);
    return s;
}

std::string helpText()
{
    return R"(usage: brazier-host [options] --uri PLUGIN_URI
       brazier-host [options] PLUGIN_URI

Runs one LV2 plug-in offline over a file or a generated signal. Plug-ins are
found on LV2_PATH (or the default LV2 locations).

  --uri PLUGIN_URI          the plug-in (or give the URI as the one argument)
  --bypass-signal-only      write the input signal itself to --out, running no
                            plug-in (stereo for a generated signal; the plug-in
                            is not needed)

Input (default: --signal silence):
  --in FILE                 read audio with libsndfile; a mono file feeds every
                            plug-in input, a wider one its first channels
  --signal SHAPE            sine:FREQ[:DBFS] (peak, default -6)
                            noise[:DBFS] | pink[:DBFS] (RMS, default -20)
                            impulse[:DBFS] (frame 0, default 0) | silence
                            dc[:DBFS] (a constant, default 0)
                            pluck[:DBFS] (strummed Karplus-Strong chords, peak, default -6)
  --seconds S               length of a generated signal (default 2; pluck 4)
  --seed N                  seed of noise, pink and pluck (default 1)
  --rate HZ                 sample rate (default: the file's, else 48000)

Output:
  --out FILE                write the plug-in's output as 32-bit float WAV

Blocks:
  --block N                 fixed block length (default 512); the last block is
                            padded with silence to N frames
  --random-blocks SEED      every block a random length in 1..--max-block
  --max-block N             the longest block (default 512, or --block)

Parameters (NAME: a control input port symbol, else a patch:writable
parameter's URI, local name or symbol; parameters are sent as patch:Set):
  --set NAME=VALUE          set before the first block (repeatable)
  --at FRAME:NAME=VALUE     set in the block containing FRAME (repeatable)
  --enabled 0|1             initial value of the lv2:enabled port (default 1;
                            0 = bypassed)
  --bypass-at FRAME:0|1     the lv2:enabled port's value from the block
                            containing FRAME on (repeatable)
  --get-at FRAME[:NAME]     send a patch:Get for parameter NAME, or for all
                            parameters, in the block containing FRAME
                            (repeatable)

Transport (time:Position events on the control atom input):
  --transport START         position START at the first block, speed 1
  --transport-every         send the running position in every block
  --transport-jump F:POS    the transport jumps to POS at frame F (repeatable)

State:
  --load-state PATH         restore a state directory (its state.ttl) or a
                            state .ttl file before processing
  --state-string-file FILE  restore FILE's exact bytes as the atom:String
                            property <PLUGIN_URI>:StateString before processing
                            (prints state-string-status N, the LV2 status)
  --restore-at FRAME        restore that state between runs, before the run
                            containing FRAME, instead of before processing
  --save-state DIR          save the state after processing (DIR/state.ttl)
  --print-state             print the state's properties after processing:
                            state KEY VALUE

Reports (stdout, after processing):
  --print-latency           latency N (the lv2:latency port after the last run)
  --print-levels            level in|out CHANNEL rms DBFS peak DBFS
  --print-params            param NAME VALUE for every control port (its value
                            after the last run) and every parameter (last
                            reported by the plug-in, else last sent, else its
                            default)
  --print-ports             port INDEX SYMBOL KIND [ROLE] (before processing)
  --print-reports           report RUN NAME VALUE for every patch:Set the
                            plug-in wrote on its atom output, RUN counted
                            from 0, in the order written

Allocation check:
  --count-allocations       count heap calls inside run() on the processing
                            thread (malloc and its kin, operator new and
                            delete): allocations-in-run N, releases-in-run N
  --warmup-blocks N         leave the first N runs out of the count (default 0)
  --require-no-allocations  exit with 3 when either count is not 0

Benchmark (--seconds of pink noise at the chosen rate and blocks):
  --bench                   instantiate-ms MEDIAN and ns-per-frame median X min Y
  --bench-instances K       instantiations timed (default 5)
  --bench-runs R            repetitions of the processing (default 7)
  --bench-against URI       time a second plug-in in the same run, its runs
                            alternating with the first's on the same signal and
                            blocks: against-instantiate-ms, against-ns-per-frame
                            and ratio median R (first / second, per run pair)
  --against-set NAME=VALUE  set on the second plug-in before its first block

Exit codes: 0 ok, 1 file or state error, 2 usage error, 3 allocations found
with --require-no-allocations, 4 plug-in not found or not instantiated.
)";
}
