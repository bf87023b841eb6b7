#!/usr/bin/env bash
# The editor thread check from the thread-sanitizer build: any data race between the
# editor and the audio thread is reported by the sanitizer and fails the run.
# TSAN_PROGRAM: brazier-editor-threads built with BRAZIER_TSAN (./setup.sh test builds it).
set -euo pipefail
# The sanitizer's fixed memory layout clashes with the wider address randomisation of
# newer kernels: run without randomisation where the system allows it.
runner=()
setarch "$(uname -m)" -R true 2> /dev/null && runner=(setarch "$(uname -m)" -R)
# No X display: the check is headless, and must not join a server someone else runs.
env -u DISPLAY TSAN_OPTIONS="second_deadlock_stack=1" "${runner[@]}" "$TSAN_PROGRAM"
echo "thread sanitizer: no data races"
