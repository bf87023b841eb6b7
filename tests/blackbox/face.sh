# Shared by the black-box tests that open the editor in a host: checks of a
# screenshot of the plug-in's window against the page art the build drew (ART_DIR,
# from tools/artgen). Needs lib.sh (fail, WORK) and ImageMagick.

DESIGN=560
BACKGROUND="31 29 27"   # kiln::palette::background, 0xff1f1d1b
PAGES=(Rare Medium Well)
PAGE_ART=(panel pageMedium pageWell)

# ---------------------------------------------------------------- helpers

# "R G B" (0..255) of each listed pixel of an image, one line per "x,y" argument.
pixels() {
    local image="$1"; shift
    local point
    for point in "$@"; do
        convert "$image" -crop "1x1+${point%,*}+${point#*,}" +repage -depth 8 \
            -format '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]\n' info:
    done
}

# True when two "R G B" colours differ by at most TOLERANCE in every channel.
colour_near() {
    awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN {
        split(a, x, " "); split(b, y, " ")
        for (i = 1; i <= 3; i++) { d = x[i] - y[i]; if (d < 0) d = -d; if (d > t || x[i] == "") exit 1 }
    }'
}

# Mean absolute difference (0..1) between a face crop, brought to design size, and
# a page's art at 1x.
face_distance() {
    local face="$1" art="$2"
    # compare's status says whether the images differ, which they always do a little.
    { compare -metric MAE "$face" "$ART_DIR/$art@1x.png" null: 2>&1 || true; } | sed -n 's/.*(\(.*\)).*/\1/p'
}

# The design area of the face inside a window of W x H: the largest centred square,
# each half taken on its own (as the editor computes it). Prints "x y size".
design_area() {
    awk -v w="$1" -v h="$2" -v d="$DESIGN" 'BEGIN {
        f = (w / d < h / d) ? w / d : h / d
        a = int(f * d + 0.5)
        printf "%d %d %d\n", int(w / 2) - int(a / 2), int(h / 2) - int(a / 2), a
    }'
}

# The face of a shot (window W x H) is the page's: the face area, brought to design
# size, is close to that page's art and clearly closer to it than to the others.
check_face_shows() {
    local shot="$1" page="$2" w="$3" h="$4" what="$5"
    read -r ax ay size < <(design_area "$w" "$h")
    convert "$shot" -crop "${size}x${size}+${ax}+${ay}" +repage -resize "${DESIGN}x${DESIGN}!" "$WORK/face.png"
    local p distances=()
    for p in 0 1 2; do distances[p]="$(face_distance "$WORK/face.png" "${PAGE_ART[p]}")"; done
    echo "$what: distance to the Rare, Medium, Well art: ${distances[*]}"
    awk -v d0="${distances[0]}" -v d1="${distances[1]}" -v d2="${distances[2]}" -v p="$page" 'BEGIN {
        d[0] = d0; d[1] = d1; d[2] = d2
        if (d[p] == "" || d[p] > 0.03) exit 1
        for (q = 0; q < 3; q++) if (q != p && !(d[p] < 0.6 * d[q])) exit 1
    }' || fail "$what: the face does not show the ${PAGES[page]} page"

    # Points of the page background that no resting layer covers (wall, boiler,
    # legs): their colours are the art's at any size.
    local points=(130,112 97,418 232,328 250,367) screen=() i
    for i in "${!points[@]}"; do
        screen[i]="$(awk -v p="${points[i]}" -v x="$ax" -v y="$ay" -v s="$size" -v d="$DESIGN" 'BEGIN {
            split(p, c, ","); printf "%d,%d", x + (c[1] + 0.5) * s / d, y + (c[2] + 0.5) * s / d }')"
    done
    mapfile -t expected < <(pixels "$ART_DIR/${PAGE_ART[page]}@1x.png" "${points[@]}")
    mapfile -t seen < <(pixels "$shot" "${screen[@]}")
    for i in "${!points[@]}"; do
        colour_near "${seen[i]}" "${expected[i]}" 12 ||
            fail "$what: design point ${points[i]} is '${seen[i]}', the art has '${expected[i]}'"
    done
}
