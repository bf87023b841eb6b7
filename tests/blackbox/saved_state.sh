#!/usr/bin/env bash
# Saved state through the LV2 state interface: a state saved by the host and
# restored into a fresh instance gives the same values; unusable or corrupted
# state strings restore nothing, crash nothing and leave the sound finite.
source "$(dirname "$0")/lib.sh"

# The StateString a host would save after the run, decoded to "param ID VALUE".
saved_values() {
    local dir="$1"
    # lilv writes the key and its literal on one line: <…:StateString> "N.xxxx" ;
    grep 'StateString>' "$dir/state.ttl" | grep -o '"[^"]*"' | head -1 | tr -d '"' > "$dir/string.txt"
    "$STATE_TEXT" decode "$dir/string.txt"
}

expect_values() {
    local file="$1" drive="$2" blend="$3" page="$4" what="$5"
    near "$(param_value drive "$file")" "$drive" 0.001 || fail "$what: drive $(param_value drive "$file"), expected $drive"
    near "$(param_value blend "$file")" "$blend" 0.001 || fail "$what: blend $(param_value blend "$file"), expected $blend"
    near "$(param_value page "$file")" "$page" 0.001 || fail "$what: page $(param_value page "$file"), expected $page"
}

host --signal pluck --seconds 0.5 --set drive=37.5 --set blend=20 --set page=1 --save-state "$WORK/saved"
host --signal pluck --seconds 0.5 --load-state "$WORK/saved" --save-state "$WORK/restored" --out "$WORK/restored.wav"
saved_values "$WORK/restored" > "$WORK/restored.txt"
expect_values "$WORK/restored.txt" 37.5 20 1 "round trip"

# Corrupted and foreign state strings: the defaults (0, 100, Rare) stand.
printf '%s' '-1.' > "$WORK/bad-negative.txt"
printf '%s' '-1.AAAAAAAAAAAA' > "$WORK/bad-negative-data.txt"
printf '%s' '4294967295.AAAA' > "$WORK/bad-huge.txt"
printf '%s' '99999999999999999999.AB' > "$WORK/bad-overflow.txt"
printf '%s' '500.ABCD' > "$WORK/bad-short.txt"
head -c 4096 /dev/urandom > "$WORK/bad-random.txt"
"$STATE_TEXT" encode '<OTHER><PARAM id="drive" value="90"/></OTHER>' "$WORK/bad-foreign.txt"
for file in "$WORK"/bad-*.txt; do
    host --signal pluck --seconds 0.5 --state-string-file "$file" --out "$WORK/out.wav" \
         --save-state "$WORK/after-$(basename "$file" .txt)" || fail "host failed on $(basename "$file")"
    "$WAVCHECK" finite "$WORK/out.wav" || fail "non-finite output after $(basename "$file")"
    saved_values "$WORK/after-$(basename "$file" .txt)" > "$WORK/values.txt"
    expect_values "$WORK/values.txt" 0 100 0 "$(basename "$file")"
done

# Non-finite values in an otherwise good state: those parameters keep their value.
"$STATE_TEXT" encode '<STATE><PARAM id="drive" value="nan"/><PARAM id="blend" value="40"/><PARAM id="page" value="inf"/></STATE>' \
    "$WORK/nan.txt"
host --signal pluck --seconds 0.5 --state-string-file "$WORK/nan.txt" --out "$WORK/out.wav" --save-state "$WORK/after-nan"
"$WAVCHECK" finite "$WORK/out.wav" || fail "non-finite output after a nan state"
saved_values "$WORK/after-nan" > "$WORK/values.txt"
expect_values "$WORK/values.txt" 0 40 0 "nan state"
echo "saved state ok"
