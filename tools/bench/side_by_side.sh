#!/usr/bin/env bash
# Brazier against Calf Saturator (Debian's calf-plugins, a 2x-oversampled
# saturator; install it only to run this), timed side by side in one run of our
# host per case: both plug-ins process the same pink noise at 48 kHz with the same
# blocks, their runs alternating, pinned to one core. Each case runs ROUNDS times
# (default 5) and the script prints the medians of Brazier's and Calf's cost per
# stereo frame and of their ratio (measured within each run, so it stands up to
# the load of a shared machine), then Brazier's instantiation (three
# calibrations) pinned to one core.
#
#   tools/bench/side_by_side.sh BUILD_DIR [CORE]
# LV2_PATH picks the Brazier bundle (default: the build's).
set -euo pipefail

build="${1:?usage: side_by_side.sh BUILD_DIR [CORE]}"
core="${2:-3}"
rounds="${ROUNDS:-5}"
host="$build/tools/lv2host/brazier-host"
export LV2_PATH="${LV2_PATH:-$build/Brazier_artefacts/Release/LV2}:/usr/lib/lv2"
brazier="https://tinwhistle.example/lv2/brazier"
calf="http://calf.sourceforge.net/plugins/Saturator"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

case_line() {
    local label="$1"; shift
    local ours=() theirs=() ratios=()
    for _ in $(seq "$rounds"); do
        local report
        report="$(taskset -c "$core" "$host" --uri "$brazier" --bench --bench-instances 1 --bench-runs 7 \
                  --seconds 1 --rate 48000 --bench-against "$calf" "$@" 2> /dev/null)"
        ours+=("$(awk '$1 == "ns-per-frame" { print $3 }' <<< "$report")")
        theirs+=("$(awk '$1 == "against-ns-per-frame" { print $3 }' <<< "$report")")
        ratios+=("$(awk '$1 == "ratio" { print $3 }' <<< "$report")")
    done
    printf '%-28s %8.1f ns %8.1f ns %7.2fx\n' "$label" \
        "$(printf '%s\n' "${ours[@]}" | median)" "$(printf '%s\n' "${theirs[@]}" | median)" \
        "$(printf '%s\n' "${ratios[@]}" | median)"
}

printf '%-28s %11s %11s %8s\n' "case (48 kHz)" "Brazier" "Calf" "ratio"
for block in 512 64; do
    for page in 0 1 2; do
        name=(Rare Medium Well)
        case_line "${name[$page]}, Drive 60 %, block $block" --block "$block" --set page="$page" --set drive=60
    done
    case_line "bypassed, block $block" --block "$block" --enabled 0
done

times=()
for _ in $(seq "$rounds"); do
    times+=("$(taskset -c "$core" "$host" --uri "$brazier" --bench --bench-instances 3 --bench-runs 1 --seconds 0.1 \
               | awk '$1 == "instantiate-ms" { print $2 }')")
done
printf 'instantiation, one core: %.1f ms (median of %d)\n' "$(printf '%s\n' "${times[@]}" | median)" "$rounds"
