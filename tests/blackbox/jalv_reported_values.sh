#!/usr/bin/env bash
# A real host that listens: jalv's generic editor (jalv.gtk3 -g, under Xvfb, on a
# JACK server with the dummy driver) asks the plug-in for its values and shows
# what the plug-in reports; its dump (-d) prints every message from the plug-in.
# On start it learns Blend 100 (not 0); after loading a saved state, the restored
# values. Console jalv cannot serve here: it never reads the plug-in's messages
# and its "controls" command prints a port's value for each parameter.
source "$(dirname "$0")/lib.sh"

server="brazier-values-$$"
export JACK_DEFAULT_SERVER="$server" JACK_NO_AUDIO_RESERVATION=1
jackd -n "$server" --no-realtime -d dummy -r 48000 -p 512 > "$WORK/jackd.log" 2>&1 &
jack_pid=$!
xvfb_pid=""
stop_services() {
    kill "$jack_pid" $xvfb_pid 2>/dev/null
    wait "$jack_pid" $xvfb_pid 2>/dev/null || true
    cleanup_work
}
trap stop_services EXIT

# An X server of our own, not on :0: the framework's windowing falls back to ":0"
# when DISPLAY is unset, so plug-ins that other programs on this machine load
# headless would connect to a server there and end with it.
for display in $(seq 170 199); do
    [ -e "/tmp/.X$display-lock" ] && continue
    Xvfb ":$display" -screen 0 640x480x24 -nolisten tcp > "$WORK/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 50); do
        [ -S "/tmp/.X11-unix/X$display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -S "/tmp/.X11-unix/X$display" ] && kill -0 "$xvfb_pid" 2>/dev/null && break
    kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done
[ -n "$xvfb_pid" ] || { cat "$WORK/xvfb.log" >&2; fail "Xvfb did not start"; }
export DISPLAY=":$display"

for _ in $(seq 1 50); do
    jack_lsp > /dev/null 2>&1 && break
    sleep 0.1
done
jack_lsp > /dev/null 2>&1 || { cat "$WORK/jackd.log" >&2; fail "JACK server did not start"; }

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
    timeout -s INT -k 5 4 jalv.gtk3 -d -g "$@" "$URI" > "$log" 2>&1 || status=$?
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
