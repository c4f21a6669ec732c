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
#              first, and only its Yes ends the program;
#   modified-cancel  the same question answered No first: the program runs
#              on, its settings unwritten; a second close answered Yes
#              ends it;
#   long-save  a large show (a 512 x 512 patch) opened, then saved from the
#              settings menu under a new name typed quickly into a folder
#              the show-file dialog has not listed. The close comes while
#              the save still runs, after three presses of Escape, and is
#              handled once the save is over: the saved show must be
#              complete, and no window of the program may stay on the
#              screen while it ends.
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

# mapped_windows: the program's own top-level windows that are on the
# screen, one a line: id, name and geometry.
mapped_windows() {
  local w
  for w in $(xdotool search --maxdepth 1 --onlyvisible --pid "$pid" 2>/dev/null); do
    echo "$w \"$(xdotool getwindowname "$w" 2>/dev/null)\" $(xwininfo -id "$w" 2>/dev/null | awk '/-geometry/ {print $2}')"
  done
}
# viewable WINDOW: whether the window exists and is on the screen.
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

fail() {
  echo "FAILED ($session, $way): $*"
  [ -n "${PROGRAM_EXIT_KEEP:-}" ] && import -window root "$PROGRAM_EXIT_KEEP"
  if program_running; then
    echo "--- the program's windows on the screen"
    mapped_windows
  fi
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
# file_dialog TITLE PATH [DELAY]: PATH typed into the show-file dialog's
# name field, over what it holds, DELAY ms a key, and Return.
file_dialog() {
  timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" >/dev/null || fail "no \"$1\" dialog"
  sleep 1
  xdotool key ctrl+a
  xdotool type --delay "${3:-50}" "$2"
  xdotool key Return
}
# The timeline page's repeat switch: a change the show file keeps.
modify_show() {
  settings_row IconInterface.png
  wait_icon IconRepeatOff.png
  tap_at "$CX" "$CY"
  wait_icon IconRepeatOn.png
}
# close_program: the close, in the way under test.
close_program() {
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
}
# answer_close ICON: the question the close of a modified show asks is
# answered with ICON (IconYes.png, IconNo.png). Nothing is stored or torn
# down while it is open. Its answers' band is in question_band: a search
# there is quicker than on the whole screen.
answer_close() {
  wait_icon IconYes.png
  program_running || fail "the program ended without asking about the modified show"
  grep -q '^Zoom=7$' "$settings_file" || fail "the settings were written while the question was open"
  question_band="0 $((FY - 40)) 99999 $((FY + FH + 40))"
  [ "$1" = IconYes.png ] || wait_icon "$1" $question_band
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
modified | modified-cancel) modify_show ;;
long-save)
  python3 "$(dirname "$0")/large_show.py" large.xml 512 512 || fail "the large show could not be written"
  mkdir saves
  settings_row IconOpenFile.png
  file_dialog "Open Show" "$workdir/large.xml"
  # Opening takes long too (most of a minute in a sanitizer build). The
  # patch's last universe goes out once the whole show is open; a window
  # of the dialog's that came back then would swallow the next tap.
  "$find_tool" listen 1543 100 300000 >/dev/null || fail "the large show was not opened: its last universe never went out"
  settle
  sleep 1
  others=$(mapped_windows | grep -v "^$window ")
  [ -z "$others" ] || fail "windows are on the screen beside the main window after the show was opened: $(tr '\n' ' ' <<<"$others")"
  settings_row IconSaveFile.png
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

# The value written at exit: the timeline's zoom, which nothing here
# changes. The program does not read its settings again while it runs.
zoom_overwritten() {
  sed -i 's/^Zoom=.*/Zoom=7/' "$settings_file"
  grep -q '^Zoom=7$' "$settings_file" || fail "the settings file holds no timeline zoom: $(cat "$settings_file")"
}

