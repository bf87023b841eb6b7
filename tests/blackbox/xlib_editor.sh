#!/usr/bin/env bash
# The editor in a host that keeps Xlib's default error handler, on an X server
# without a window manager (the test's own Xvfb): our plain-Xlib host
# (brazier-xlibhost) loads the bundle through lilv, opens the face inside a window
# of its own, lets it paint for a second, closes it and opens it again. Any X error
# the plug-in causes, on its own connection too, ends the host with status 1 and
# Xlib's report on stderr. For each server state below it is checked that
#  - the host exits normally after both openings;
#  - each time the face asked for its design size (ui:resize) and the host window
#    shows it: its pixels match the Rare page's art (the default page).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/face.sh"

# Server states: "name|atoms created before the face opens". The server forgets
# its atoms when its last client leaves, so each run starts from the bare state.
CASES=(
    "bare server|"
    # Another client has made KDE's window-type override atom, but not the EWMH
    # window type's: the framework then writes that override for the face's window.
    "KDE override atom only|_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"
)

[ -d "$ART_DIR" ] || fail "no page art in '$ART_DIR'"
start_display 1024x768

for entry in "${CASES[@]}"; do
    name="${entry%%|*}"
    intern=()
    for atom in ${entry#*|}; do intern+=(--intern "$atom"); done

    status=0
    "$XLIBHOST" --uri "$URI" --opens 2 --seconds 1 --shot "$WORK/open" "${intern[@]}" \
        > "$WORK/report" 2> "$WORK/host.log" || status=$?
    cat "$WORK/report"
    [ "$status" -eq 0 ] || { cat "$WORK/host.log" >&2; fail "$name: the host ended with status $status"; }

    for opening in 1 2; do
        what="$name, opening $opening"
        line="$(awk -v n="$opening" '$1 == "open" && $2 == n' "$WORK/report")"
        read -r _ _ _ ui_w ui_h _ win_w win_h _ resizes <<< "$line"
        [ "${ui_w:-} ${ui_h:-}" = "$DESIGN $DESIGN" ] || fail "$what: the face's window is '${ui_w:-} ${ui_h:-}'"
        [ "$win_w $win_h" = "$DESIGN $DESIGN" ] ||
            fail "$what: the host window is $win_w x $win_h (the face did not ask for its size)"
        [ "$resizes" -ge "$opening" ] || fail "$what: only $resizes ui:resize calls"
        convert "$WORK/open-$opening.ppm" "$WORK/open-$opening.png"
        check_face_shows "$WORK/open-$opening.png" 0 "$win_w" "$win_h" "$what"
    done
done
echo "xlib editor ok"
