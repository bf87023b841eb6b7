# Shared by the black-box test scripts. The CMake test definitions export:
#   BUNDLE (the built Brazier.lv2), HOST (brazier-host), WAVCHECK, STATE_TEXT.
set -euo pipefail

URI="https://tinwhistle.example/lv2/brazier"
LATENCY=4
export LV2_PATH="$(dirname "$BUNDLE")"

WORK="$(mktemp -d "${TMPDIR:-/tmp}/brazier-test.XXXXXX")"
cleanup_work() { rm -rf "$WORK"; }
trap cleanup_work EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
check() { local what="$1"; shift; "$@" || fail "$what"; }

host() { "$HOST" --uri "$URI" "$@"; }

# The value the plug-in reports for a parameter after a run: "param NAME VALUE".
param_value() { awk -v n="$1" '$1 == "param" && $2 == n { print $3 }' "$2" | tail -1; }

# Floating-point comparison within a tolerance.
near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'; }
