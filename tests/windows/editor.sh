#!/usr/bin/env bash
# The Windows UI under wine on a virtual display: lv2ui_descriptor instantiates the
# face inside a host window (ui:parent, with instance access to the running plug-in),
# it asks the host for its size, and the captured window shows the face, checked by
# sampled pixels of its art, also when the face is opened a second time. The screenshot
# is left at $SHOT (docs/ holds one, converted to PNG).
source "$(dirname "$0")/lib.sh"

# The face the plug-in opens at its design size, and pixels of its art as "X,Y RRGGBB
# what": the knobs and the logo badge, which sit above the animated layers and hold
# still at the default values (Drive 0 %, Blend 100 %). To regenerate after the art or
# the layout changes: run the check, open $SHOT and read the colours of those spots
# (e.g. `convert "$SHOT" -format '%[hex:p{X,Y}]' info:`).
EDITOR_SIZE="560 560"
PIXELS=(
    "269,96 8a7450 the Drive knob's golden rim"
    "250,110 2c2622 the Drive knob's face"
    "262,140 968158 the Drive knob's pointer at 0 % (lower left)"
    "346,262 2e2723 the Blend knob's face"
    "351,281 f3cd82 the Blend knob's pointer at 100 % (lower right)"
    "543,523 e6c98a the logo badge's bar"
)

use_ui_display

pixel_args=()
for entry in "${PIXELS[@]}"; do pixel_args+=(--pixel "${entry%% *}"); done
# Opened, closed and opened again (the art is freed with the last editor and built anew).
winhost --ui 1.5 --ui-opens 2 --shot shot.bmp "${pixel_args[@]}" > ui.report || fail "the UI run failed"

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
