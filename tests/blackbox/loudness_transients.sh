#!/usr/bin/env bash
# The loudness compensation through the moments that test it, as a user meets them
# through our host: a start or a transport jump in unusual block lengths, a Drive
# jump, a page change together with a Drive jump, and a burst of absurd input.
# Pink noise at -12 dBFS and the strummed chords, every page, Drive 0, 50, 100 %.
#
# Every render is compared with a reference: the same input through the plug-in in
# ordinary 512-sample playback, settled at the case's final settings from the start.
# "Excess" is the largest level of the render above the reference over 10 ms windows
# of the second after the case (brazier-wavcheck excess), so the music's own swings
# cancel out and only what the plug-in adds shows.
#
# Limits:
#   start and transport jump, blocks of 1, 2, 3, 5, 64 and 1..512: within 3 dB;
#   a page change with a Drive jump, to a page heard before or never: no more than
#     1 dB above the louder of the Drive jump alone on that page (whose own excess is
#     what the 20 ms Drive ramp under the 10 ms compensation smoothing gives) and the
#     page change alone; a return to a page after Drive moved while it was away: no
#     more than 1 dB above the page change alone;
#   3 s after 0.5 s of noise at +60 dBFS: the K-weighted level within 1 dB of a
#     render without the burst.
# The +20 dBFS DC case is printed, not judged. Set PRINT_ONLY=1 to print every
# figure without failing (to compare builds).
source "$(dirname "$0")/lib.sh"

rate=48000
pre=$((rate * 36 / 10))    # 3.6 s of steady playing before each case
seg=$((rate * 12 / 10))    # the 1.2 s after it that are measured
elsewhere=$((rate * 12 / 10))  # where a page-return case leaves its page for another
block_plans=(1 2 3 5 64 random)
drives=(0 50 100)
names=(Rare Medium Well)

# Inputs: A (the steady part), B (what follows it), and C (4 s after a burst).
signal_args() {
    case "$1" in
        pink) echo "--signal pink:-12" ;;
        chords) echo "--signal pluck" ;;
    esac
}
for signal in pink chords; do
    read -ra shape <<< "$(signal_args "$signal")"
    host "${shape[@]}" --seconds 3.6 --seed 5 --bypass-signal-only --out "$WORK/$signal-a.wav"
    if [ "$signal" = pink ]; then
        host "${shape[@]}" --seconds 1.2 --seed 6 --bypass-signal-only --out "$WORK/$signal-b.wav"
        host "${shape[@]}" --seconds 4 --seed 7 --bypass-signal-only --out "$WORK/$signal-c.wav"
    else
        # The strums come every 1.2 s: B is the first one again, C three and a bit.
        host "${shape[@]}" --seconds 1.2 --seed 5 --bypass-signal-only --out "$WORK/$signal-b.wav"
        host "${shape[@]}" --seconds 4 --seed 5 --bypass-signal-only --out "$WORK/$signal-c.wav"
    fi
    "$WAVCHECK" join "$WORK/$signal.wav" "$WORK/$signal-a.wav" "$WORK/$signal-b.wav"
    "$WAVCHECK" join "$WORK/$signal-steady.wav" "$WORK/$signal-a.wav" "$WORK/$signal-c.wav"
done
host --signal noise:60 --seconds 0.5 --seed 8 --bypass-signal-only --out "$WORK/burst.wav"
host --signal dc:20 --seconds 0.5 --bypass-signal-only --out "$WORK/dc.wav"

blocks_args() {
    case "$1" in
        random) echo "--random-blocks 99 --max-block 512" ;;
        *) echo "--block $1" ;;
    esac
}

render() {
    local status=0
    host "$@" > /dev/null || status=$?
    [ "$status" = 0 ] || fail "the host failed (exit status $status): $*"
}
excess() { "$WAVCHECK" excess "$@" | awk '{ print $2 }'; }

failures=0
report() {  # report LABEL VALUE LIMIT
    local verdict=ok
    if [ -n "$3" ] && ! awk -v v="$2" -v l="$3" 'BEGIN { exit !(v <= l) }'; then
        verdict=FAIL
        failures=$((failures + 1))
    fi
    printf '%-58s %7s dB   limit %6s   %s\n' "$1" "$2" "${3:--}" "$verdict"
}

