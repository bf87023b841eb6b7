#!/usr/bin/env bash
# The processor's output, sample for sample, on a fixed set of scenarios
# (render_scenarios.txt): every render's sample digest (rate, shape and a hash of
# every sample's bits, `brazier-wavcheck digest`) must equal the one stored in
# render_digests.txt. The digests hold the output of the processor as it was
# when they were written; a faster implementation must not change one bit.
#
# Regenerate the digests (only when the sound is meant to change), from a build
# of the code whose output is the reference:
#   BUNDLE=build/Brazier_artefacts/Release/LV2/Brazier.lv2 HOST=build/tools/lv2host/brazier-host \
#       WAVCHECK=build/tools/wavcheck/brazier-wavcheck bash tests/blackbox/render_equality.sh --write
# Keep the renders for a closer look (e.g. `brazier-wavcheck near A B 0 0`):
#   KEEP_RENDERS=DIR bash tests/blackbox/render_equality.sh
source "$(dirname "$0")/lib.sh"

here="$(cd "$(dirname "$0")" && pwd)"
scenarios="$here/render_scenarios.txt"
digests="$here/render_digests.txt"
write=false
[ "${1:-}" = "--write" ] && write=true
out="${KEEP_RENDERS:-$WORK}"
mkdir -p "$out"

sweep() {
    local file="$WORK/sweep-$1.wav"
    [ -f "$file" ] || sox -n -r "$1" -c 2 -b 32 -e floating-point "$file" \
        synth 3 sine 20-20000 sine 20000-30 gain -3
    echo "$file"
}

rendered=()
failures=0
count=0
while IFS='|' read -r name args; do
    name="${name//[[:space:]]/}"
    [ -z "$name" ] || [ "${name:0:1}" = "#" ] && continue
    words=()
    for word in $args; do
        case "$word" in
            @sweep-*) words+=("$(sweep "${word#@sweep-}")") ;;
            *) words+=("$word") ;;
        esac
    done
    host "${words[@]}" --out "$out/$name.wav" > /dev/null || fail "$name: the host failed"
    digest="$("$WAVCHECK" digest "$out/$name.wav" | cut -d' ' -f2-)"
    rendered+=("$name $digest")
    count=$((count + 1))
    if ! $write; then
        expected="$(awk -v n="$name" '$1 == n { $1 = ""; sub (/^ /, ""); print }' "$digests")"
        [ -n "$expected" ] || fail "$name: no stored digest"
        if [ "$digest" != "$expected" ]; then
            echo "DIFFERS: $name: $digest, stored $expected" >&2
            failures=$((failures + 1))
        fi
    fi
done < "$scenarios"

if $write; then
    printf '%s\n' "${rendered[@]}" > "$digests"
    echo "wrote $count digests to $digests"
    exit 0
fi
[ "$(grep -c . "$digests")" = "$count" ] || fail "render_digests.txt and the scenarios differ in number"
[ "$failures" = 0 ] || fail "$failures of $count scenarios render differently from the stored digests"
echo "render equality ok: $count scenarios bit-identical"
