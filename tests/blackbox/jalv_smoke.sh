#!/usr/bin/env bash
# A real host: jalv runs the plug-in for a few seconds on a JACK server with the
# dummy driver (no sound card, no real-time privileges), parameters set.
source "$(dirname "$0")/lib.sh"

start_jack

# Console jalv runs until its standard input ends.
status=0
sleep 4 | timeout 60 "${foreign_host[@]}" jalv -p -s -c drive=60 -c blend=80 -c page=2 "$URI" > "$WORK/jalv.log" 2>&1 || status=$?
cat "$WORK/jalv.log"
[ "$status" -eq 0 ] || fail "jalv exited with $status"
grep -qi "error\|unknown control\|failed" "$WORK/jalv.log" && fail "jalv reported a problem"
grep -q "^drive = 60" "$WORK/jalv.log" || fail "jalv did not see drive set"
grep -q "^page = 2" "$WORK/jalv.log" || fail "jalv did not see page set"
jack_lsp | grep -q "^Brazier:" && fail "jalv's client is still registered"
echo "jalv smoke ok"
