#!/usr/bin/env python3
"""Holds N idle keep-alive connections to HOST:PORT open until killed: each sends one request,
reads its answer, then stays open without sending more. Prints "idle N" once all are open."""
import socket
import sys
import time

host, port, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
held = []
request = b"GET /api/get_master_city/datacity HTTP/1.1\r\nHost: bench\r\n\r\n"
for i in range(count):
    s = socket.create_connection((host, port))
    s.sendall(request)
    data = b""
    while b"\r\n\r\n" not in data:
        data += s.recv(65536)
    head, _, body = data.partition(b"\r\n\r\n")
    length = int([l for l in head.split(b"\r\n") if l.lower().startswith(b"content-length:")][0].split(b":")[1])
    while len(body) < length:
        body += s.recv(65536)
    held.append(s)
print("idle", len(held), flush=True)
while True:
    time.sleep(3600)
