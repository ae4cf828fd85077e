#!/usr/bin/env python3
"""Sends one command to a running kx21-emu over its control socket (--control PATH) and
prints the answer, e.g.:  scripts/kx21-ctl.py /tmp/kx21.ctl key tm 01 02 03"""
import socket
import sys

if len(sys.argv) < 3:
    sys.exit("usage: kx21-ctl.py SOCKET COMMAND [ARGUMENTS...]")
with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as control:
    control.settimeout(5)
    control.connect(sys.argv[1])
    control.sendall((" ".join(sys.argv[2:]) + "\n").encode())
    answer = b""
    while not answer.endswith(b"\n"):
        chunk = control.recv(4096)
        if not chunk:
            break
        answer += chunk
    print(answer.decode().rstrip())
