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
# is visible, nothing when it has not appeared within SECONDS.
program_window() {
  timeout "$1" xdotool search --sync --onlyvisible --name '^lumaTile$' | head -n1
}

# program_grown WINDOW MIN_WIDTH: waits up to three minutes until the window
# is at least MIN_WIDTH wide (it covers the screen once the intro has ended);
# its geometry is then in X, Y, WIDTH and HEIGHT. Fails when it never grows.
program_grown() {
  WIDTH=0
  for _ in $(seq 1 1800); do
    eval "$(xdotool getwindowgeometry --shell "$1")"
    [ "$WIDTH" -ge "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

# shot FILE: a screenshot of the window found by program_grown.
shot() { import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"; }

# program_open PROGRAM MIN_WIDTH: starts the program and waits until its
# window is visible ($window) and has grown to at least MIN_WIDTH; the
# script ends with the program's output when either never happens.
program_open() {
  program_start "$1"
  window=$(program_window 180)
  [ -n "$window" ] || { echo "the program's window did not appear"; cat out.txt; exit 1; }
  program_grown "$window" "$2" || { echo "the window did not grow to the screen"; cat out.txt; exit 1; }
}
