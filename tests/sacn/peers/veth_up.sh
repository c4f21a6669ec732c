#!/usr/bin/env bash
# Gives a test namespace a veth pair for peers that refuse the loopback
# interface: <ours> on luma0, <peer> on luma1, sACN groups routed over luma0.
# Runs only inside a private namespace whose one interface is lo, so that it
# can never touch a real network.
# Usage: veth_up.sh <our-address> <peer-address>
set -euo pipefail
ours=$1
peer=$2

links=$(ip -o link show | awk -F': ' '{print $2}' | sed 's/@.*//')
if [ "$links" != "lo" ]; then
  echo "veth_up.sh: not inside a private network namespace (links: $links)" >&2
  exit 3
fi

ip link add luma0 type veth peer name luma1
ip addr add "$ours/24" dev luma0
ip addr add "$peer/24" dev luma1
ip link set luma0 up
ip link set luma1 up
ip link set luma0 multicast on
ip link set luma1 multicast on
# Both ends live in this namespace, so a datagram arrives from an address of
# our own: accept it, and skip the reverse-path check that would drop it.
# (/proc/sys/net shows the settings of the writer's own namespace.)
for c in all default lo luma0 luma1; do
  echo 0 > "/proc/sys/net/ipv4/conf/$c/rp_filter"
  echo 1 > "/proc/sys/net/ipv4/conf/$c/accept_local"
done
ip route replace 239.0.0.0/8 dev luma0
# The links need a moment before they pass traffic.
for _ in $(seq 1 100); do
  if ip -o link show luma0 | grep -q 'LOWER_UP' && ip -o link show luma1 | grep -q 'LOWER_UP'; then
    exit 0
  fi
  sleep 0.05
done
echo "veth_up.sh: links did not come up" >&2
exit 1
