#!/usr/bin/env bash
# Saved state through the LV2 state interface: a state saved by the host and
# restored into a fresh instance gives the same values; unusable, corrupted,
# deeply nested or huge states restore nothing, crash nothing and leave the sound
# finite.
source "$(dirname "$0")/lib.sh"

# The StateString the instance stores after the run, from the host's --print-state
# report ("state KEY VALUE"), decoded to "param ID VALUE".
saved_values() {
    local report="$1"
    awk -v key="$URI:StateString" '$1 == "state" && $2 == key { print $3 }' "$report" > "$report.string"
    [ -s "$report.string" ] || fail "no StateString in $(basename "$report")"
    "$STATE_TEXT" decode "$report.string"
}

expect_values() {
    local file="$1" drive="$2" blend="$3" page="$4" what="$5"
    near "$(param_value drive "$file")" "$drive" 0.001 || fail "$what: drive $(param_value drive "$file"), expected $drive"
    near "$(param_value blend "$file")" "$blend" 0.001 || fail "$what: blend $(param_value blend "$file"), expected $blend"
    near "$(param_value page "$file")" "$page" 0.001 || fail "$what: page $(param_value page "$file"), expected $page"
}

host --signal pluck --seconds 0.5 --set drive=37.5 --set blend=20 --set page=1 --save-state "$WORK/saved"
host --signal pluck --seconds 0.5 --load-state "$WORK/saved" --print-state --out "$WORK/restored.wav" > "$WORK/restored.state"
saved_values "$WORK/restored.state" > "$WORK/restored.txt"
expect_values "$WORK/restored.txt" 37.5 20 1 "round trip"

# A restored state holding what the parameters cannot take as written (text for a
# page, an index out of range, duplicates, unknown elements): the instance saves
# its values in the form a fresh one does, and reloading that sounds the same.
state_string() { awk -v key="$URI:StateString" '$1 == "state" && $2 == key { print $3 }' "$1"; }
odd_states=(
    '<STATE><PARAM id="drive" value="40"/><PARAM id="blend" value="60"/><PARAM id="page" value="abc"/></STATE>|0'
    '<STATE><PARAM id="drive" value="40"/><PARAM id="blend" value="60"/><PARAM id="page" value="7"/></STATE>|2'
    '<STATE><PARAM id="drive" value="40"/><PARAM id="blend" value="60"/><PARAM id="page" value="-1"/></STATE>|0'
    '<STATE><NOTE text="x"/><PARAM id="drive" value="10"/><PARAM id="blend" value="60"/><PARAM id="page" value="1"/><PARAM id="drive" value="40"/></STATE>|1'
)
for odd in "${odd_states[@]}"; do
    xml="${odd%|*}" page="${odd##*|}"
    "$STATE_TEXT" encode "$xml" "$WORK/odd.txt"
    host --signal pluck --seconds 0.5 --state-string-file "$WORK/odd.txt" --out "$WORK/odd.wav" \
         --print-state > "$WORK/odd.state"
    host --seconds 0.01 --set drive=40 --set blend=60 --set page="$page" --print-state > "$WORK/normal.state"
    [ "$(state_string "$WORK/odd.state")" = "$(state_string "$WORK/normal.state")" ] \
        || fail "$xml saved back as $(saved_values "$WORK/odd.state" | tr '\n' ' ')"
    printf '%s' "$(state_string "$WORK/odd.state")" > "$WORK/resaved.txt"
    host --signal pluck --seconds 0.5 --state-string-file "$WORK/resaved.txt" --out "$WORK/reloaded.wav" \
         > "$WORK/reloaded.state"
    grep -qx "state-string-status 0" "$WORK/reloaded.state" || fail "the saved state of $xml was refused"
    [ "$("$WAVCHECK" digest "$WORK/odd.wav")" = "$("$WAVCHECK" digest "$WORK/reloaded.wav")" ] \
        || fail "$xml sounds different after saving and reloading"
done

