#!/usr/bin/env bash
# A real host: jalv runs the plug-in for a few seconds on a JACK server with the
# dummy driver (no sound card, no real-time privileges), parameters set.
source "$(dirname "$0")/lib.sh"

server="brazier-test-$$"
export JACK_DEFAULT_SERVER="$server" JACK_NO_AUDIO_RESERVATION=1
jackd -n "$server" --no-realtime -d dummy -r 48000 -p 512 > "$WORK/jackd.log" 2>&1 &
jack_pid=$!
stop_jack() { kill "$jack_pid" 2>/dev/null; wait "$jack_pid" 2>/dev/null || true; cleanup_work; }
trap stop_jack EXIT

for _ in $(seq 1 50); do
    jack_lsp > /dev/null 2>&1 && break
    sleep 0.1
done
jack_lsp > /dev/null 2>&1 || { cat "$WORK/jackd.log" >&2; fail "JACK server did not start"; }

# Console jalv runs until its standard input ends.
status=0
sleep 4 | timeout 60 jalv -p -s -c drive=60 -c blend=80 -c page=2 "$URI" > "$WORK/jalv.log" 2>&1 || status=$?
cat "$WORK/jalv.log"
[ "$status" -eq 0 ] || fail "jalv exited with $status"
grep -qi "error\|unknown control\|failed" "$WORK/jalv.log" && fail "jalv reported a problem"
grep -q "^drive = 60" "$WORK/jalv.log" || fail "jalv did not see drive set"
grep -q "^page = 2" "$WORK/jalv.log" || fail "jalv did not see page set"
jack_lsp | grep -q "^Brazier:" && fail "jalv's client is still registered"
echo "jalv smoke ok"
