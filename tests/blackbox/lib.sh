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