# Corrupted and foreign state strings: the defaults (0, 100, Rare) stand.
printf '%s' '-1.' > "$WORK/bad-negative.txt"
printf '%s' '-1.AAAAAAAAAAAA' > "$WORK/bad-negative-data.txt"
printf '%s' '4294967295.AAAA' > "$WORK/bad-huge.txt"
printf '%s' '99999999999999999999.AB' > "$WORK/bad-overflow.txt"
printf '%s' '500.ABCD' > "$WORK/bad-short.txt"
head -c 4096 /dev/urandom > "$WORK/bad-random.txt"
"$STATE_TEXT" encode '<OTHER><PARAM id="drive" value="90"/></OTHER>' "$WORK/bad-foreign.txt"
for file in "$WORK"/bad-*.txt; do
    host --signal pluck --seconds 0.5 --state-string-file "$file" --out "$WORK/out.wav" --print-state \
         > "$WORK/after.state" || fail "host failed on $(basename "$file")"
    "$WAVCHECK" finite "$WORK/out.wav" || fail "non-finite output after $(basename "$file")"
    saved_values "$WORK/after.state" > "$WORK/values.txt"
    expect_values "$WORK/values.txt" 0 100 0 "$(basename "$file")"
done

# A well-formed state nested 40,000 levels deep (about 280 KB; the framework's
# reader would overflow the stack) and one nested 8,000 levels (within the size
# bound; seconds in that reader): ignored at once, like any unusable state.
for levels in 40000 8000; do
    { printf '<STATE><PARAM id="drive" value="90">'
      printf '<a>%.0s' $(seq "$levels")
      printf '</a>%.0s' $(seq "$levels")
      printf '</PARAM></STATE>'; } > "$WORK/deep.xml"
    "$STATE_TEXT" wrap "$WORK/deep.xml" "$WORK/deep.txt"
    host --signal pluck --seconds 0.5 --state-string-file "$WORK/deep.txt" --out "$WORK/out.wav" --print-state \
         > "$WORK/after.state" || fail "host failed on a state nested $levels levels deep"
    grep -qx "state-string-status 0" "$WORK/after.state" || fail "the host did not deliver the deep state"
    "$WAVCHECK" finite "$WORK/out.wav" || fail "non-finite output after a deep state"
    saved_values "$WORK/after.state" > "$WORK/values.txt"
    expect_values "$WORK/values.txt" 0 100 0 "state nested $levels levels deep"
done

# Text that is not UTF-8: a sequence cut off by the text's end (which would take
# the framework's reader past the end of the text), and a stray byte in an
# otherwise good state. Ignored before the reader sees it.
printf '<STATE><a>\xC3\x03' > "$WORK/utf8-broken.xml"
printf '<STATE><a>\xC3' > "$WORK/utf8-cut-two.xml"
printf '<STATE><a>\xE3\x83' > "$WORK/utf8-cut-three.xml"
printf '<STATE><PARAM id="drive" value="90"/>\x83</STATE>' > "$WORK/utf8-stray.xml"
for xml in "$WORK"/utf8-*.xml; do
    "$STATE_TEXT" wrap "$xml" "$xml.txt"
    host --signal pluck --seconds 0.5 --state-string-file "$xml.txt" --out "$WORK/out.wav" --print-state \
         > "$WORK/after.state" || fail "host failed on $(basename "$xml")"
    grep -qx "state-string-status 0" "$WORK/after.state" || fail "the host did not deliver $(basename "$xml")"
    saved_values "$WORK/after.state" > "$WORK/values.txt"
    expect_values "$WORK/values.txt" 0 100 0 "$(basename "$xml")"
done

# Non-finite values in an otherwise good state: those parameters keep their value.
"$STATE_TEXT" encode '<STATE><PARAM id="drive" value="nan"/><PARAM id="blend" value="40"/><PARAM id="page" value="inf"/></STATE>' \
    "$WORK/nan.txt"
host --signal pluck --seconds 0.5 --state-string-file "$WORK/nan.txt" --out "$WORK/out.wav" --print-state > "$WORK/after.state"
"$WAVCHECK" finite "$WORK/out.wav" || fail "non-finite output after a nan state"
saved_values "$WORK/after.state" > "$WORK/values.txt"
expect_values "$WORK/values.txt" 0 40 0 "nan state"
# Non-finite values sent by the host while running: the last finite values stand
# (a choice parameter would otherwise fall back to its first choice).
host --signal pluck --seconds 0.5 --set drive=60 --set page=2 --at 4800:drive=inf --at 4800:blend=-inf \
     --at 4800:page=nan --out "$WORK/out.wav" --print-state > "$WORK/after.state"
"$WAVCHECK" finite "$WORK/out.wav" || fail "non-finite output after non-finite host values"
saved_values "$WORK/after.state" > "$WORK/values.txt"
expect_values "$WORK/values.txt" 60 100 2 "non-finite host values"
echo "saved state ok"
