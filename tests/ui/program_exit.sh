#!/usr/bin/env bash
# Ending the real program, on the test's own X server and network namespace,
# after one of the operator's sessions, in both ways an operator closes it:
#   wm    the window manager's close (Alt+F4, a title bar's close button):
#         WM_DELETE_WINDOW sent to the main window;
#   quit  the window bar's quit button.
# Sessions:
#   idle       nothing done;
#   video      the video output switched on from the settings menu;
#   video-off  switched on and off again;
#   patch      the patch editor opened and used (cells selected, the view
#              zoomed), left open and unchanged;
#   modified   the show changed (the timeline's repeat): the close asks
#              first, and only its Yes ends the program.
# Each one must end with exit status 0 and no sanitizer report, and the
# settings must have been written at exit: a value the program stores at
# exit is overwritten in its settings file beforehand and must come back.
# The test's settings folder is its own (tests/run_test.sh).
#   program_exit.sh PROGRAM FIND-TOOL CLOSE-TOOL SESSION WAY
set -u
program="$1"
find_tool="$2"
close_tool="$3"
session="$4"
way="$5"
images="$(dirname "$program")/assets/images"
. "$(dirname "$0")/../program_session.sh"
program_workdir "exit-$session-$way"

settings_file="$XDG_CONFIG_HOME/QLX/lumaTile.conf"
program_settings <<'CONF'
[Debug]
QuickStart=1
CONF

fail() {
  echo "FAILED ($session, $way): $*"
  [ -n "${PROGRAM_EXIT_KEEP:-}" ] && import -window root "$PROGRAM_EXIT_KEEP"
  echo "--- program output"
  tail -n 60 out.txt
  exit 1
}

program_open "$program"
# The stage has drawn its first frames before anything is done.
sleep 1
settle

# find_icon IMAGE [left top right bottom]: the icon on the screen; its centre
# in CX, CY (screen pixels).
find_icon() {
  import -window root find.png
  icon_in find.png "$find_tool" "$images/$1" "${@:2}"
}
wait_icon() {
  for _ in $(seq 1 40); do
    find_icon "$@" && return 0
    sleep 0.5
  done
  fail "$1 is not on the screen"
}
tap_at() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  settle
}
# visible_window NAME-PATTERN: the id of a visible window of that name.
visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
# wait_video SHOWN: waits until the video output window is shown (1) or
# gone (0).
wait_video() {
  for _ in $(seq 1 60); do
    if [ -n "$(visible_window '^Video Output')" ]; then [ "$1" = 1 ] && return 0
    else [ "$1" = 0 ] && return 0; fi
    sleep 0.25
  done
  return 1
}
# The settings menu's row of ICON: the settings box's button opens the menu.
settings_row() {
  wait_icon IconSettings.png
  tap_at "$CX" "$CY"
  wait_icon "$1"
  tap_at "$CX" "$CY"
}
video_switch() {
  wait_icon "$1"
  tap_at "$CX" "$CY"
}

case "$session" in
idle) ;;
video | video-off)
  settings_row IconVideoOutput.png
  video_switch IconSwitchOff.png
  wait_video 1 || fail "the video output window did not open"
  if [ "$session" = video-off ]; then
    # The output window opened over the main window's corner: the main
    # window is raised again and the page opened anew.
    xdotool windowraise "$window"
    settle
    settings_row IconVideoOutput.png
    video_switch IconSwitchOn.png
    wait_video 0 || fail "the video output window did not close"
  fi
  ;;
modified)
  # The timeline page's repeat switch: a change the show file keeps.
  settings_row IconInterface.png
  wait_icon IconRepeatOff.png
  tap_at "$CX" "$CY"
  wait_icon IconRepeatOn.png
  ;;
patch)
  settings_row IconLampDimmer.png
  wait_icon IconClose.png
  # The grid fills the editor between its two bars: a drag across its middle
  # selects cells, the wheel zooms, the cursor's cell info is drawn.
  gx=$((X + WIDTH / 2)); gy=$((Y + HEIGHT * 2 / 3))
  xdotool mousemove $((gx - 150)) $((gy - 60)) mousedown 1
  for i in 1 2 3 4 5 6; do
    xdotool mousemove $((gx - 150 + 50 * i)) $((gy - 60 + 20 * i))
    sleep 0.1
  done
  xdotool mouseup 1
  sleep 0.3
  xdotool click 4 click 4 click 5
  settle
  ;;
*) fail "no session \"$session\"" ;;
esac

# The settings menu and its pages may still be open: Escape closes them,
# as a tap beside them would, so that the close reaches the window itself.
for _ in 1 2; do
  xdotool key Escape
  settle
done

# The value written at exit: the timeline's zoom, which nothing above
# changes. The program does not read its settings again while it runs.
sed -i 's/^Zoom=.*/Zoom=7/' "$settings_file"
grep -q '^Zoom=7$' "$settings_file" || fail "the settings file holds no timeline zoom: $(cat "$settings_file")"

case "$way" in
wm)
  "$close_tool" "$window" || fail "WM_DELETE_WINDOW could not be sent"
  ;;
quit)
  # The window bar's right end: the quit button, 2 px in from the corner.
  read -r qw qh <<<"$(identify -format '%w %h' "$images/QuitOff.png")"
  tap_at $((X + WIDTH - 2 - qw / 2)) $((Y + 2 + qh / 2))
  ;;
*) fail "no way \"$way\"" ;;
esac

if [ "$session" = modified ]; then
  # The question comes first: nothing is stored or torn down while it is
  # open; its Yes ends the program.
  wait_icon IconYes.png
  kill -0 "$pid" 2>/dev/null || fail "the program ended without asking about the modified show"
  grep -q '^Zoom=7$' "$settings_file" || fail "the settings were written while the question was open"
  tap_at "$CX" "$CY"
fi

status=
for _ in $(seq 1 240); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    status=$?
    break
  fi
  sleep 0.25
done
[ -n "$status" ] || fail "the program did not end within a minute"
trap - EXIT
# Every finding is told, not only the first: a crash after the settings
# were written is a different fault from one before.
problems=
grep -qE 'ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer' out.txt &&
  problems="$problems; the sanitizers reported"
[ "$status" = 0 ] || problems="$problems; the program ended with status $status"
zoom=$(grep '^Zoom=' "$settings_file")
{ [ "$zoom" != "Zoom=7" ] && [ -n "$zoom" ]; } || problems="$problems; the settings were not written at exit ($zoom)"
[ -z "$problems" ] || fail "${problems#; }"
echo "$session, $way: exit status 0, settings written at exit ($zoom)"
exit 0