# Seconds the program may take to end once closed.
ending=60
if [ "$session" = long-save ]; then
  # The save runs on the main thread: once its dialog has gone, the close
  # waits behind it with the keys pressed meanwhile. The show is written
  # to a file of its own that takes the name only when complete, so a name
  # still missing after the close was sent shows the save had not ended.
  file_dialog "Save Show" "$workdir/saves/final1.xml" 12
  for _ in $(seq 1 1200); do
    [ -z "$(visible_window '^Save Show$')" ] && break
    sleep 0.05
  done
  [ -z "$(visible_window '^Save Show$')" ] || fail "the save dialog did not close"
  [ ! -e saves/final1.xml ] || fail "the save was over before anything could be queued behind it: the show is too small"
  for _ in 1 2 3; do
    xdotool key Escape
    sleep 0.05
  done
  zoom_overwritten
  close_program
  [ ! -e saves/final1.xml ] || fail "the save was over before the close was sent: the show is too small"
  program_running || fail "the program ended while it saved"
  echo "the close was sent while the save ran"
  # A sanitizer build saves for most of a minute before the close is seen.
  ending=300
else
  # The settings menu and its pages may still be open: Escape closes them,
  # as a tap beside them would, so that the close reaches the window itself.
  for _ in 1 2; do
    xdotool key Escape
    settle
  done
  zoom_overwritten
  close_program
fi

case "$session" in
modified) answer_close IconYes.png ;;
modified-cancel)
  answer_close IconNo.png
  # The question goes, and the program runs on as before: the close is
  # forgotten, and nothing was stored.
  gone=
  for _ in $(seq 1 40); do
    find_icon IconYes.png $question_band || { gone=1; break; }
    sleep 0.5
  done
  [ -n "$gone" ] || fail "the question stayed open after its No"
  sleep 2
  program_running || fail "the program ended although its close was answered No"
  viewable "$window" || fail "the main window went away although its close was answered No"
  grep -q '^Zoom=7$' "$settings_file" || fail "the settings were written although the close was answered No"
  # The show is still modified: a second close asks again.
  close_program
  answer_close IconYes.png
  ;;
esac

# Once the main window has gone the program is ending: it ends within
# seconds (two in a sanitizer build with the large show), and no other
# window of its own may be left on the screen meanwhile (the show-file
# dialog's completion list was once, and the program then ran on with no
# window to close).
status=
left=
gone_since=
deadline=$((SECONDS + ending))
while [ "$SECONDS" -lt "$deadline" ]; do
  if ! program_running; then
    wait "$pid"
    status=$?
    break
  fi
  if ! viewable "$window"; then
    : "${gone_since:=$SECONDS}"
    now=$(mapped_windows)
    [ -n "$now" ] && left=$now
    [ $((SECONDS - gone_since)) -lt 30 ] || fail "the program ran on for 30 s after its main window had gone"
  fi
  sleep 0.25
done
[ -n "$status" ] || fail "the program did not end within $ending s"
trap - EXIT
# Every finding is told, not only the first: a crash after the settings
# were written is a different fault from one before.
problems=
grep -qE 'ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer' out.txt &&
  problems="$problems; the sanitizers reported"
[ "$status" = 0 ] || problems="$problems; the program ended with status $status"
zoom=$(grep '^Zoom=' "$settings_file")
{ [ "$zoom" != "Zoom=7" ] && [ -n "$zoom" ]; } || problems="$problems; the settings were not written at exit ($zoom)"
[ -z "$left" ] || problems="$problems; windows were left on the screen after the main window had gone: $(tr '\n' ' ' <<<"$left")"
if [ "$session" = long-save ]; then
  # The saved show is the opened one, whole, and the close was handled
  # after it: the settings were written later.
  if [ ! -e saves/final1.xml ]; then
    problems="$problems; the show was not saved"
  else
    saved=$(python3 - saves/final1.xml 2>&1 <<'PY'
import sys
import xml.etree.ElementTree as ElementTree
try:
    root = ElementTree.parse(sys.argv[1]).getroot()
except ElementTree.ParseError as error:
    sys.exit("not well-formed: %s" % error)
patch = root.find("RigOutput/Patch")
size = None if patch is None else (patch.get("Width"), patch.get("Height"))
lamps = len(root.findall("RigOutput/Patch/Universes/Universe/Lamps/Lamp"))
if root.tag != "lumaTile" or size != ("512", "512") or lamps != 512 * 512:
    sys.exit("another show: <%s>, patch %s, %d lamps" % (root.tag, size, lamps))
PY
    ) || problems="$problems; the saved show is not the whole show ($saved)"
    # File times are coarse: the two may share one.
    [ saves/final1.xml -nt "$settings_file" ] && problems="$problems; the settings were written before the save had ended"
  fi
fi
[ -z "$problems" ] || fail "${problems#; }"
echo "$session, $way: exit status 0, settings written at exit ($zoom)"
exit 0
