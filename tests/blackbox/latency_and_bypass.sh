#!/usr/bin/env bash
# The reported latency, and bypass as the input delayed by exactly that latency,
# sample for sample, across varying block lengths.
source "$(dirname "$0")/lib.sh"

for rate in 44100 48000; do
    host --rate "$rate" --signal silence --seconds 0.1 --print-latency > "$WORK/latency.txt"
    grep -qx "latency $LATENCY" "$WORK/latency.txt" || fail "latency at $rate Hz: $(cat "$WORK/latency.txt")"
done

sox -n -r 48000 -c 2 -b 32 -e floating-point "$WORK/in.wav" synth 3 pluck C3 pluck G3 gain -6
for seed in 1 2 3; do
    host --rate 48000 --in "$WORK/in.wav" --out "$WORK/bypassed.wav" --enabled 0 \
         --random-blocks "$seed" --max-block 512 --set drive=80 --set page=2
    "$WAVCHECK" delayed-equal "$WORK/in.wav" "$WORK/bypassed.wav" "$LATENCY" \
        || fail "bypassed output is not the input delayed by $LATENCY samples (seed $seed)"
done
echo "latency and bypass ok"
