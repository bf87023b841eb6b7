#!/usr/bin/env bash
# The Windows DLL under wine: bypass passes the input delayed by the latency; a saved
# state restored into a fresh instance (another process) gives back the three
# parameters and the sound they make; corrupted or foreign state strings are
# refused without a crash and leave the defaults.
source "$(dirname "$0")/lib.sh"

make_input in.f32

# Bypassed (lv2:enabled 0) at a setting that would change the sound.
winhost --in in.f32 --out bypassed.f32 --enabled 0 --set page=2 --set drive=100 > bypass.report \
    || fail "the bypassed run failed"
"$WAVCHECK" delayed-equal in.f32 bypassed.f32 "$LATENCY" || fail "bypass is not the input delayed by $LATENCY samples"

# The parameters held in a state report's StateString, as "param ID VALUE" lines.
state_values() {
    awk -v key="$URI:StateString" '$1 == "state" && $2 == key { print $3 }' "$1" > "$1.string"
    [ -s "$1.string" ] || fail "no StateString in $1"
    "$STATE_TEXT" decode "$1.string"
}

expect_values() { # report, what, then the three expected "param" lines
    local report="$1" what="$2"
    shift 2
    state_values "$report" > "$report.values"
    printf '%s\n' "$@" | sort > "$report.expected"
    sort "$report.values" | diff "$report.expected" - > /dev/null \
        || fail "$what: the state holds $(tr '\n' ' ' < "$report.values")instead of $*"
}

# Round trip: saved by one instance, restored into a fresh one in another process.
winhost --set drive=37.5 --set blend=20 --set page=1 --save-state saved.txt > save.report || fail "saving failed"
winhost --load-state saved.txt --in in.f32 --out restored.f32 --print-state > restored.report \
    || fail "restoring failed"
[ "$(report_value load-state-status restored.report)" = 0 ] || fail "the saved state was refused"
expect_values restored.report "round trip" "param drive 37.5" "param blend 20.0" "param page 1.0"
# The restored parameters reach the sound: as the Linux build at those settings.
linux_host --in in.f32 --out linux-set.f32 --set drive=37.5 --set blend=20 --set page=1 > /dev/null
"$WAVCHECK" below linux-set.f32 restored.f32 100 > restored.difference \
    || fail "the restored instance does not sound as set: $(cat restored.difference)"

# Corrupted and foreign state strings: refused, no crash, finite output, defaults stand.
printf '%s' '-1.' > bad-negative.txt
printf '%s' '4294967295.AAAA' > bad-huge.txt
printf '%s' '99999999999999999999.AB' > bad-overflow.txt
printf '%s' '500.ABCD' > bad-short.txt
head -c 4096 /dev/urandom > bad-random.txt
"$STATE_TEXT" encode '<OTHER><PARAM id="drive" value="90"/></OTHER>' bad-foreign.txt
for file in bad-*.txt; do
    winhost --state-string-file "$file" --in in.f32 --out after.f32 --print-state > "$file.report" \
        || fail "the host failed on $file"
    status="$(report_value state-string-status "$file.report")"
    case "$file" in
        bad-foreign.txt) ;;   # a well-formed block of another kind: ignored, however reported
        *) [ -n "$status" ] && [ "$status" != 0 ] || fail "$file was not refused (status '$status')" ;;
    esac
    "$WAVCHECK" finite after.f32 || fail "non-finite output after $file"
    expect_values "$file.report" "$file" "param drive 0.0" "param blend 100.0" "param page 0.0"
done
echo "bypass and state ok"
