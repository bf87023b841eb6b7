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
