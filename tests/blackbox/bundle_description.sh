#!/usr/bin/env bash
# The bundle as hosts see it: listed, ports in order, parameters with their
# ranges, defaults and the page list, and a description that validates.
source "$(dirname "$0")/lib.sh"

lv2ls | grep -qx "$URI" || fail "lv2ls does not list $URI"

lv2info "$URI" > "$WORK/info.txt"
grep -q "Name: *Brazier" "$WORK/info.txt" || fail "name"
grep -q "Author: *Tinwhistle Audio" "$WORK/info.txt" || fail "maintainer"
grep -q "Has latency: *yes, reported by port 6" "$WORK/info.txt" || fail "latency port"

# Ports in index order: audio in, audio out, atom in, atom out, latency, free-wheeling, enabled.
symbols="$(awk '/^\tPort [0-9]+:/ { port = $2 } /Symbol:/ { print port, $2 }' "$WORK/info.txt" | tr '\n' ' ')"
expected="0: audio_in_1 1: audio_in_2 2: audio_out_1 3: audio_out_2 4: in 5: out 6: latency 7: freeWheeling 8: enabled "
[ "$symbols" = "$expected" ] || fail "port order: $symbols"

# Parameters, read back as RDF triples from the description.
sordi "$BUNDLE/dsp.ttl" > "$WORK/dsp.nt"
triple() { grep -F "<$URI:$1> <$2> $3 ." "$WORK/dsp.nt" > /dev/null || fail "$1: <$2> $3"; }
lv2="http://lv2plug.in/ns/lv2core#"
rdfs="http://www.w3.org/2000/01/rdf-schema#"
while read -r id name default max; do
    triple "$id" "${rdfs}label" "\"$name\""
    triple "$id" "${lv2}symbol" "\"$id\""
    triple "$id" "${lv2}minimum" "\"0\"^^<http://www.w3.org/2001/XMLSchema#integer>"
    triple "$id" "${lv2}maximum" "\"$max\"^^<http://www.w3.org/2001/XMLSchema#integer>"
    triple "$id" "${lv2}default" "\"$default\"^^<http://www.w3.org/2001/XMLSchema#integer>"
done <<'TABLE'
drive Drive 0 100
blend Blend 100 100
page Page 0 2
TABLE

# The page list: Rare 0, Medium 1, Well 2, plain values matching the range.
points="$(awk '
    $2 == "<http://www.w3.org/1999/02/22-rdf-syntax-ns#value>" { value[$1] = $3 }
    $2 == "<http://www.w3.org/2000/01/rdf-schema#label>" { label[$1] = $3 }
    END { for (node in value) if (node in label) print label[node], value[node] }' "$WORK/dsp.nt" \
    | sed 's/\^\^<[^>]*>//' | tr -d '"' | sort -k2)"
echo "$points" | grep -q '^Rare 0' || fail "Rare scale point: $points"
echo "$points" | grep -q '^Medium 1' || fail "Medium scale point: $points"
echo "$points" | grep -q '^Well 2' || fail "Well scale point: $points"

( cd "$BUNDLE" && lv2_validate manifest.ttl dsp.ttl ui.ttl ) > "$WORK/validate.txt" 2>&1 || true
grep -q "Found 0 errors" "$WORK/validate.txt" || { cat "$WORK/validate.txt" >&2; fail "lv2_validate reports errors"; }
echo "bundle description ok"
