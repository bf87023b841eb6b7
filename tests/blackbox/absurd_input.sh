#!/usr/bin/env bash
# Absurd input, as an upstream plug-in that blows up hands it on, through our host
# (48 kHz, 512-sample blocks): pink noise at -12 dBFS and the strummed chords, every
# page, Drive 0, 50 and 100 %. "Deviation" compares 10 ms levels of a render with
# the same render without the absurd samples (brazier-wavcheck deviation): the
# largest rise and fall, in dB, and how long the level lies more than 10 dB under.
#
# Limits:
#   one sample of +-1e2, 1e4, 1e8, 1e16, 1e30 or +-the largest float on both channels,
#     1.5 s in, Blend 100 %: from 30 ms after it on, every 10 ms level within 1 dB of
#     the render without it; no output sample beyond +30 dBFS. Medium at full Drive
#     answers any click above about 0 dBFS with its grid blocking, one of +6 dBFS as
#     much as one at the +24 dBFS bound: on the chords a dip of up to 2.6 dB, within
#     1 dB 50 ms after the click and gone by 80 ms. There the limits are 3 dB from
#     30 ms on and 1 dB from 60 ms on;
#   1 % of the samples of one second non-finite or huge (+-3.4e38, +-1e30, NaN, +-inf),
#     Blend 100 and 50 %: every output sample finite and none beyond +30 dBFS; from
#     30 ms after that second on, every 10 ms level within 3 dB of the render without
#     it (the bounded samples make a second of input at +4 dBFS RMS, whose heat Rare's
#     thermal memory rightly keeps for a while: measured up to 1.7 dB);
#   bypass whose last four input samples are +-3.4e38, then processing, Blend 100 and
#     50 %: nothing beyond +30 dBFS from the processed blocks, and from 30 ms after
#     the bypass on every 10 ms level within 1 dB of the render without those samples.
# Set PRINT_ONLY=1 to print every figure without failing (to compare builds).
source "$(dirname "$0")/lib.sh"

rate=48000
length=2.5                     # seconds rendered
at=$((rate * 3 / 2))           # the one sample
mix_from=$((rate / 2))         # one second of the 1 % mix: 480 samples, one in 100
mix_to=$((mix_from + 480 * 100))
bypass_from=$((48 * 512))      # bypassed blocks: [bypass_from, bypass_to)
bypass_to=$((141 * 512))
settle=$((rate * 3 / 100))     # 30 ms
grid_settle=$((rate * 6 / 100))  # Medium at full Drive: 60 ms, and up to grid_limit dB before
grid_limit=3
end=$((rate * 5 / 2))
values=(1e2 -1e2 1e4 -1e4 1e8 -1e8 1e16 -1e16 1e30 -1e30 3.4028235e38 -3.4028235e38)
mix=(3.4028235e38 -3.4028235e38 1e30 -1e30 nan inf -inf)
names=(Rare Medium Well)
jobs="$(nproc)"
[ "$jobs" -gt 4 ] && jobs=4

host --signal pink:-12 --seconds "$length" --seed 5 --bypass-signal-only --out "$WORK/pink.wav"
host --signal pluck --seconds "$length" --seed 5 --bypass-signal-only --out "$WORK/chords.wav"
for signal in pink chords; do
    for v in "${values[@]}"; do
        "$WAVCHECK" spike "$WORK/$signal-$v.wav" "$WORK/$signal.wav" "$at" 1 1 "$v"
    done
    "$WAVCHECK" spike "$WORK/$signal-mix.wav" "$WORK/$signal.wav" "$mix_from" 100 480 "${mix[@]}"
    "$WAVCHECK" spike "$WORK/$signal-bypass.wav" "$WORK/$signal.wav" $((bypass_to - 4)) 1 4 \
        3.4028235e38 -3.4028235e38 3.4028235e38 -3.4028235e38
done

# One line per case: the verdict, the case and its figures. A figure that is not a
# number (a measurement that failed) fails the case.
verdict() {  # verdict AWK-CONDITION NAME=VALUE...
    local condition="$1" assignments=() a
    shift
    for a in "$@"; do assignments+=(-v "$a"); done
    awk "${assignments[@]}" 'function number(x) { return x ~ /^-?[0-9]+(\.[0-9]+)?$/ }
        BEGIN { print ('"$condition"') ? "ok" : "FAIL" }'
}
# judge_deviation LABEL TEST REF FROM LIMIT PEAK-FROM: TEST's levels from frame FROM on
# within LIMIT dB of REF's, its peak from PEAK-FROM on within +30 dBFS, all finite.
judge_deviation() {
    local rise fall below peak finite
    read -r _ rise _ fall _ below < <("$WAVCHECK" deviation "$2" "$3" "$4" "$end" || true)
    peak="$(peak "$2" "$6" "$end")"
    finite="$(finite "$2")"
    printf '%-4s %-56s rise %6s  fall %6s dB (limit %s)  below %5s ms  peak %7s dBFS\n' \
        "$(verdict 'number(r) && number(f) && number(p) && r <= l && f <= l && p <= 30 && finite == "yes"' \
                   r="$rise" f="$fall" l="$5" p="$peak" finite="$finite")" "$1" "$rise" "$fall" "$5" "$below" "$peak"
}
judge_peak() {  # judge_peak LABEL TEST: its peak within +30 dBFS, all finite
    local peak finite
    peak="$(peak "$2" 0 "$end")"
    finite="$(finite "$2")"
    printf '%-4s %-56s peak %7s dBFS  finite %s\n' \
        "$(verdict 'number(p) && p <= 30 && finite == "yes"' p="$peak" finite="$finite")" "$1" "$peak" "$finite"
}

