#!/usr/bin/env bash
# Blend 0 returns the dry round trip at the input's level, aligned with the
# reported latency; leaving bypass starts from the delayed dry signal and reaches
# the wet one after the 30 ms fade.
source "$(dirname "$0")/lib.sh"

sox -n -r 48000 -c 2 -b 32 -e floating-point "$WORK/tone.wav" synth 2 pluck A2 pluck E3 gain -6
host --in "$WORK/tone.wav" --out "$WORK/dry.wav" --set blend=0 --set drive=90 --random-blocks 4
read -r _ lag _ level < <("$WAVCHECK" xcorr-lag "$WORK/tone.wav" "$WORK/dry.wav" 64)
[ "$lag" = "$LATENCY" ] || fail "Blend 0: correlation peak at lag $lag, expected $LATENCY"
# The round trip band-limits above about 0.45 x the rate, which takes a little of
# the pluck's broadband attack (about 0.16 dB here); anything beyond half a dB
# would be a gain error.
near "$level" 0 0.5 || fail "Blend 0: level changed by $level dB"

# Silence while bypassed, the tone from 6 samples before bypass ends: a processor
# that never went through bypass is then the wet reference once the fade is over.
# Leaving bypass resets the stages (their loudness statistics start afresh), so the
# reference's stages are reset at the same block by a transport jump, which resets
# without a fade.
bypass_end=24576   # a multiple of the block length, 0.512 s
fade=1440          # 30 ms at 48 kHz
sox -n -r 48000 -c 2 -b 32 -e floating-point "$WORK/late.wav" synth 1.5 pluck A2 pluck E3 gain -6 \
    pad "$(awk -v s=$((bypass_end - LATENCY - 2)) 'BEGIN { printf "%.6f", s / 48000 }')"
host --in "$WORK/late.wav" --out "$WORK/left-bypass.wav" --block 512 --enabled 0 --bypass-at "$bypass_end:1"
host --in "$WORK/late.wav" --out "$WORK/wet.wav" --block 512 \
     --transport 0 --transport-every --transport-jump "$bypass_end:$((bypass_end + 4800000))"

"$WAVCHECK" delayed-equal "$WORK/late.wav" "$WORK/left-bypass.wav" "$LATENCY" 0 > /dev/null 2>&1 && \
    fail "output after bypass is still dry"
# Up to and including the first processed sample the output is the delayed dry signal.
head_frames=$((bypass_end + 1))
sox "$WORK/left-bypass.wav" "$WORK/head.wav" trim 0s "${head_frames}s"
sox "$WORK/late.wav" "$WORK/late-head.wav" trim 0s "${head_frames}s"
"$WAVCHECK" delayed-equal "$WORK/late-head.wav" "$WORK/head.wav" "$LATENCY" || fail "fade does not start from the dry signal"
"$WAVCHECK" differ "$WORK/left-bypass.wav" "$WORK/wet.wav" 0.01 "$bypass_end" $((bypass_end + fade)) > /dev/null \
    || fail "no fade: output equals the wet signal at once"
# After the fade only the noise floor (its generator pauses while bypassed) and
# the stages' short memory of the 6 samples they missed differ.
"$WAVCHECK" near "$WORK/left-bypass.wav" "$WORK/wet.wav" 0.002 $((bypass_end + fade)) \
    || fail "output has not reached the wet signal after the fade"
echo "blend and fades ok"
