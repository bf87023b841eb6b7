#!/usr/bin/env bash
# The in-process free tests (tests/lifecycle/InstanceFreeTest.cpp) built for
# Windows, under wine on a display of their own (the framework's hidden message
# window, through which its messages reach the host's loop, is a window): the
# test's thread is the host's GUI thread, whose Windows message loop runs the
# framework's messages.
source "$(dirname "$0")/lib.sh"
use_ui_display

status=0
"$WINE" "$INSTANCE_FREE_TESTS" 2>> "$WORK/wine.log" || status=$?
[ "$status" -eq 0 ] || fail "the instance-free tests failed under wine (status $status)"
