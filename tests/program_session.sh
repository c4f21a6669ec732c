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
