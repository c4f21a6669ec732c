#!/usr/bin/env bash
# Starts the real program from an unrelated working folder and checks that it
# finds its plug-ins beside itself and loads every one of them, that its
# window comes up, and that the quit button of an unmodified show ends the
# program normally with the settings written.
#
# Nothing here is timed: every wait is for the event itself, with bounds of
# minutes, because a sanitizer build on a loaded machine starts slowly.
set -u
program="$1"
expected_plugins="$2"
. "$(dirname "$0")/../program_session.sh"
program_workdir cwd

# QuickStart: the plug-ins are loaded and the window is full size before the
# event loop runs.
settings="$XDG_CONFIG_HOME/QLX/lumaTile.conf"
printf '[Debug]\nQuickStart=1\n' | program_settings

program_open "$program"

status=0
loaded=$(grep -c '^Loading plugin "' out.txt)
if [ "$loaded" != "$expected_plugins" ]; then
  echo "expected $expected_plugins plug-ins to load, saw $loaded"; status=1
fi
if grep -q 'Failed to load plugin' out.txt; then
  echo "a plug-in failed to load"; status=1
fi
grep -q "\"$(dirname "$program")/assets/plugins/" out.txt || { echo "plug-ins were not taken from beside the program"; status=1; }

# Start-up has written every key; what is there after quitting was written
# on the way out.
rm -f "$settings"

# The quit button is the last one in the window bar (2 px from the window's
# edges, 48 x 40 px). An unmodified show closes without a question.
# The window may still be finishing its start when it first covers the
# screen, so the click is repeated until the program has ended.
for _ in $(seq 1 90); do
  kill -0 "$pid" 2>/dev/null || break
  xdotool mousemove $((X + WIDTH - 2 - 16)) $((Y + 2 + 12)) click 1
  for _ in $(seq 1 20); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the quit button did not end the program"; status=1
else
  wait "$pid"; code=$?
  [ "$code" = 0 ] || { echo "the program exited with $code"; status=1; }
  grep -qs '^\[Engine\]' "$settings" || { echo "the settings were not written at exit"; cat "$settings"; status=1; }
fi
[ "$status" = 0 ] || cat out.txt
exit $status
