#!/bin/sh
# Stands beside the update suite as "Zorv-IV": when the update dialog starts
# the program again, it notes how it was started and ends.
[ -n "$ZORV_TEST_RESTART_NOTE" ] && printf '%s\n' "$0" "$@" > "$ZORV_TEST_RESTART_NOTE"
exit 0
