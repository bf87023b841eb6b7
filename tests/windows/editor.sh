#!/usr/bin/env bash
# The Windows UI under wine on a virtual display: lv2ui_descriptor instantiates the
# editor inside a host window (ui:parent), it asks the host for its size, and the
# captured window shows the editor, checked by sampled pixels of solid, text-free
# areas. The screenshot is left at $SHOT (docs/ holds one, converted to PNG).
source "$(dirname "$0")/lib.sh"

# The editor the plug-in opens, its size, and pixels of it as "X,Y RRGGBB what".
# To regenerate after the editor changes: run the check, open $SHOT, and read the
# colours of solid areas (e.g. `convert "$SHOT" -format '%[hex:p{X,Y}]' info:`).
EDITOR_SIZE="428 140"
PIXELS=(
    "2,2 323e44 background, top left"
    "420,132 323e44 background, bottom right"
    "135,40 42a2c8 Drive knob at 0 %: the slider's thumb at the left"
    "281,79 42a2c8 Blend at 100 %: the slider's thumb at the right"
    "200,40 263238 Drive's empty track"
    "200,79 181f22 Blend's filled track"
)

# A virtual display of the script's own, ended by its PID, and a wine prefix of the
# UI check's own: wine binds its desktop to the display its server first saw, so the
# checks without a display must not share the server. Its server is ended at the end.
export WINEPREFIX="$UI_WINEPREFIX"
"$XVFB" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> display.txt 2> xvfb.log &
xvfb_pid=$!
cleanup() {
    "$WINESERVER" -k 2> /dev/null || true
    kill "$xvfb_pid" 2> /dev/null || true
    wait "$xvfb_pid" 2> /dev/null || true
    cleanup_work
}
trap cleanup EXIT
for _ in $(seq 50); do [ -s display.txt ] && break; sleep 0.1; done
[ -s display.txt ] || fail "Xvfb did not start: $(cat xvfb.log)"
export DISPLAY=":$(head -1 display.txt)"

pixel_args=()
for entry in "${PIXELS[@]}"; do pixel_args+=(--pixel "${entry%% *}"); done
winhost --ui 2 --shot shot.bmp "${pixel_args[@]}" > ui.report || fail "the UI run failed"

[ "$(report_value ui-size ui.report)" = "$EDITOR_SIZE" ] \
    || fail "the editor is $(report_value ui-size ui.report), expected $EDITOR_SIZE"
[ "$(report_value ui-resizes ui.report)" -ge 1 ] || fail "the editor never asked the host for its size"
for entry in "${PIXELS[@]}"; do
    read -r at colour what <<< "$entry"
    got="$(awk -v x="${at%,*}" -v y="${at#*,}" '$1 == "pixel" && $2 == x && $3 == y { print $4 }' ui.report)"
    [ "$got" = "$colour" ] || fail "pixel $at ($what) is '$got', expected $colour"
done
[ -s shot.bmp ] || fail "no screenshot written"
cp shot.bmp "$SHOT"
echo "editor ok: $(report_value ui-size ui.report), screenshot at $SHOT"
