#!/usr/bin/env bash
# The in-process free tests (InstanceFreeTest.cpp), on an X server of their own for
# the cases with a face open.
source "$(dirname "$0")/../blackbox/lib.sh"

start_display 1024x768
"$INSTANCE_FREE_TESTS"