reference() {  # reference SIGNAL PAGE DRIVE -> the settled render of SIGNAL's A + B
    local file="$WORK/ref-$1-$2-$3.wav"
    [ -f "$file" ] || render --in "$WORK/$1.wav" --block 512 --set "page=$2" --set "drive=$3" --out "$file"
    echo "$file"
}

# A start, or a transport jump at the start of B, in each block plan against the same
# in ordinary 512-sample blocks. The model starts afresh in both: on strummed chords
# its first second rightly differs from three seconds of strums (it holds the level
# of what it has heard so far), so only on steady pink noise is the 512-sample start
# itself also held against settled playing.
for signal in pink chords; do
    for page in 0 1 2; do
        for drive in "${drives[@]}"; do
            settings=(--set "page=$page" --set "drive=$drive")
            jump=(--transport 0 --transport-every --transport-jump "$pre:1000000")
            render --in "$WORK/$signal-b.wav" --block 512 "${settings[@]}" --out "$WORK/start-512.wav"
            render --in "$WORK/$signal.wav" --block 512 "${settings[@]}" "${jump[@]}" --out "$WORK/jump-512.wav"
            if [ "$signal" = pink ]; then
                ref="$(reference "$signal" "$page" "$drive")"
                report "$signal ${names[$page]} $drive %, blocks 512 from the start, against settled" \
                       "$(excess "$WORK/start-512.wav" "$ref" 0 "$seg" "$pre")" 3
                report "$signal ${names[$page]} $drive %, blocks 512 after a jump, against settled" \
                       "$(excess "$WORK/jump-512.wav" "$ref" "$pre" "$((pre + seg))")" 3
            fi
            for plan in "${block_plans[@]}"; do
                read -ra blocks <<< "$(blocks_args "$plan")"
                render --in "$WORK/$signal-b.wav" "${blocks[@]}" "${settings[@]}" --out "$WORK/test.wav"
                report "$signal ${names[$page]} $drive %, blocks $plan from the start" \
                       "$(excess "$WORK/test.wav" "$WORK/start-512.wav" 0 "$seg")" 3
                render --in "$WORK/$signal.wav" "${blocks[@]}" "${settings[@]}" "${jump[@]}" --out "$WORK/test.wav"
                report "$signal ${names[$page]} $drive %, blocks $plan after a transport jump" \
                       "$(excess "$WORK/test.wav" "$WORK/jump-512.wav" "$pre" "$((pre + seg))")" 3
            done
        done
    done
done

