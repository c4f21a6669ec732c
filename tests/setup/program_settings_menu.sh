#!/usr/bin/env bash
# The settings menu in the real program, on the test's own X server and
# network namespace, driven with synthetic input:
#  1. the settings button opens the menu, "Special FX Settings" opens the FX
#     page, a press on the brightness bar turns the black stage grey and the
#     row's restore button turns it black again;
#  2. "External Control Settings": the OSC port typed on the keypad and
#     applied takes effect at once - oscsend's brightness reaches the stage;
#  3. "Save the show" closes the menu and the main window asks for a file.
# Positions follow the window's layout at the full 1920 x 1080 screen (window
# bar 24 px, settings box at (2, 210) 160 x 60) and the menu and page sizes of
# the generated images.
set -u
program="$1"
. "$(dirname "$0")/../program_session.sh"
program_workdir settings
command -v oscsend >/dev/null || { echo "oscsend (Debian's liblo-tools) is missing"; exit 1; }

program_settings <<'CONF'
[Debug]
QuickStart=1
CONF

program_open "$program"

red() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)]" info:; }
tap() {
  xdotool mousemove "$((X + $1))" "$((Y + $2))"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  settle
}
# A point inside the stage, away from every popup.
stage_x=1000; stage_y=700
# Waits (seconds, not timed) until the stage's red channel at the point is
# in [low, high].
stage_between() {
  for _ in $(seq 1 40); do
    shot stage.png
    value=$(red stage.png $stage_x $stage_y)
    [ "$value" -ge "$1" ] && [ "$value" -le "$2" ] && return 0
    sleep 0.25
  done
  echo "stage shows $value, wanted $1..$2"
  return 1
}

stage_between 0 5 || { echo "the stage is not black at the start"; exit 1; }

# 1. FX page: brightness bar at three quarters = brightness 0.5, grey 128.
tap 82 240           # settings button
tap 223 108          # "Special FX Settings"
shot fx-page.png
tap 565 156          # brightness bar
stage_between 120 136 || { echo "the FX page's brightness did not reach the stage"; exit 1; }
tap 308 156          # brightness restore
stage_between 0 5 || { echo "restoring the brightness did not reach the stage"; exit 1; }
xdotool key Escape   # closes the page; the menu stays
settle

# 2. External control page: OSC port 9000 on the keypad, applied.
tap 223 307          # "External Control Settings"
tap 390 279          # OSC port field: the keypad opens below it
tap 454 360          # 9
tap 390 552          # 0
tap 390 552          # 0
tap 390 552          # 0
tap 620 270          # beside the keypad: it closes and the field takes 9000
tap 490 279          # OSC apply
shot input-page.png
oscsend 127.0.0.1 9000 /fx/brightness f 0.75
stage_between 120 136 || { echo "OSC on the applied port did not reach the stage"; exit 1; }
xdotool key Escape
settle

# 3. Save: the menu closes, the file dialog opens.
tap 223 506          # "Save the show"
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Save Show$' 2>/dev/null | head -n1)
shot save.png
[ -n "$dialog" ] || { echo "no file dialog after Save"; exit 1; }
echo "settings menu: FX page, external control page and save reach the program"
exit 0
