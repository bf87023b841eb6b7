#!/usr/bin/env bash
# A real host that listens: jalv's generic editor (jalv.gtk3 -g, under Xvfb, on a
# JACK server with the dummy driver) asks the plug-in for its values and shows
# what the plug-in reports; its dump (-d) prints every message from the plug-in.
# On start it learns Blend 100 (not 0); after loading a saved state, the restored
# values. Console jalv cannot serve here: it never reads the plug-in's messages
# and its "controls" command prints a port's value for each parameter.
source "$(dirname "$0")/lib.sh"

start_jack
start_display 640x480

# "NAME VALUE" for each patch:Set the plug-in sent, from jalv's dump.
learned() {
    awk '/^## Plugin => UI/ { inside = 1; next } /^## / { inside = 0 }
         inside && /patch:property/ { name = $2; sub(/.*:/, "", name); sub(/>.*/, "", name) }
         inside && /patch:value/ { value = $2; gsub(/"|\^\^.*/, "", value); print name, value }' "$1"
}

# jalv.gtk3 runs until interrupted; it ends cleanly on SIGINT (timeout's 124).
run_jalv() {
    local log="$1"; shift
    local status=0
    timeout -s INT -k 5 4 "${foreign_gtk_host[@]}" jalv.gtk3 -d -g "$@" "$URI" > "$log" 2>&1 || status=$?
    [ "$status" -eq 124 ] || { cat "$log" >&2; fail "jalv.gtk3 ended with $status"; }
}

expect_learned() {
    local log="$1" name="$2" value="$3" what="$4"
    learned "$log" | grep -qx "$name $value" \
        || { learned "$log" >&2; fail "$what: jalv did not learn $name $value"; }
}

run_jalv "$WORK/fresh.log"
grep -q "a patch:Get" "$WORK/fresh.log" || fail "jalv did not ask for the values"
expect_learned "$WORK/fresh.log" blend 100.0 "on start"
expect_learned "$WORK/fresh.log" drive 0.0 "on start"
expect_learned "$WORK/fresh.log" page 0.0 "on start"

host --seconds 0.1 --set drive=70 --set blend=80 --set page=2 --save-state "$WORK/saved" > /dev/null
run_jalv "$WORK/reload.log" -l "$WORK/saved"
expect_learned "$WORK/reload.log" drive 70.0 "after loading a state"
expect_learned "$WORK/reload.log" blend 80.0 "after loading a state"
expect_learned "$WORK/reload.log" page 2.0 "after loading a state"
learned "$WORK/reload.log" | grep -q "blend 100" && fail "jalv was told the default Blend after loading a state"
jack_lsp | grep -q "^Brazier:" && fail "jalv's client is still registered"
echo "jalv learns the values"
