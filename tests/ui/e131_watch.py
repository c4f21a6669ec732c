#!/usr/bin/env python3
"""An E1.31 receiver of its own, independent of the program's transport.

Joins the multicast group of one universe on the loopback interface and
appends a line "<seconds> <slots as hex>" to the log whenever the slot values
of a data packet differ from the previous packet's (the first packet always
counts). Runs until killed.

    e131_watch.py <universe> <log file> [slot count]
"""
import socket
import struct
import sys
import time

SACN_PORT = 5568
ROOT_VECTOR_DATA = 0x00000004
FRAMING_VECTOR_DATA = 0x00000002
DMP_VECTOR_SET_PROPERTY = 0x02
ACN_IDENTIFIER = b"ASC-E1.17\x00\x00\x00"


def slots_of(packet, universe):
    """The DMX slots after the start code, or None when the packet is not E1.31 data of the universe."""
    if len(packet) < 126 or packet[4:16] != ACN_IDENTIFIER:
        return None
    if struct.unpack(">I", packet[18:22])[0] != ROOT_VECTOR_DATA:
        return None
    if struct.unpack(">I", packet[40:44])[0] != FRAMING_VECTOR_DATA:
        return None
    if struct.unpack(">H", packet[113:115])[0] != universe:
        return None
    if packet[117] != DMP_VECTOR_SET_PROPERTY:
        return None
    count = struct.unpack(">H", packet[123:125])[0]  # start code included
    if packet[125] != 0 or count < 1:
        return None
    return packet[126:125 + count]


def main():
    universe = int(sys.argv[1])
    log_path = sys.argv[2]
    shown = int(sys.argv[3]) if len(sys.argv) > 3 else 512
    group = "239.255.%d.%d" % (universe >> 8, universe & 0xFF)
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM, socket.IPPROTO_UDP)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind((group, SACN_PORT))
    membership = socket.inet_aton(group) + socket.inet_aton("127.0.0.1")
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, membership)
    previous = None
    with open(log_path, "a", buffering=1) as log:
        log.write("listening %s\n" % group)
        while True:
            packet = sock.recv(1024)
            slots = slots_of(packet, universe)
            if slots is None or slots == previous:
                continue
            previous = slots
            log.write("%.3f %s\n" % (time.monotonic(), slots[:shown].hex()))


if __name__ == "__main__":
    main()
