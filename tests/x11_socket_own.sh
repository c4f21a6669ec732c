#!/usr/bin/env bash
# A test with its own X server and network namespace reaches the server
# only through the socket file /tmp/.X11-unix/X<n> (the server's abstract
# socket belongs to the outer network namespace). That file must be the
# test's own: in a folder no process outside the test sees, where an X
# server started by someone else with the same display number can neither
# replace nor delete it.
#
#   x11_socket_own.sh      (through run_test.sh --gl --netns)
set -u
fail() { echo "FAILED: $*"; exit 1; }
: "${DISPLAY:?run through tests/run_test.sh --gl --netns}"
folder=/tmp/.X11-unix
n=${DISPLAY#:}
n=${n%%.*}

# The nearest ancestor in another mount namespace: the runner's caller,
# which sees /tmp as everybody else does.
mine=$(readlink /proc/self/ns/mnt)
outer=$$
while :; do
  outer=$(ps -o ppid= -p "$outer" | tr -d ' ')
  [ -n "$outer" ] && [ "$outer" -gt 1 ] ||
    fail "the test shares its mount namespace, and so $folder, with the processes that started it"
  theirs=$(readlink "/proc/$outer/ns/mnt") && [ "$theirs" != "$mine" ] && break
done

[ "$(readlink /proc/self/ns/net)" != "$(readlink "/proc/$outer/ns/net")" ] ||
  fail "the test runs in the outer network namespace"
outside=$(stat -c %d:%i "/proc/$outer/root$folder") || fail "$folder cannot be seen as process $outer sees it"
[ "$(stat -c %d:%i "$folder")" != "$outside" ] || fail "$folder is the folder everybody shares"
[ "$(stat -c %a "$folder")" = 1777 ] || fail "$folder has mode $(stat -c %a "$folder"), not 1777"
[ -S "$folder/X$n" ] || fail "no socket file for $DISPLAY in $folder"
if [ -e "/proc/$outer/root$folder/X$n" ]; then
  [ "$(stat -c %d:%i "$folder/X$n")" != "$(stat -c %d:%i "/proc/$outer/root$folder/X$n")" ] ||
    fail "the socket file of $DISPLAY is seen outside the test"
fi
# From inside the network namespace the file is the only way to the server.
xdpyinfo >/dev/null 2>&1 || fail "no connection to $DISPLAY through $folder/X$n"
echo "$DISPLAY: its socket file is the test's own, and clients reach the server through it"
