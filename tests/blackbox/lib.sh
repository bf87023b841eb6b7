# Shared by the black-box test scripts. The CMake test definitions export:
#   BUNDLE (the built Brazier.lv2), HOST (brazier-host), WAVCHECK, STATE_TEXT.
set -euo pipefail

URI="https://tinwhistle.example/lv2/brazier"
LATENCY=4
export LV2_PATH="$(dirname "$BUNDLE")"

WORK="$(mktemp -d "${TMPDIR:-/tmp}/brazier-test.XXXXXX")"

# Services a test starts (a JACK server, an X server, a host) are ended by their
# PID when the script exits, whatever the reason, the last started first.
service_pids=()
cleanup_work() { rm -rf "$WORK"; }
cleanup() {
    local i
    for ((i = ${#service_pids[@]} - 1; i >= 0; i--)); do
        kill "${service_pids[i]}" 2> /dev/null || true
        wait "${service_pids[i]}" 2> /dev/null || true
    done
    cleanup_work
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
# A test that cannot run in this build says why; the test definitions count exit
# code 77 as skipped.
skip() { echo "SKIPPED: $*"; exit 77; }

# Hosts that were not built with the sanitizers (jalv) and load the sanitizer
# build's plug-in (the test definitions set ASAN_RUNTIME in that build only). Run
# console jalv as "${foreign_host[@]}" jalv ..., jalv.gtk3 as "${foreign_gtk_host[@]}"
# jalv.gtk3 ...
#  - Console jalv preloads the AddressSanitizer runtime, as such a host must for
#    the sanitizer to see every allocation.
#  - jalv.gtk3 cannot: with the runtime preloaded it hangs before main, in a
#    library's start-up, on glibc's locale lock. The runtime comes with the plug-in
#    instead (verify_asan_link_order=0): the undefined-behaviour checks and the
#    address checks of stack and global memory work, those of heap memory do not.
#  - Leaks are not looked for: they would be the host's own (ours are, in our host
#    and the unit tests).
#  - jalv's atom events are not all aligned as the atom types require; that one
#    finding is suppressed (jalv-ubsan.supp), any other ends jalv.
foreign_host=(env)
foreign_gtk_host=(env)
if [ -n "${ASAN_RUNTIME:-}" ]; then
    foreign_host+=(LD_PRELOAD="$ASAN_RUNTIME" ASAN_OPTIONS=detect_leaks=0)
    foreign_gtk_host+=(ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0)
fi
if [ -n "${UBSAN_OPTIONS:-}" ] && [ -n "${JALV_UBSAN_SUPPRESSIONS:-}" ]; then
    foreign_host+=(UBSAN_OPTIONS="$UBSAN_OPTIONS:suppressions=$JALV_UBSAN_SUPPRESSIONS")
    foreign_gtk_host+=(UBSAN_OPTIONS="$UBSAN_OPTIONS:suppressions=$JALV_UBSAN_SUPPRESSIONS")
fi

host() { "$HOST" --uri "$URI" "$@"; }

# The value the plug-in reports for a parameter after a run: "param NAME VALUE".
param_value() { awk -v n="$1" '$1 == "param" && $2 == n { print $3 }' "$2" | tail -1; }

# Floating-point comparison within a tolerance. Fails unless all three are
# numbers: an empty value (a report line that never came) is no 0.
near() {
    awk -v a="$1" -v b="$2" -v t="$3" '
        function number(x) { return x ~ /^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$/ }
        BEGIN { if (!number(a) || !number(b) || !number(t)) exit 1; d = a - b; if (d < 0) d = -d; exit !(d <= t) }'
}

# A JACK server of the test's own on the dummy driver: no sound card, no real-time
# privileges. Clients are told not to start a server of their own.
start_jack() {
    export JACK_DEFAULT_SERVER="brazier-test-$$" JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
    jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 512 > "$WORK/jackd.log" 2>&1 &
    service_pids+=($!)
    local _
    for _ in $(seq 1 200); do
        jack_lsp > /dev/null 2>&1 && return 0
        sleep 0.1
    done
    cat "$WORK/jackd.log" >&2
    fail "JACK server did not start"
}

# Poll a command until it succeeds: poll SECONDS COMMAND...
poll() {
    local seconds="$1"; shift
    local tries=$((seconds * 5)) _
    for _ in $(seq 1 "$tries"); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

# A child process that runs and is not yet a zombie (the state is the third field
# of /proc/PID/stat).
running() { [ -r "/proc/$1/stat" ] && awk '{ exit $3 == "Z" }' "/proc/$1/stat"; }

# An X server of the test's own (Xvfb), on a display number well away from :0,
# where the framework connects when DISPLAY is unset (plug-ins that other programs
# on the machine load headless would find a server there and end with it). A
# taken number is tried again. start_display WIDTHxHEIGHT
start_display() {
    local screen="$1" attempt number pid
    for attempt in $(seq 1 10); do
        number=$((100 + RANDOM % 800))
        : > "$WORK/display"
        Xvfb ":$number" -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3> "$WORK/display" > "$WORK/xvfb.log" 2>&1 &
        pid=$!
        display_ready() { [ -s "$WORK/display" ] || ! running "$pid"; }
        poll 30 display_ready
        if [ -s "$WORK/display" ]; then
            service_pids+=($pid)
            export DISPLAY=":$number"
            return 0
        fi
        kill "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
    done
    cat "$WORK/xvfb.log" >&2
    fail "Xvfb did not start"
}
