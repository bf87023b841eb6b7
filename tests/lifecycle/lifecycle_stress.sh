#!/usr/bin/env bash
# Instances made, played (now and then with absurd samples: NaN, infinities, the
# largest float), restored and freed over and over through lilv
# (brazier-lifecycle-stress), in four processes at once on the test's own X server:
#   faces     faces open and closing on the GUI thread while two cyclers free
#             instances from their own threads and two keepers play;
#   threads   no face: the framework's own message thread, three cyclers, two keepers;
#   last      one cycler and no keeper: every free is the last instance's, so the
#             framework shuts down and starts again each cycle;
#   last-face the same with the face of some cycled instances open while they play.
# Each must exit normally (a crash, a hang, a sanitizer finding or an output sample
# non-finite or beyond +30 dBFS ends it otherwise) and have completed cycles.
source "$(dirname "$0")/../blackbox/lib.sh"

seconds="${STRESS_SECONDS:-20}"
CASES=(
    "faces|--faces --keepers 2 --cyclers 2"
    "threads|--keepers 2 --cyclers 3"
    "last|--keepers 0 --cyclers 1"
    "last-face|--faces --keepers 0 --cyclers 1"
)

start_display 1024x768

pids=()
for i in "${!CASES[@]}"; do
    name="${CASES[i]%%|*}"
    read -ra args <<< "${CASES[i]#*|}"
    mkdir -p "$WORK/$name"
    timeout --kill-after=10 $((seconds + 120)) "$STRESS" --uri "$URI" --state-dir "$WORK/$name/state" \
        --seconds "$seconds" --seed $((i + 1)) "${args[@]}" > "$WORK/$name/report" 2> "$WORK/$name/log" &
    pids+=($!)
done

failed=0
for i in "${!CASES[@]}"; do
    name="${CASES[i]%%|*}"
    status=0
    wait "${pids[i]}" || status=$?
    echo "$name: $(cat "$WORK/$name/report") (exit $status)"
    read -r _ cycles _ faces < "$WORK/$name/report" || true
    if [ "$status" -ne 0 ] || [ "${cycles:-0}" -lt 2 ] || grep -q "Sanitizer" "$WORK/$name/log"; then
        cat "$WORK/$name/log" >&2
        echo "FAIL: $name" >&2
        failed=1
    fi
done
[ "$failed" -eq 0 ] || fail "the plug-in did not survive the instance cycles"
echo "lifecycle stress ok"
