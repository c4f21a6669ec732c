#!/usr/bin/env bash
# Runs the real program on the test's own X server, as `make run` does where
# there is no display, picks the first effect in the effect column, drags a
# finger across the stage with synthetic input and compares screenshots of
# its window.
#
#  1. The stage is drawn: the settings turn the brightness up, so the
#     picture shows at least the FX pass's grey, between black bars.
#  2. The effect draws and moves: the dragged stage differs from the plain
#     grey, and two screenshots taken while the finger keeps dragging differ
#     inside the stage. An effect that draws nothing fails the test.
set -u
program="$1"
. "$(dirname "$0")/../program_session.sh"
program_workdir shots

# Brightness 0.25 (stored in ten-thousandths): black becomes grey 64. The
# quick start runs the intro to its end at once; the X server may still see
# the window at another size first, so the screenshots wait for it to cover
# the screen.
program_settings <<'CONF'
[FX]
Brightness=2500
[Debug]
QuickStart=1
CONF

program_open "$program"
rgb() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:; }
# The window's layout: a 40 px window bar, the 244 px timeline, the 160 px
# left column, the 80 px clip and effect columns; the stage panel takes the
# rest and shows the square picture in the middle, bars beside it.
stage_x=244; stage_y=287; stage_w=$((WIDTH - 327)); stage_h=$((HEIGHT - 289))
sx=$((stage_x + stage_w / 2)); sy=$((stage_y + stage_h / 2))
cx=$((X + sx)); cy=$((Y + sy))

# Whatever the effect draws, brightness lifts every channel of the picture
# to at least 64, while the bars beside the (square) picture stay black. A
# loaded machine may take a while to show the first frames.
drawn_stage() {
  shot still.png
  centre=$(rgb still.png "$sx" "$sy")
  bar=$(rgb still.png $((stage_x + 10)) "$sy")
  IFS=, read -r r g b <<<"$centre"
  [ "$r" -ge 60 ] && [ "$g" -ge 60 ] && [ "$b" -ge 60 ] && [ "$bar" = "0,0,0" ]
}
for _ in $(seq 1 240); do
  drawn_stage && break
  sleep 0.5
done
if ! drawn_stage; then
  echo "the stage is not drawn through the FX pass: centre $centre, bar $bar"
  exit 1
fi

# The first effect of the effect column (80 px wide at the right edge, its
# first 60 px icon at the top) is tapped.
xdotool mousemove $((X + WIDTH - 42)) $((Y + stage_y + 40)) click 1
sleep 0.5

# A finger pressed at the centre and kept moving in a circle.
xdotool mousemove "$cx" "$cy" mousedown 1
step=0
drag() {
  for _ in $(seq 1 "$1"); do
    step=$((step + 1))
    dx=$(( (step % 8 < 4 ? step % 4 : 4 - step % 4) * 40 - 80 ))
    dy=$(( ((step + 2) % 8 < 4 ? (step + 2) % 4 : 4 - (step + 2) % 4) * 40 - 80 ))
    xdotool mousemove "$((cx + dx))" "$((cy + dy))"
    sleep 0.05
  done
}
drag 20
shot first.png
drag 10
shot second.png
xdotool mouseup 1

# How much of the stage differs from the plain grey, and between the shots.
drawn=$(compare -metric AE -fuzz 3% still.png first.png null: 2>&1 | cut -d' ' -f1)
moved=$(compare -metric AE -fuzz 3% first.png second.png null: 2>&1 | cut -d' ' -f1)
echo "pixels drawn by the effect: $drawn, changed between the shots: $moved"
[ "${drawn%%.*}" -gt 0 ] || { echo "the effect drew nothing on the stage"; exit 1; }
[ "${moved%%.*}" -gt 0 ] || { echo "the effect did not move"; exit 1; }
exit 0
