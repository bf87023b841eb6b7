# Shared by the Windows check scripts. The CMake test definitions export the Windows
# bundle (BUNDLE, DLL), its host (WINHOST), wine's settings (WINE, WINEPREFIX, WINEDEBUG,
# WINEDLLOVERRIDES, WINESERVER, UI_WINEPREFIX), OBJDUMP, XVFB, SHOT (where the editor
# check leaves its screenshot), and the Linux build's LINUX_BUNDLE, LINUX_HOST,
# WAVCHECK and STATE_TEXT.
set -euo pipefail

URI="https://tinwhistle.example/lv2/brazier"
LATENCY=4
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES

WORK="$(mktemp -d "${TMPDIR:-/tmp}/brazier-windows.XXXXXX")"
cleanup_work() { rm -rf "$WORK"; }
trap cleanup_work EXIT
# wine reads and writes the files by relative names (no path translation needed).
cd "$WORK"

fail() {
    echo "FAIL: $*" >&2
    [ -s "$WORK/wine.log" ] && { echo "--- the last lines wine printed:" >&2; tail -n 20 "$WORK/wine.log" >&2; }
    exit 1
}

# The Windows host under wine; wine's own messages go to wine.log, not to the checks.
winhost() { "$WINE" "$WINHOST" "$DLL" "$@" 2>> "$WORK/wine.log"; }

linux_host() { LV2_PATH="$(dirname "$LINUX_BUNDLE")" "$LINUX_HOST" --uri "$URI" "$@"; }

# The value after KEY in a report line "KEY VALUE...": field 2 onwards.
report_value() { awk -v k="$1" '$1 == k { $1 = ""; sub (/^ /, ""); print; exit }' "$2"; }

# The input every audio check uses: 2 s of the Linux host's strummed chords, 48 kHz stereo.
make_input() { linux_host --signal pluck --seconds 2 --rate 48000 --bypass-signal-only --out "$1"; }

# For checks whose windows need a display (wine creates no window without one, not
# even the framework's hidden message window): a virtual display of the script's own,
# ended by its PID (at :100 or above: JUCE on Linux falls back to :0 when DISPLAY is
# unset, so headless programs elsewhere must not find it there), and the wine prefix
# of the checks with a display: wine binds its desktop to the display its server
# first saw, so the checks without a display must not share the server. That server
# is ended at the end too. Checks that use it run one at a time.
use_ui_display() {
    export WINEPREFIX="$UI_WINEPREFIX"
    xvfb_pid=""
    cleanup() {
        "$WINESERVER" -k 2> /dev/null || true
        if [ -n "$xvfb_pid" ]; then
            kill "$xvfb_pid" 2> /dev/null || true
            wait "$xvfb_pid" 2> /dev/null || true
        fi
        cleanup_work
    }
    trap cleanup EXIT
    local display
    for display in $(seq 100 199); do
        [ -e "/tmp/.X$display-lock" ] && continue
        "$XVFB" ":$display" -screen 0 1280x1024x24 -nolisten tcp 2> xvfb.log &
        xvfb_pid=$!
        for _ in $(seq 50); do
            [ -S "/tmp/.X11-unix/X$display" ] && break
            kill -0 "$xvfb_pid" 2> /dev/null || break
            sleep 0.1
        done
        kill -0 "$xvfb_pid" 2> /dev/null && [ -S "/tmp/.X11-unix/X$display" ] && break
        wait "$xvfb_pid" 2> /dev/null || true   # taken meanwhile: try the next one
        xvfb_pid=""
    done
    [ -n "$xvfb_pid" ] || fail "Xvfb did not start: $(cat xvfb.log)"
    export DISPLAY=":$display"
}
