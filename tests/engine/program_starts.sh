#!/usr/bin/env bash
# Starts the real program from an unrelated working folder and checks that it
# finds its plug-ins beside itself and loads every one of them.
set -u
program="$1"
expected_plugins="$2"
workdir=$(mktemp -d "${LUMA_TEST_SCRATCH:-/tmp}/cwd.XXXXXX")
cd "$workdir"
# The program runs until its window is closed; a few seconds are enough for
# start-up, after which it is stopped.
timeout -s TERM 8 "$program" > out.txt 2>&1
loaded=$(grep -c '^Loading plugin "' out.txt)
status=0
if [ "$loaded" != "$expected_plugins" ]; then
  echo "expected $expected_plugins plug-ins to load, saw $loaded"; status=1
fi
if grep -q 'Failed to load plugin' out.txt; then
  echo "a plug-in failed to load"; status=1
fi
grep -q "\"$(dirname "$program")/assets/plugins/" out.txt || { echo "plug-ins were not taken from beside the program"; status=1; }
[ "$status" = 0 ] || cat out.txt
exit $status
