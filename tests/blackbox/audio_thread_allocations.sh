#!/usr/bin/env bash
# run() allocates nothing on the calling thread, wrapper included: random block
# lengths up to the maximum with Drive, Blend, page and bypass changes, patch:Get
# queries (answered inside run()) and a state restored between runs.
source "$(dirname "$0")/lib.sh"

[ "${ALLOCATION_COUNTING:-1}" = 1 ] \
    || skip "allocation counting is not built in: the sanitizer in this build owns malloc and operator new"

changes=()
for i in $(seq 1 40); do
    frame=$((i * 4700))
    changes+=(--at "$frame:drive=$(( (i * 37) % 101 ))" --at "$frame:blend=$(( (i * 53) % 101 ))"
              --at "$frame:page=$(( i % 3 ))" --bypass-at "$((frame + 1000)):$(( i % 4 == 0 ? 0 : 1 ))"
              --get-at "$((frame + 300))" --get-at "$((frame + 2000)):blend")
done
host --seconds 0.1 --set drive=70 --set blend=80 --set page=2 --save-state "$WORK/saved" > /dev/null
changes+=(--load-state "$WORK/saved" --restore-at 100000)

for max in 64 1024; do
    host --signal pluck --seconds 4.5 --random-blocks 9 --max-block "$max" "${changes[@]}" \
         --count-allocations --require-no-allocations > "$WORK/alloc.txt" \
        || { cat "$WORK/alloc.txt" >&2; fail "run() allocated with blocks up to $max"; }
    grep -qx "allocations-in-run 0" "$WORK/alloc.txt" || fail "allocation count missing"
done
echo "no allocations in run()"
