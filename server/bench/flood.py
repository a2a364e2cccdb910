#!/usr/bin/env python3
"""Holds many connections open against the leaderboard service on loopback,
for the benchmark: idle keep-alive connections, or attackers that send a
request head (slow-header) or a body (slow-body) one byte a second.

  flood.py HOST PORT MODE COUNT SECONDS [--tls]
  MODE: idle | slow-header | slow-body

Prints how many connections were opened and how many the service closed.
"""
import selectors
import socket
import ssl
import sys
import time

host, port, mode, count, seconds = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4]), float(sys.argv[5])
use_tls = "--tls" in sys.argv[6:]

HEAD = b"POST /quelmira/addHiscore.php HTTP/1.1\r\nHost: localhost\r\nX-Slow: "
BODY_HEAD = (b"POST /quelmira/addHiscore.php HTTP/1.1\r\nHost: localhost\r\n"
             b"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 4000\r\n\r\n")

tls = None
if use_tls:
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    tls.check_hostname = False
    tls.verify_mode = ssl.CERT_NONE

conns = []
open_until = time.monotonic() + 15  # a service that stops accepting cannot stall the benchmark
for _ in range(count):
    if time.monotonic() > open_until:
        break
    try:
        s = socket.create_connection((host, port), timeout=1)
        if tls:
            s = tls.wrap_socket(s)
        if mode == "slow-header":
            s.sendall(HEAD)
        elif mode == "slow-body":
            s.sendall(BODY_HEAD)
        s.setblocking(False)
        conns.append(s)
    except OSError:
        pass
opened = len(conns)
print(f"flood: {opened} {mode} connections open", flush=True)

sel = selectors.DefaultSelector()
for s in conns:
    sel.register(s, selectors.EVENT_READ)
closed = 0
end = time.monotonic() + seconds
next_byte = time.monotonic() + 1
while time.monotonic() < end and conns:
    for key, _ in sel.select(timeout=0.2):
        s = key.fileobj
        try:
            data = s.recv(4096)
        except (ssl.SSLWantReadError, BlockingIOError):
            continue
        except OSError:
            data = b""
        if not data:
            sel.unregister(s)
            s.close()
            conns.remove(s)
            closed += 1
    if mode != "idle" and time.monotonic() >= next_byte:
        next_byte += 1
        for s in list(conns):
            try:
                s.send(b"a")
            except (ssl.SSLWantWriteError, BlockingIOError):
                pass
            except OSError:
                pass
print(f"flood: {closed} of {opened} closed by the service", flush=True)
