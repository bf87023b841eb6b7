#!/usr/bin/env bash
# A session that opens with a hot setting: the framework prepares the plug-in at
# its defaults and only then restores the saved state (or the host sets values
# just before the first block). Playback must start at the saved sound: over the
# first 50 ms the K-weighted level change (output minus input) stays within 1 dB
# of the steady change, and no peak of the first 50 ms exceeds the steady peaks
# by more than 3 dB. Pink noise at -18 dBFS, Blend 100 %, every page.
source "$(dirname "$0")/lib.sh"

rate=48000
start=$((rate / 20))                  # the first 50 ms
steady_from=$((rate / 2)); steady_to=$((2 * rate))
host --rate "$rate" --signal pink:-18 --seconds 2 --seed 3 --bypass-signal-only --out "$WORK/in.wav"

level() { "$WAVCHECK" k-level "$1" "$2" "$3" | awk '{ print $2 }'; }
peak() { "$WAVCHECK" peak "$1" "$2" "$3" | awk '{ print $2 }'; }
in_start="$(level "$WORK/in.wav" 0 "$start")"
in_steady="$(level "$WORK/in.wav" "$steady_from" "$steady_to")"

check() {
    local what="$1" out="$2"
    "$WAVCHECK" finite "$out" || fail "$what: non-finite output"
    local start_change steady_change start_peak steady_peak
    start_change="$(awk -v o="$(level "$out" 0 "$start")" -v i="$in_start" 'BEGIN { printf "%.2f", o - i }')"
    steady_change="$(awk -v o="$(level "$out" "$steady_from" "$steady_to")" -v i="$in_steady" 'BEGIN { printf "%.2f", o - i }')"
    start_peak="$(peak "$out" 0 "$start")"
    steady_peak="$(peak "$out" "$steady_from" "$steady_to")"
    echo "$what: level change first 50 ms $start_change dB, steady $steady_change dB; peak $start_peak dBFS, steady $steady_peak dBFS"
    near "$start_change" "$steady_change" 1.0 || fail "$what: the first 50 ms change the level by $start_change dB, steadily $steady_change dB"
    awk -v s="$start_peak" -v p="$steady_peak" 'BEGIN { exit !(s <= p + 3.0) }' \
        || fail "$what: a peak of $start_peak dBFS in the first 50 ms, steady peaks $steady_peak dBFS"
}

for page in 0 1 2; do
    "$STATE_TEXT" encode "<STATE><PARAM id=\"drive\" value=\"100\"/><PARAM id=\"blend\" value=\"100\"/><PARAM id=\"page\" value=\"$page\"/></STATE>" \
        "$WORK/hot.txt"
    host --in "$WORK/in.wav" --state-string-file "$WORK/hot.txt" --out "$WORK/restored.wav" > "$WORK/restore.log"
    grep -qx "state-string-status 0" "$WORK/restore.log" || fail "page $page: the state was not restored"
    check "page $page, restored" "$WORK/restored.wav"

    host --in "$WORK/in.wav" --set drive=100 --set "page=$page" --out "$WORK/set.wav"
    check "page $page, set before the first block" "$WORK/set.wav"
done
echo "playback starts at the saved sound"
