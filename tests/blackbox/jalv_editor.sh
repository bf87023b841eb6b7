#!/usr/bin/env bash
# A real host opens the editor: jalv.gtk3, which embeds the plug-in's X11 UI, runs
# Brazier on a JACK server with the dummy driver under a virtual X server (Xvfb),
# all three started here and ended by their PIDs. The test screenshots the plug-in's
# own window (the X window the plug-in made inside jalv's) and checks that
#  - the face is painted at its design size: the face area matches the page art the
#    build drew (ART_DIR, from tools/artgen) far better than any other page's, and
#    background points of the art have their colours;
#  - a page change made by the host changes the face: jalv applies a preset chosen
#    from its Presets menu (keyboard-driven with xdotool; jalv's window title names
#    the preset it applied), the plug-in restores that state, and the face shows the
#    new page's art;
#  - a host-driven resize to about 1200 x 1200 keeps the face letterboxed (bars in the
#    palette's background colour) and painted (the scaled face still matches its art);
#  - jalv closes the editor and quits cleanly.
# With SCREENSHOTS=DIR the screenshots of the three pages are kept there (docs/).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/face.sh"

# ---------------------------------------------------------------- the host

# Presets for the three pages in banks "0 Rare", "1 Medium", "2 Well": jalv lists
# banks sorted by name after the plug-in's own program, so the last, second-last
# and third-last entries of its Presets menu are Well, Medium and Rare.
write_presets() {
    local page state
    for page in 0 1 2; do
        local dir="$WORK/presets/${PAGES[page]}.lv2"
        mkdir -p "$dir"
        "$STATE_TEXT" encode "<STATE><PARAM id=\"drive\" value=\"0\"/><PARAM id=\"blend\" value=\"100\"/><PARAM id=\"page\" value=\"$page\"/></STATE>" \
            "$WORK/state$page.txt"
        state="$(cat "$WORK/state$page.txt")"
        cat > "$dir/manifest.ttl" <<EOF
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .

<urn:brazier-test:preset$page>
    a pset:Preset ;
    lv2:appliesTo <$URI> ;
    rdfs:label "${PAGES[page]}" ;
    pset:bank <urn:brazier-test:bank$page> ;
    state:state [ <$URI:StateString> "$state" ] .

<urn:brazier-test:bank$page>
    a pset:Bank ;
    rdfs:label "$page ${PAGES[page]}" .
EOF
    done
}

start_jalv() {
    # GTK does without the accessibility bus (no session bus here).
    NO_AT_BRIDGE=1 LV2_PATH="$LV2_PATH:$WORK/presets" "${foreign_gtk_host[@]}" jalv.gtk3 "$URI" > "$WORK/jalv.log" 2>&1 &
    jalv_pid=$!
    service_pids+=($jalv_pid)
}

jalv_running() { running "$jalv_pid"; }
jalv_gone() { ! running "$jalv_pid"; }

top_window() { xdotool search --name '^Brazier' 2> /dev/null | head -1; }

# The plug-in's window: the largest window inside jalv's that another X client
# (the plug-in's own connection) made. Prints "id width height".
plugin_window() {
    local top="$1" id geometry best=0 line="" w h
    while read -r id geometry; do
        (( (id & ~0x1fffff) == (top & ~0x1fffff) )) && continue
        w="${geometry%%x*}"; h="${geometry#*x}"; h="${h%%[+-]*}"
        (( w * h > best )) && { best=$((w * h)); line="$((id)) $w $h"; }
    done < <(xwininfo -tree -id "$top" |
             sed -n 's/^ *\(0x[0-9a-f]*\) .* \([0-9]*x[0-9]*[+-][-0-9]*[+-][-0-9]*\) .*/\1 \2/p')
    [ -n "$line" ] && echo "$line"
}

find_windows() {
    jalv_running || { cat "$WORK/jalv.log" >&2; fail "jalv exited"; }
    top="$(top_window)"
    [ -n "$top" ] || return 1
    read -r plugin width height < <(plugin_window "$top") || return 1
    [ "$width" -ge 100 ]
}

# A screenshot once the face has settled: two shots in a row alike (to within a
# level or two: motion gated by a near-silent envelope moves nothing visible).
settled_shot() {
    local out="$1" _
    import -window "$plugin" "$out.prev.png"
    for _ in $(seq 1 40); do
        sleep 0.3
        import -window "$plugin" "$out"
        [ "$(compare -fuzz 1% -metric AE "$out" "$out.prev.png" null: 2>&1)" = "0" ] && return 0
        mv "$out" "$out.prev.png"
    done
    fail "the editor did not settle: $(basename "$out")"
}

