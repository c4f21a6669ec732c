#!/usr/bin/env bash
# Runs one test with the isolation every test of this project gets:
#   - a private settings folder (XDG_CONFIG_HOME), so no test ever reads or
#     writes the user's settings;
#   --gl     a private Xvfb server with a 24-bit screen and software GL;
#   --netns  a private network namespace with only a multicast-capable
#            loopback, so nothing a test sends can leave it;
#   both     also a private /tmp/.X11-unix for the server's socket file.
# Usage: run_test.sh [--gl] [--netns] -- <program> [args...]
set -euo pipefail

gl=0
netns=0
own_x11=0
while [ $# -gt 0 ]; do
  case "$1" in
    --gl) gl=1; shift ;;
    --netns) netns=1; shift ;;
    # Set by the runner itself once it runs in a mount namespace whose
    # /tmp/.X11-unix is its own.
    --own-x11-dir) own_x11=1; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "run_test.sh: no program given" >&2; exit 2; }

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Inside the network namespace the server's abstract socket (bound in the
# outer one) is out of reach: clients there find the server only through
# the file /tmp/.X11-unix/X<n>. An X server started by someone who shares
# /tmp but not our namespaces may pick the same number, unlink that file,
# bind its own and delete it on exit, and the test loses its display. The
# server and the test therefore get a socket folder nobody else can see (and
# our server, ending, deletes no one else's file); the network namespace is
# made inside this mount namespace and shares it.
if [ "$gl" = 1 ] && [ "$netns" = 1 ] && [ "$own_x11" = 0 ]; then
  mkdir -p -m 1777 /tmp/.X11-unix
  exec unshare --mount --propagation private -- bash -c '
    set -e
    mount -t tmpfs -o mode=1777,nosuid,nodev,size=1m lumatest-x11 /tmp/.X11-unix
    exec "$@"' lumatest-x11 "$here/run_test.sh" --gl --netns --own-x11-dir -- "$@"
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lumatest.XXXXXX")
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

export XDG_CONFIG_HOME="$scratch/config"
export XDG_RUNTIME_DIR="$scratch/runtime"
export LUMA_TEST_SCRATCH="$scratch"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Leak checking stays on for plain tests; GL drivers keep allocations for the
# life of the process, so GL tests check memory errors only.
asan_common="abort_on_error=0:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/lsan.supp:print_suppressions=0}"

if [ "$gl" = 1 ]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:-$asan_common:detect_leaks=0}"
  export LIBGL_ALWAYS_SOFTWARE=1
  export QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
  # -displayfd lets the server pick a free display number itself, so tests
  # running in parallel never race for one.
  exec 5>"$scratch/display"
  Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp -auth /dev/null >"$scratch/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 200); do
    [ -s "$scratch/display" ] && break
    sleep 0.05
  done
  exec 5>&-
  if [ ! -s "$scratch/display" ]; then
    echo "run_test.sh: Xvfb did not start" >&2
    cat "$scratch/xvfb.log" >&2 || true
    exit 1
  fi
  export DISPLAY=":$(head -n1 "$scratch/display")"
else
  export ASAN_OPTIONS="${ASAN_OPTIONS:-$asan_common:detect_leaks=1}"
  export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
fi

if [ "$netns" = 1 ]; then
  # The namespace lives exactly as long as the test.  The 239/8 route keeps
  # every sACN group on loopback.
  set +e
  unshare --net -- bash -c '
    set -e
    ip link set lo up
    ip link set lo multicast on
    ip route add 239.0.0.0/8 dev lo
    exec "$@"' lumatest-netns "$@"
  exit $?
fi

set +e
"$@"
exit $?
