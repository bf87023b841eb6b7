#!/usr/bin/env bash
# Loudness compensation as a user hears it: steady pink noise at -18 dBFS and the
# plucked demo signal, Blend 100 %, every page, Drive 0 to 100 % in steps of 10 %.
# After 3 s the K-weighted output level stays close to the input level.
source "$(dirname "$0")/lib.sh"

# Tolerances from what the design measures through this host (README, "Loudness"):
# pink noise stays within 0.21 dB, the looped strums within 0.52 dB (Well holds
# a little louder on plucked attacks than on steady noise). Half a decibel and one
# decibel leave room for other seeds and block plans while still catching any real
# compensation fault, which shows as several dB across the sweep.
pink_tolerance_db=0.5
pluck_tolerance_db=1.0

rate=48000
settle=$((3 * rate))
host --rate "$rate" --signal pink:-18 --seconds 6 --seed 5 --bypass-signal-only --out "$WORK/pink.wav"
# The demo's strummed chords (one every 1.2 s), looped so the whole measured
# stretch is playing rather than a decaying tail.
host --rate "$rate" --signal pluck --seconds 3.6 --seed 5 --bypass-signal-only --out "$WORK/strum.wav"
sox "$WORK/strum.wav" "$WORK/pluck.wav" repeat 2

# Prints the table in Markdown as it goes, for the README.
names=(Rare Medium Well)
for signal in pink pluck; do
    tolerance="$pink_tolerance_db"
    [ "$signal" = pluck ] && tolerance="$pluck_tolerance_db"
    read -r _ in_level < <("$WAVCHECK" k-level "$WORK/$signal.wav" "$settle")
    echo "| $signal | 0 % | 10 % | 20 % | 30 % | 40 % | 50 % | 60 % | 70 % | 80 % | 90 % | 100 % |"
    echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
    for page in 0 1 2; do
        row="| ${names[$page]} |"
        for drive in 0 10 20 30 40 50 60 70 80 90 100; do
            # Drive set before the first block: preparation starts the smoother there.
            host --rate "$rate" --in "$WORK/$signal.wav" --out "$WORK/out.wav" --block 512 \
                 --set "page=$page" --set "drive=$drive"
            read -r _ out_level < <("$WAVCHECK" k-level "$WORK/out.wav" "$settle")
            change="$(awk -v o="$out_level" -v i="$in_level" 'BEGIN { printf "%.2f", o - i }')"
            row="$row $change |"
            near "$change" 0 "$tolerance" || fail "$signal, page $page, Drive $drive %: level changed by $change dB"
        done
        echo "$row"
    done
done
echo "loudness holds across the Drive sweep"
