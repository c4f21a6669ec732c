# Sourced by the scripts that run the real program on the test's own X
# server: a scratch folder to work in, the program's settings, the program
# started with its output kept in out.txt (and ended when the script ends),
# and its main window.
#   . "$(dirname "$0")/../program_session.sh"
#
# Every wait for the program ends as soon as the program has: a program
# that could not reach the X server is gone within a second, and a wait of
# minutes for its window only hides why.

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
  program_output="$PWD/out.txt"
  "$1" > "$program_output" 2>&1 &
  pid=$!
  program_told=
  trap program_stop EXIT
}

# program_stop: ends the program when the script ends. A script that fails
# after the program has ended by itself tells how it ended (its own report
# may not know: a wait in a command substitution cannot see the status).
program_stop() {
  local script_status=$?
  if kill "$pid" 2>/dev/null; then
    wait "$pid" 2>/dev/null
  elif [ "$script_status" != 0 ] && [ -z "$program_told" ]; then
    program_tell "the program had ended before the script failed"
  fi
}

# program_running: whether the program still runs. The shell collects an
# ended program at once, in a subshell too, so its pid is then gone.
program_running() { kill -0 "$pid" 2>/dev/null; }

# program_tell WHAT: WHAT, how the program ended (when it has), its output
# and the X server's log.
program_tell() {
  local status
  program_told=1
  if program_running; then
    echo "$1; the program is still running"
  else
    wait "$pid" 2>/dev/null
    status=$?
    if [ "$status" -gt 128 ]; then
      echo "$1; the program ended with exit status $status (signal $((status - 128)), SIG$(kill -l $((status - 128))))"
    else
      echo "$1; the program ended with exit status $status"
    fi
  fi
  echo "--- the program's output ($program_output)"
  cat "$program_output"
  local xlog="${LUMA_TEST_SCRATCH:-}/xvfb.log"
  echo "--- the X server's log ($xlog)"
  if [ -s "$xlog" ]; then cat "$xlog"; elif [ -e "$xlog" ]; then echo "(empty)"; else echo "(none)"; fi
  echo "---"
}

# program_fail WHAT: the script ends with WHAT and program_tell's report.
program_fail() {
  program_tell "$1"
  exit 1
}

# program_window SECONDS: prints the id of the program's main window once it
# is visible, nothing when it has not appeared within SECONDS or the program
# has ended. A search that meets a window going away while it reads it fails
# at once: it is asked again until the time is up.
program_window() {
  local deadline=$((SECONDS + $1)) id=
  while [ -z "$id" ] && [ "$SECONDS" -lt "$deadline" ] && program_running; do
    id=$(xdotool search --onlyvisible --name '^lumaTile$' 2>/dev/null | head -n1)
    [ -n "$id" ] || sleep 0.2
  done
  echo "$id"
}

# program_grown WINDOW: waits up to three minutes until the window covers
# the screen, as it does once the intro has ended (it is shown earlier,
# centred and smaller); its geometry is then in X, Y, WIDTH and HEIGHT. The
# X server may report the new size before the new place, so both are
# waited for. Fails when the window never gets there or the program ends.
program_grown() {
  local screen deadline=$((SECONDS + 180))
  screen=$(xdotool getdisplaygeometry)
  while [ "$SECONDS" -lt "$deadline" ] && program_running; do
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
# elsewhere on it. Fails at once when the program has ended (a tap may end
# it on purpose: the caller decides).
settle() {
  local last= now
  for _ in $(seq 1 40); do
    program_running || return 1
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
# visible ($window) and covers the screen; the script ends with program_tell's
# report when either never happens.
program_open() {
  program_start "$1"
  window=$(program_window 180)
  [ -n "$window" ] || program_fail "the program's window did not appear"
  program_grown "$window" || program_fail "the window did not grow to the screen"
}