render() {  # render OUT ARGS...: the host's exit status checked; no stale OUT is left to judge
    local out="$1" status=0
    shift
    rm -f "$out"
    host "$@" --block 512 --out "$out" > /dev/null || status=$?
    [ "$status" = 0 ] || echo "FAIL the host failed (exit status $status): $*"
}

peak() { "$WAVCHECK" peak "$1" "$2" "$3" | awk '{ print $2 }'; }
finite() { if "$WAVCHECK" finite "$1"; then echo yes; else echo no; fi; }

# Every case of one signal, page and Drive, in its own directory.
cases() {  # cases SIGNAL PAGE DRIVE
    local signal="$1" page="$2" drive="$3" dir="$WORK/$1-$2-$3" v blend
    local settings=(--set "page=$page" --set "drive=$drive")
    local label="$signal ${names[$page]} $drive %,"
    mkdir -p "$dir"
    render "$dir/ref.wav" --in "$WORK/$signal.wav" "${settings[@]}"
    for v in "${values[@]}"; do
        render "$dir/test.wav" --in "$WORK/$signal-$v.wav" "${settings[@]}"
        if [ "$page" = 1 ] && [ "$drive" = 100 ]; then
            judge_deviation "$label one sample of $v, from 30 ms" "$dir/test.wav" "$dir/ref.wav" \
                            $((at + settle)) "$grid_limit" 0
            judge_deviation "$label one sample of $v, from $((grid_settle * 1000 / rate)) ms" \
                            "$dir/test.wav" "$dir/ref.wav" $((at + grid_settle)) 1 0
        else
            judge_deviation "$label one sample of $v" "$dir/test.wav" "$dir/ref.wav" $((at + settle)) 1 0
        fi
    done
    for blend in 100 50; do
        render "$dir/test.wav" --in "$WORK/$signal-mix.wav" "${settings[@]}" --set "blend=$blend"
        judge_peak "$label Blend $blend %, 1 % absurd" "$dir/test.wav"
        [ "$blend" = 100 ] || render "$dir/ref.wav" --in "$WORK/$signal.wav" "${settings[@]}" --set "blend=$blend"
        judge_deviation "$label Blend $blend %, after 1 % absurd" "$dir/test.wav" "$dir/ref.wav" \
                        $((mix_to + settle)) 3 0

        local bypass=(--set "blend=$blend" --bypass-at "$bypass_from:0" --bypass-at "$bypass_to:1")
        render "$dir/bypass-ref.wav" --in "$WORK/$signal.wav" "${settings[@]}" "${bypass[@]}"
        render "$dir/test.wav" --in "$WORK/$signal-bypass.wav" "${settings[@]}" "${bypass[@]}"
        judge_deviation "$label Blend $blend %, after absurd bypass" "$dir/test.wav" "$dir/bypass-ref.wav" \
                        $((bypass_to + settle)) 1 "$bypass_to"
    done
    rm -rf "$dir"
    echo "END"
}

# The cases run side by side, a few at a time; their lines are printed in order.
index=0
for signal in pink chords; do
    for page in 0 1 2; do
        for drive in 0 50 100; do
            while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
            cases "$signal" "$page" "$drive" > "$WORK/result-$(printf '%02d' "$index").txt" 2>&1 &
            index=$((index + 1))
        done
    done
done
wait
cat "$WORK"/result-*.txt | grep -v '^END$'
finished="$(cat "$WORK"/result-*.txt | grep -c '^END$' || true)"
[ "$finished" = "$index" ] || fail "$((index - finished)) of $index case groups did not finish"
failures="$(cat "$WORK"/result-*.txt | grep -c '^FAIL' || true)"

[ "${PRINT_ONLY:-0}" = 1 ] && exit 0
[ "$failures" = 0 ] || fail "$failures cases beyond their limits"
echo "one absurd sample sounds at most as a click; no processed block beyond +30 dBFS"
