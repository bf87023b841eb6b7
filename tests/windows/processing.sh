#!/usr/bin/env bash
# The Windows DLL under wine instantiates, reports the latency and sounds like the
# Linux build of the same tree: the same input at the same settings through both,
# for each page at Drive 0, 50 and 100 %. The two builds use different maths
# libraries (glibc against mingw's), so the outputs may differ in the last bits: the
# largest difference must stay TOLERANCE_DB below the Linux output's peak.
source "$(dirname "$0")/lib.sh"

TOLERANCE_DB=100

make_input in.f32
pages=(Rare Medium Well)
for page in 0 1 2; do
    for drive in 0 50 100; do
        name="${pages[$page]}-drive$drive"
        linux_host --in in.f32 --out "linux-$name.f32" --set "page=$page" --set "drive=$drive" > /dev/null
        winhost --in in.f32 --out "windows-$name.f32" --set "page=$page" --set "drive=$drive" --print-latency \
            > "$name.report" || fail "$name: the Windows host failed"

        [ "$(report_value plugin "$name.report")" = "$URI" ] || fail "$name: the DLL's descriptor is not $URI"
        [ "$(report_value latency "$name.report")" = "$LATENCY" ] || fail "$name: latency $(report_value latency "$name.report"), expected $LATENCY"
        "$WAVCHECK" finite "windows-$name.f32" || fail "$name: non-finite output"
        # Not silence: the comparison must have a signal to compare.
        "$WAVCHECK" differ "windows-$name.f32" in.f32 0.01 0 96000 > /dev/null || fail "$name: the output is the input"
        result="$("$WAVCHECK" below "linux-$name.f32" "windows-$name.f32" "$TOLERANCE_DB")" \
            || fail "$name: Windows differs from Linux: $result"
        echo "$name: $result"
    done
done
echo "processing ok"
