#!/usr/bin/env bash
# Host times up to the 64-bit limit: the plug-in decides whether the transport
# jumped (and its circuits start afresh) exactly as it does at ordinary times, so
# each render near the limit equals, bit for bit, the one whose times are moved
# down to ordinary ones. (In the sanitizer build this also shows the check
# computes no time beyond the limit.)
source "$(dirname "$0")/lib.sh"

top=9223372036854775807
# Jumps near the limit, and the same jumps at ordinary times: from time 0 a jump
# at frame 1024, then at frame 2048 a time 50 samples on (no jump: within a
# block's length of where the previous block led), the largest time itself (no
# jump either), or back to the start (a jump).
cases=(
    "1024:$((top - 100)) 2048:$((top - 50))|1024:100000 2048:100050"
    "1024:$((top - 100)) 2048:$top|1024:100000 2048:100100"
    "1024:$((top - 100)) 2048:0|1024:100000 2048:0"
)
render() {
    local out="$1" jumps=() jump
    for jump in $2; do jumps+=(--transport-jump "$jump"); done
    host --signal pluck --seconds 0.25 --set drive=80 --set page=1 --transport 0 "${jumps[@]}" --out "$out" \
        || fail "host failed with jumps $2"
    "$WAVCHECK" digest "$out"
}
for c in "${cases[@]}"; do
    near_limit="${c%|*}" ordinary="${c#*|}"
    [ "$(render "$WORK/limit.wav" "$near_limit")" = "$(render "$WORK/ordinary.wav" "$ordinary")" ] \
        || fail "jumps $near_limit sound unlike $ordinary"
done
echo "transport positions ok"