# Drive jumps and page changes at the start of B. A page change with a Drive jump
# may be as loud as the louder of the two made apart, +1 dB, no more: the Drive
# jump alone on the new page, or the page change alone at either Drive (the old
# page's own sound fades out under the new one's, and on strummed chords a
# compressing page's attacks are softer than the others').
declare -A page_alone
for signal in pink chords; do
    for page in 0 1 2; do
        for other in 0 1 2; do
            [ "$other" = "$page" ] && continue
            for drive in "${drives[@]}"; do
                render --in "$WORK/$signal.wav" --block 512 --set "page=$other" --set "drive=$drive" \
                       --at "$pre:page=$page" --out "$WORK/test.wav"
                page_alone[$signal-$other-$page-$drive]="$(excess "$WORK/test.wav" \
                    "$(reference "$signal" "$page" "$drive")" "$pre" "$((pre + seg))")"
                report "$signal ${names[$other]} -> ${names[$page]} at $drive %" \
                       "${page_alone[$signal-$other-$page-$drive]}" ""
            done
        done
        for from in "${drives[@]}"; do
            for to in "${drives[@]}"; do
                ref="$(reference "$signal" "$page" "$to")"
                render --in "$WORK/$signal.wav" --block 512 --set "page=$page" --set "drive=$from" \
                       --at "$pre:drive=$to" --out "$WORK/test.wav"
                alone="$(excess "$WORK/test.wav" "$ref" "$pre" "$((pre + seg))")"
                report "$signal ${names[$page]}, Drive $from -> $to %" "$alone" ""
                for other in 0 1 2; do
                    [ "$other" = "$page" ] && continue
                    limit="$(awk -v a="$alone" -v b="${page_alone[$signal-$other-$page-$from]}" \
                                 -v c="${page_alone[$signal-$other-$page-$to]}" \
                                 'BEGIN { m = a; if (b > m) m = b; if (c > m) m = c; printf "%.2f", (m > 0 ? m : 0) + 1 }')"
                    render --in "$WORK/$signal.wav" --block 512 --set "page=$other" --set "drive=$from" \
                           --at "$pre:page=$page" --at "$pre:drive=$to" --out "$WORK/test.wav"
                    report "$signal ${names[$other]} -> ${names[$page]}, Drive $from -> $to %" \
                           "$(excess "$WORK/test.wav" "$ref" "$pre" "$((pre + seg))")" "$limit"
                    # Back to a page heard before, at the Drive it was left at.
                    render --in "$WORK/$signal.wav" --block 512 --set "page=$page" --set "drive=$from" \
                           --at "$elsewhere:page=$other" --at "$pre:page=$page" --at "$pre:drive=$to" \
                           --out "$WORK/test.wav"
                    report "$signal ${names[$page]} -> ${names[$other]} -> ${names[$page]}, Drive $from -> $to %" \
                           "$(excess "$WORK/test.wav" "$ref" "$pre" "$((pre + seg))")" "$limit"
                    # Back to a page heard before, Drive having moved while it was away: as
                    # loud as a page change alone at that Drive, +1 dB.
                    render --in "$WORK/$signal.wav" --block 512 --set "page=$page" --set "drive=$from" \
                           --at "$elsewhere:page=$other" --at "$((2 * elsewhere)):drive=$to" --at "$pre:page=$page" \
                           --out "$WORK/test.wav"
                    report "$signal ${names[$page]} at $from % -> ${names[$other]} at $to % -> ${names[$page]}" \
                           "$(excess "$WORK/test.wav" "$ref" "$pre" "$((pre + seg))")" \
                           "$(awk -v a="${page_alone[$signal-$other-$page-$to]}" 'BEGIN { printf "%.2f", (a > 0 ? a : 0) + 1 }')"
                done
            done
        done
    done
done

# Absurd input: 0.5 s of it between A and C, against A and C alone, 3 s after it
# ends (K-weighted, over the next half second: the same music in both renders).
after=$((3 * rate))
half=$((rate / 2))
for signal in pink chords; do
    for kind in burst dc; do
        "$WAVCHECK" join "$WORK/$signal-$kind.wav" "$WORK/$signal-a.wav" "$WORK/$kind.wav" "$WORK/$signal-c.wav"
    done
    for page in 0 1 2; do
        for drive in "${drives[@]}"; do
            render --in "$WORK/$signal-steady.wav" --block 512 --set "page=$page" --set "drive=$drive" \
                   --out "$WORK/steady.wav"
            read -r _ steady < <("$WAVCHECK" k-level "$WORK/steady.wav" "$((pre + after))" "$((pre + after + half))")
            for kind in burst dc; do
                render --in "$WORK/$signal-$kind.wav" --block 512 --set "page=$page" --set "drive=$drive" \
                       --out "$WORK/test.wav"
                "$WAVCHECK" finite "$WORK/test.wav" || fail "$signal ${names[$page]} $drive %, $kind: non-finite output"
                read -r _ level < <("$WAVCHECK" k-level "$WORK/test.wav" "$((pre + half + after))" \
                                                        "$((pre + half + after + half))")
                difference="$(awk -v a="$level" -v b="$steady" 'BEGIN { d = a - b; printf "%.2f", d < 0 ? -d : d }')"
                label="$signal ${names[$page]} $drive %, 3 s after 0.5 s of"
                if [ "$kind" = burst ]; then
                    report "$label noise at +60 dBFS" "$difference" 1
                else
                    report "$label DC at +20 dBFS" "$difference" ""
                fi
            done
        done
    done
done

[ "${PRINT_ONLY:-0}" = 1 ] && exit 0
[ "$failures" = 0 ] || fail "$failures cases beyond their limits"
echo "loudness holds through starts, jumps, page changes and absurd input"
