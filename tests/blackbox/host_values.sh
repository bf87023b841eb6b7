#!/usr/bin/env bash
# Hosts learn the plug-in's true values from its control output: every value in
# the first run after instantiation and after each state restore, and the answer
# to a patch:Get (for all parameters or one) in the run that carries it, with no
# other reports in between. Read through our host's "report RUN NAME VALUE" lines.
source "$(dirname "$0")/lib.sh"

# The reports of one run as "name=value ..." in the order written.
reports_in_run() { awk -v r="$2" '$1 == "report" && $2 == r { printf "%s%s=%s", sep, $3, $4; sep = " " }' "$1"; }
# Every run that reported anything, in order.
runs_reporting() { awk '$1 == "report" { print $2 }' "$1" | uniq | tr '\n' ' ' | sed 's/ $//'; }

expect_run() {
    local file="$1" run="$2" expected="$3" what="$4"
    local got; got="$(reports_in_run "$file" "$run")"
    [ "$got" = "$expected" ] || { cat "$file" >&2; fail "$what: run $run reported '$got', expected '$expected'"; }
}
expect_runs() {
    local got; got="$(runs_reporting "$1")"
    [ "$got" = "$2" ] || { cat "$1" >&2; fail "$3: runs reporting '$got', expected '$2'"; }
}

# 512-frame blocks: frame 2000 is in run 3, frame 4000 in run 7, frame 6000 in run 11.
# A fresh instance reports its defaults once, in its first run.
host --seconds 0.25 --print-reports > "$WORK/fresh.txt"
expect_run "$WORK/fresh.txt" 0 "drive=0 blend=100 page=0" "fresh instance"
expect_runs "$WORK/fresh.txt" "0" "fresh instance"

# patch:Get for all and for one parameter, answered in the run that carries it
# with the values after that run's own changes.
host --seconds 0.25 --set drive=37.5 --set page=1 --at 4000:blend=25 \
     --get-at 2000 --get-at 4000 --get-at 6000:blend --get-at 6100:page --print-reports > "$WORK/get.txt"
expect_run "$WORK/get.txt" 0 "drive=37.5 blend=100 page=1" "first run with values sent"
expect_run "$WORK/get.txt" 3 "drive=37.5 blend=100 page=1" "get all"
expect_run "$WORK/get.txt" 7 "drive=37.5 blend=25 page=1" "get all after a change in the same run"
expect_run "$WORK/get.txt" 11 "blend=25 page=1" "get one, twice"
expect_runs "$WORK/get.txt" "0 3 7 11" "gets"

# A patch:Get in a block full of other events is still answered in full.
crowd=()
for i in $(seq 1 100); do crowd+=(--at "2000:drive=$(( i % 101 ))"); done
host --seconds 0.1 "${crowd[@]}" --get-at 2047 --print-reports > "$WORK/crowd.txt" 2> "$WORK/crowd.err"
grep -q "did not fit" "$WORK/crowd.err" && fail "the crowded block overflowed the host's input buffer"
expect_run "$WORK/crowd.txt" 3 "drive=100 blend=100 page=0" "get among 100 other events"

# A saved state restored between runs: the next run reports what it brought in.
host --seconds 0.1 --set drive=70 --set blend=80 --set page=2 --save-state "$WORK/saved" > /dev/null
host --seconds 0.25 --load-state "$WORK/saved" --restore-at 4000 --print-reports > "$WORK/restore.txt"
expect_run "$WORK/restore.txt" 0 "drive=0 blend=100 page=0" "before the restore"
expect_run "$WORK/restore.txt" 7 "drive=70 blend=80 page=2" "after the restore"
expect_runs "$WORK/restore.txt" "0 7" "restore"
# A restored value that equals the current one is reported too.
host --seconds 0.1 --set drive=70 --set page=2 --save-state "$WORK/saved-blend-default" > /dev/null
host --seconds 0.25 --load-state "$WORK/saved-blend-default" --restore-at 4000 --print-reports > "$WORK/restore-same.txt"
expect_run "$WORK/restore-same.txt" 7 "drive=70 blend=100 page=2" "after a restore keeping Blend"

# Restored before the first run (a session being reopened): the first run reports it.
host --seconds 0.1 --load-state "$WORK/saved" --print-reports > "$WORK/reopen.txt"
expect_run "$WORK/reopen.txt" 0 "drive=70 blend=80 page=2" "reopened session"
expect_runs "$WORK/reopen.txt" "0" "reopened session"

# An unusable state restores nothing; the host is still told the values that stand.
printf '%s' '-1.' > "$WORK/bad.txt"
host --seconds 0.25 --set drive=12 --state-string-file "$WORK/bad.txt" --restore-at 4000 --print-reports \
    > "$WORK/bad-restore.txt"
expect_run "$WORK/bad-restore.txt" 7 "drive=12 blend=100 page=0" "after an unusable state"
echo "host values ok"
