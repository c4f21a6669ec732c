#!/usr/bin/env bash
# The session functions of program_session.sh against a real program that
# cannot reach its X server, as when the test's display went away before
# the program started: the program ends at once, and so must every wait for
# it, with a report that says why: the program's exit status, its output
# and the X server's log.
#
# Each case runs a script's usual steps in a shell of its own with a
# display nobody serves. The waits in program_session.sh allow minutes for
# a slow start; a case still running a minute after the program ended has
# waited for a program that was gone.
#
#   program_session_ended.sh PROGRAM      (through run_test.sh --gl --netns)
set -u
program=$(readlink -f "$1")
session="$(cd "$(dirname "$0")" && pwd)/program_session.sh"
: "${LUMA_TEST_SCRATCH:?run through tests/run_test.sh --gl --netns}"
here="$LUMA_TEST_SCRATCH/session-ended"
mkdir -p "$here"

# A display number with no socket: the program's connection fails at once.
n=${DISPLAY#:}
n=${n%%.*}
bad=$((n + 1))
while [ -e "/tmp/.X11-unix/X$bad" ]; do bad=$((bad + 1)); done
bad=":$bad"

# The program on its own with that display: the status the reports must give.
(cd "$here" && DISPLAY=$bad "$program" > direct.txt 2>&1) 2>/dev/null
expected=$?
said="could not connect to display $bad"
if [ "$expected" = 0 ] || ! grep -qF "$said" "$here/direct.txt"; then
  echo "the program did not fail as expected without a display (exit status $expected):"
  cat "$here/direct.txt"
  exit 1
fi

# name | steps after the program's settings are written
cases=(
  "program_open|program_open \"\$program\"; echo 'the session went on'"
  "program_grown|program_start \"\$program\"; program_grown 1 || program_fail 'the window did not grow to the screen'"
  "program_window, caller's own failure|program_start \"\$program\"; window=\$(program_window 180); [ -n \"\$window\" ] || { echo 'no window'; exit 1; }"
)

failures=0
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  steps=${entry#*|}
  # The X server's log as the runner keeps it, with a line to look for.
  scratch=$(mktemp -d "$here/case.XXXXXX")
  { cat "$LUMA_TEST_SCRATCH/xvfb.log" 2>/dev/null; echo "the test's X server log, line for $name"; } > "$scratch/xvfb.log"
  started=$SECONDS
  report=$(DISPLAY=$bad LUMA_TEST_SCRATCH=$scratch timeout 60 bash -c "
    set -u
    program=\$1
    . \"\$2\"
    program_workdir case
    printf '[Debug]\nQuickStart=1\n' | program_settings
    $steps" case "$program" "$session" 2>&1)
  status=$?
  problems=
  [ "$status" = 124 ] && problems="$problems; still waiting a minute after the program had ended"
  [ "$status" = 0 ] && problems="$problems; the session did not fail"
  grep -qF "exit status $expected" <<<"$report" || problems="$problems; no exit status $expected"
  grep -qF "$said" <<<"$report" || problems="$problems; not the program's output"
  grep -qF "the test's X server log, line for $name" <<<"$report" || problems="$problems; not the X server's log"
  if [ -n "$problems" ]; then
    failures=$((failures + 1))
    echo "FAILED ($name)${problems}. The session's report (status $status):"
    echo "$report"
  else
    echo "$name: failed after $((SECONDS - started)) s with exit status $expected, the output and the X log"
  fi
done
exit $((failures > 0))
