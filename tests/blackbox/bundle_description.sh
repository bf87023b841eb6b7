#!/usr/bin/env bash
# The bundle as hosts see it: listed, filed as a distortion plug-in, ports in
# order, parameters with their ranges, defaults and the page list, no unnamed
# preset, and a description that validates and that linters accept.
source "$(dirname "$0")/lib.sh"

lv2ls | grep -qx "$URI" || fail "lv2ls does not list $URI"

lv2info "$URI" > "$WORK/info.txt"
grep -q "Name: *Brazier" "$WORK/info.txt" || fail "name"
grep -q "Author: *Tinwhistle Audio" "$WORK/info.txt" || fail "maintainer"
grep -q "Has latency: *yes, reported by port 6" "$WORK/info.txt" || fail "latency port"
# The class needs the LV2 specifications on the path (lilv learns the classes there).
LV2_PATH="$LV2_PATH:/usr/lib/lv2" lv2info "$URI" > "$WORK/info-classes.txt"
grep -q "Class: *Distortion Plugin" "$WORK/info-classes.txt" || fail "class: $(grep Class: "$WORK/info-classes.txt")"

# Ports in index order: audio in, audio out, atom in, atom out, latency, free-wheeling, enabled.
symbols="$(awk '/^\tPort [0-9]+:/ { port = $2 } /Symbol:/ { print port, $2 }' "$WORK/info.txt" | tr '\n' ' ')"
expected="0: audio_in_1 1: audio_in_2 2: audio_out_1 3: audio_out_2 4: in 5: out 6: latency 7: freeWheeling 8: enabled "
[ "$symbols" = "$expected" ] || fail "port order: $symbols"

# Parameters, read back as RDF triples from the description.
sordi "$BUNDLE/dsp.ttl" > "$WORK/dsp.nt"
triple() { grep -F "<$URI:$1> <$2> $3 ." "$WORK/dsp.nt" > /dev/null || fail "$1: <$2> $3"; }
lv2="http://lv2plug.in/ns/lv2core#"
rdfs="http://www.w3.org/2000/01/rdf-schema#"
rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"
doap="http://usefulinc.com/ns/doap#"
decimal="^^<http://www.w3.org/2001/XMLSchema#decimal>"
while read -r id name default max; do
    triple "$id" "${rdfs}label" "\"$name\""
    triple "$id" "${lv2}symbol" "\"$id\""
    triple "$id" "${lv2}minimum" "\"0.0\"$decimal"
    triple "$id" "${lv2}maximum" "\"$max\"$decimal"
    triple "$id" "${lv2}default" "\"$default\"$decimal"
done <<'TABLE'
drive Drive 0.0 100.0
blend Blend 100.0 100.0
page Page 0.0 2.0
TABLE

# Linters reject float bounds and defaults written as integers: every bound and
# default in the description (parameters and control ports) is a decimal.
bounds="$(grep -E "<${lv2}(minimum|maximum|default)> " "$WORK/dsp.nt")"
[ "$(echo "$bounds" | wc -l)" -ge 9 ] || fail "bounds and defaults missing: $bounds"
echo "$bounds" | grep -vE " \"-?[0-9]+\.[0-9]+\"\^\^<http://www.w3.org/2001/XMLSchema#decimal> \.$" \
    && fail "bounds or defaults not written as decimals"

# The plug-in is a plug-in of its kind, not a project; the maintainer and the
# release belong to the project it names.
grep -qF "<$URI> <${rdf}type> <${lv2}DistortionPlugin> ." "$WORK/dsp.nt" || fail "plug-in class"
grep -qF "<$URI> <${rdf}type> <${doap}Project> ." "$WORK/dsp.nt" && fail "the plug-in is typed as a project"
grep -F "<$URI> <${doap}maintainer> " "$WORK/dsp.nt" && fail "the maintainer is on the plug-in"
project="$(awk -v s="<$URI>" -v p="<${lv2}project>" '$1 == s && $2 == p { print $3 }' "$WORK/dsp.nt")"
[ -n "$project" ] || fail "no lv2:project"
for property in "${rdf}type> <${doap}Project" "${doap}name> \"Brazier\"" "${doap}maintainer" "${doap}release"; do
    grep -qF "$project <$property" "$WORK/dsp.nt" || fail "the project lacks <$property"
done

# No preset without a name (the framework publishes its one unnamed program).
sordi "$BUNDLE/manifest.ttl" "file://$BUNDLE/" > "$WORK/manifest.nt"
grep -qF "<$URI>" "$WORK/manifest.nt" || fail "manifest not read"
grep -F "<${rdfs}label> \"\" ." "$WORK/manifest.nt" && fail "an unnamed preset is published"

# The page list: Rare 0, Medium 1, Well 2, plain values matching the range.
points="$(awk '
    $2 == "<http://www.w3.org/1999/02/22-rdf-syntax-ns#value>" { value[$1] = $3 }
    $2 == "<http://www.w3.org/2000/01/rdf-schema#label>" { label[$1] = $3 }
    END { for (node in value) if (node in label) print label[node], value[node] }' "$WORK/dsp.nt" \
    | sed 's/\^\^<[^>]*>//' | tr -d '"' | sort -k2)"
echo "$points" | grep -q '^Rare 0' || fail "Rare scale point: $points"
echo "$points" | grep -q '^Medium 1' || fail "Medium scale point: $points"
echo "$points" | grep -q '^Well 2' || fail "Well scale point: $points"

# sord_validate against the installed LV2 schemas. lv2_validate exits 0 whatever
# it finds and a file it cannot read adds no error to its count: read its report.
( cd "$BUNDLE" && lv2_validate manifest.ttl dsp.ttl ui.ttl ) > "$WORK/validate.txt" 2>&1 || true
grep -q "^Found 0 errors" "$WORK/validate.txt" && ! grep -qi "^error" "$WORK/validate.txt" \
    || { cat "$WORK/validate.txt" >&2; fail "the schema validator reports errors"; }
echo "bundle description ok"