# Applies the preset for a page through jalv's Presets menu (keys only, so the
# pointer, which the face's eyes follow, stays put). A slow machine may take the
# keys before the menu is up: the menu is closed and the keys tried again.
apply_preset() {
    local page="$1" ups=$((3 - $1)) attempt _
    for attempt in 1 2 3; do
        timeout 10 xdotool windowfocus --sync "$top" || true
        xdotool key F10 Right
        sleep $((attempt))
        for _ in $(seq 1 "$ups"); do xdotool key Up; done
        xdotool key Right
        sleep $((attempt))
        xdotool key Return
        poll 10 title_is "Brazier - ${PAGES[page]}" && return 0
        xdotool key Escape Escape Escape
    done
    fail "jalv did not apply the ${PAGES[page]} preset (title '$(xdotool getwindowname "$top")')"
}
title_is() { [ "$(xdotool getwindowname "$top")" = "$1" ]; }

# ---------------------------------------------------------------- the run

[ -d "$ART_DIR" ] || fail "no page art in '$ART_DIR'"
write_presets
start_display 1600x1400
start_jack
start_jalv

poll 60 find_windows || { cat "$WORK/jalv.log" >&2; fail "jalv showed no plug-in window"; }
echo "jalv window $top, plug-in window $plugin: ${width} x ${height}"
[ "$width" = "$DESIGN" ] && [ "$height" = "$DESIGN" ] ||
    fail "the editor opened at ${width} x ${height}, not at the face's design size"

# The pointer rests outside jalv's window for the whole run.
xdotool mousemove 1590 1390

settled_shot "$WORK/page0.png"
check_face_shows "$WORK/page0.png" 0 "$width" "$height" "at start (Rare)"
for page in 1 2; do
    apply_preset "$page"
    settled_shot "$WORK/page$page.png"
    check_face_shows "$WORK/page$page.png" "$page" "$width" "$height" "after the ${PAGES[page]} preset"
done

# Resize from the host side: jalv's window to 1200 x 1200 (its menu bar takes a
# little of the height, so the plug-in's window is wider than high: bars left and right).
xdotool windowsize "$top" 1200 1200
resized() { find_windows && [ "$width" -ge 1100 ]; }
poll 20 resized || fail "the plug-in window kept ${width} x ${height} after the host resized"
echo "resized plug-in window: ${width} x ${height}"
settled_shot "$WORK/resized.png"
check_face_shows "$WORK/resized.png" 2 "$width" "$height" "resized"
read -r ax ay size < <(design_area "$width" "$height")
[ "$ax" -ge 4 ] || [ "$ay" -ge 4 ] || fail "no letterbox bars at ${width} x ${height}"
# Each bar, at a sixth, a half and five sixths of its length.
bar_points=()
for part in 1 3 5; do
    if [ "$ax" -ge 4 ]; then
        y=$((height * part / 6))
        bar_points+=("$((ax / 2)),$y" "$((ax + size + (width - ax - size) / 2)),$y")
    fi
    if [ "$ay" -ge 4 ]; then
        x=$((width * part / 6))
        bar_points+=("$x,$((ay / 2))" "$x,$((ay + size + (height - ay - size) / 2))")
    fi
done
mapfile -t bars < <(pixels "$WORK/resized.png" "${bar_points[@]}")
for i in "${!bar_points[@]}"; do
    colour_near "${bars[i]}" "$BACKGROUND" 2 || fail "letterbox bar at ${bar_points[i]} is '${bars[i]}'"
done

if [ -n "${SCREENSHOTS:-}" ]; then
    mkdir -p "$SCREENSHOTS"
    for page in 0 1 2; do
        cp "$WORK/page$page.png" "$SCREENSHOTS/face-$(echo "${PAGES[page]}" | tr A-Z a-z).png"
    done
    echo "screenshots written to $SCREENSHOTS"
fi

# jalv closes the editor and quits on its own terms.
kill -TERM "$jalv_pid"
poll 20 jalv_gone || fail "jalv did not quit after SIGTERM"
status=0
wait "$jalv_pid" || status=$?
[ "$status" -eq 0 ] || { cat "$WORK/jalv.log" >&2; fail "jalv exited with $status"; }
echo "jalv editor ok"
