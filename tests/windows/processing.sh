#!/usr/bin/env bash
# The Windows DLL under wine instantiates, reports the latency and sounds like the
# Linux build of the same tree: the same input at the same settings through both,
# for each page at Drive 0, 50 and 100 % in blocks of 512, and once in blocks of 97.
# The two builds use different maths libraries (glibc against mingw's), so the
# outputs may differ in the last bits: the largest difference must stay TOLERANCE_DB
# below the Linux output's peak (measured: 130 to 150 dB below).
source "$(dirname "$0")/lib.sh"

TOLERANCE_DB=100

make_input in.f32
pages=(Rare Medium Well)
cases=()
for page in 0 1 2; do
    for drive in 0 50 100; do
        cases+=("$page $drive 512")
    done
done
cases+=("1 70 97")   # blocks of an odd length, with a short last one padded
for entry in "${cases[@]}"; do
    read -r page drive block <<< "$entry"
    name="${pages[$page]}-drive$drive-block$block"
    linux_host --in in.f32 --out "linux-$name.f32" --set "page=$page" --set "drive=$drive" --block "$block" > /dev/null
    winhost --in in.f32 --out "windows-$name.f32" --set "page=$page" --set "drive=$drive" --block "$block" \
        --print-latency > "$name.report" || fail "$name: the Windows host failed"

    [ "$(report_value plugin "$name.report")" = "$URI" ] || fail "$name: the DLL's descriptor is not $URI"
    latency="$(report_value latency "$name.report")"
    [ "$latency" = "$LATENCY" ] || fail "$name: latency $latency, expected $LATENCY"
    "$WAVCHECK" finite "windows-$name.f32" || fail "$name: non-finite output"
    # Not silence: the comparison must have a signal to compare.
    "$WAVCHECK" differ "windows-$name.f32" in.f32 0.01 0 96000 > /dev/null || fail "$name: the output is the input"
    result="$("$WAVCHECK" below "linux-$name.f32" "windows-$name.f32" "$TOLERANCE_DB")" \
        || fail "$name: Windows differs from Linux: $result"
    echo "$name: $result"
done
echo "processing ok"
