# Sourced by the scripts that run the real program on the test's own X
# server: a scratch folder to work in, the program's settings, the program
# started with its output kept in out.txt (and ended when the script ends),
# and its main window.
#   . "$(dirname "$0")/../program_session.sh"

# program_workdir NAME: a fresh folder under the runner's scratch folder,
# made the current one; its path is in $workdir.
program_workdir() {
  workdir=$(mktemp -d "${LUMA_TEST_SCRATCH:-/tmp}/$1.XXXXXX")
  cd "$workdir" || exit 1
}

# program_settings: the program's settings file, read from standard input.
program_settings() {
  mkdir -p "$XDG_CONFIG_HOME/QLX"
  cat > "$XDG_CONFIG_HOME/QLX/lumaTile.conf"
}

# program_start PROGRAM: the program in the background, its pid in $pid.
program_start() {
  "$1" > out.txt 2>&1 &
  pid=$!
  trap program_stop EXIT
}
program_stop() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }

# program_window SECONDS: prints the id of the program's main window once it
# is visible, nothing when it has not appeared within SECONDS. A search that
# meets a window going away while it reads it fails at once: it is asked
# again until the time is up.
program_window() {
  local deadline=$((SECONDS + $1)) id=
  while [ -z "$id" ] && [ "$SECONDS" -lt "$deadline" ]; do
    id=$(xdotool search --onlyvisible --name '^lumaTile$' 2>/dev/null | head -n1)
    [ -n "$id" ] || sleep 0.2
  done
  echo "$id"
}

# program_grown WINDOW: waits up to three minutes until the window covers
# the screen, as it does once the intro has ended (it is shown earlier,
# centred and smaller); its geometry is then in X, Y, WIDTH and HEIGHT. The
# X server may report the new size before the new place, so both are
# waited for. Fails when the window never gets there.
program_grown() {
  local screen deadline=$((SECONDS + 180))
  screen=$(xdotool getdisplaygeometry)
  while [ "$SECONDS" -lt "$deadline" ]; do
    X=-1 Y=-1 WIDTH=0 HEIGHT=0
    eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
    [ "$X $Y $WIDTH $HEIGHT" = "0 0 $screen" ] && return 0
    sleep 0.1
  done
  return 1
}

# shot FILE: a screenshot of the window found by program_grown.
shot() { import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"; }

# settle: waits, at most ten seconds, until two screenshots of the window a
# quarter of a second apart are the same. Popups slide and fade in, and a
# loaded machine draws them slowly: a tap made while one still moves lands
# elsewhere on it.
settle() {
  local last= now
  for _ in $(seq 1 40); do
    now=$(import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage rgb:- | md5sum)
    [ "$now" = "$last" ] && return 0
    last=$now
    sleep 0.25
  done
}

# icon_in SCREENSHOT TOOL ICON [left top right bottom]: where the patch
# editor's helper TOOL finds the image ICON on SCREENSHOT (inside the
# rectangle): FX FY FW FH, and its centre in CX CY. Fails when it is not
# there.
icon_in() {
  local r
  r=$("$2" find "$1" "$3" "${@:4}") || return 1
  read -r FX FY FW FH <<<"$r"
  CX=$((FX + FW / 2))
  CY=$((FY + FH / 2))
}

# program_open PROGRAM: starts the program and waits until its window is
# visible ($window) and covers the screen; the script ends with the
# program's output when either never happens.
program_open() {
  program_start "$1"
  window=$(program_window 180)
  [ -n "$window" ] || { echo "the program's window did not appear"; cat out.txt; exit 1; }
  program_grown "$window" || { echo "the window did not grow to the screen"; cat out.txt; exit 1; }
}
