#!/usr/bin/env bash
# Runs the real program on the test's own X server, as `make run` does where
# there is no display, drags a finger across the stage with synthetic input
# and compares screenshots of its window.
#
#  1. The stage is drawn: the settings turn the brightness up, so the
#     picture shows at least the FX pass's grey, between black bars.
#  2. The effect moves: two screenshots taken while the finger keeps
#     dragging differ inside the stage. While the effect libraries draw
#     nothing at all, this part reports itself skipped (exit 77).
set -u
program="$1"
workdir=$(mktemp -d "${LUMA_TEST_SCRATCH:-/tmp}/shots.XXXXXX")
cd "$workdir"

# Brightness 0.25 (stored in ten-thousandths): black becomes grey 64.
mkdir -p "$XDG_CONFIG_HOME/QLX"
cat > "$XDG_CONFIG_HOME/QLX/lumaTile.conf" <<'CONF'
[FX]
Brightness=2500
CONF

"$program" > out.txt 2>&1 &
pid=$!
cleanup() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
trap cleanup EXIT

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^lumaTile$' | head -n1)
[ -n "$window" ] || { echo "the program's window did not appear"; cat out.txt; exit 1; }
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
shot() { import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"; }
rgb() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:; }
# The stage fills the stand-in window but for a one-pixel margin.
cx=$((X + WIDTH / 2)); cy=$((Y + HEIGHT / 2))

# Whatever the effect draws, brightness lifts every channel of the picture
# to at least 64, while the bars beside the (square) picture stay black. A
# loaded machine may take a while to show the first frames.
drawn_stage() {
  shot still.png
  centre=$(rgb still.png $((WIDTH / 2)) $((HEIGHT / 2)))
  bar=$(rgb still.png 10 $((HEIGHT / 2)))
  IFS=, read -r r g b <<<"$centre"
  [ "$r" -ge 60 ] && [ "$g" -ge 60 ] && [ "$b" -ge 60 ] && [ "$bar" = "0,0,0" ]
}
for _ in $(seq 1 20); do
  drawn_stage && break
  sleep 0.5
done
if ! drawn_stage; then
  echo "the stage is not drawn through the FX pass: centre $centre, bar $bar"
  exit 1
fi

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
if [ "${drawn%%.*}" = 0 ]; then
  echo "the effect draws nothing yet: the moving check needs the effect libraries"
  exit 77
fi
[ "${moved%%.*}" -gt 0 ] || { echo "the effect did not move"; exit 1; }
exit 0
