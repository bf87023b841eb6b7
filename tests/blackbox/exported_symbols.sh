#!/usr/bin/env bash
# The module's dynamic symbol table holds exactly the two LV2 entry points. Anything
# more (the art table's BinaryData names, which every plug-in built on the framework
# defines, the framework's classes, the C++ library's template instances) fails
# bundle linters, and in a host that loads plug-ins into one symbol scope one
# plug-in's lookups could bind to another's definitions. And the module, once loaded,
# stays loaded.
source "$(dirname "$0")/lib.sh"

modules=("$BUNDLE"/*.so)
[ ${#modules[@]} -eq 1 ] && [ -f "${modules[0]}" ] || fail "expected one module in $BUNDLE: ${modules[*]}"
module="${modules[0]}"

# readelf's columns: Num: Value Size Type Bind Vis Ndx Name. Entry 0 is the null
# symbol; UND entries are what the module needs from the libraries it links.
readelf --dyn-syms -W "$module" > "$WORK/dynsym.txt" || fail "readelf cannot read $module"
awk '$1 ~ /^[0-9]+:$/ && $1 != "0:" && $7 != "UND" { print $8, $4, $5, $6 }' "$WORK/dynsym.txt" \
    | sort > "$WORK/defined.txt"

expected="lv2_descriptor FUNC GLOBAL DEFAULT
lv2ui_descriptor FUNC GLOBAL DEFAULT"
if [ "$(cat "$WORK/defined.txt")" != "$expected" ]; then
    echo "defined dynamic symbols ($(wc -l < "$WORK/defined.txt")), expected only the two entry points:" >&2
    c++filt < "$WORK/defined.txt" | head -40 >&2
    fail "the module exports more or other than lv2_descriptor and lv2ui_descriptor"
fi
# Hidden, the C++ library's unique symbols no longer keep the module loaded; it is
# marked to stay loaded, as it always stayed.
readelf -d -W "$module" | grep -q 'FLAGS_1.*NODELETE' || fail "the module is not marked to stay loaded (NODELETE)"
echo "exported symbols ok: lv2_descriptor, lv2ui_descriptor; the module stays loaded"
