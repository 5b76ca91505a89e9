#!/usr/bin/env python3
"""How long a score acknowledged by one server process takes to show on every process's board.

Several processes share one address (--reuse-port), and the kernel hands each new connection to
one of them. The probe holds CONNECTIONS keep-alive connections (with 8 per process, every process
holds some of them all but surely), sends a new best score of its own player through one of them,
then asks the all-time board through every connection at once (a thread each) until all show
it. The time from the acknowledgement until the last connection shows it is one sample; it
includes the time a loaded server takes to answer the asking, so it is an upper bound.

Usage: visibility.py HOST PORT PLAYER_ID SAMPLES [CONNECTIONS]
Prints "visibility_ms n p50 p99 max over_100ms".
"""
import http.client
import json
import sys
import threading
import time

host, port, player, samples = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
count = int(sys.argv[5]) if len(sys.argv) > 5 else 32
form = {"Content-Type": "application/x-www-form-urlencoded"}
conns = [http.client.HTTPConnection(host, port, timeout=30) for _ in range(count)]


def post(conn, path, body):
    conn.request("POST", path, body, form)
    r = conn.getresponse()
    return r.read().decode()


# Above every score on the board (seeded, loaded, or of an earlier probe): each probe's score
# beats the last, so it tops the board.
first = json.loads(post(conns[0], "/api/get_leaderboard/highscore", f"id_player={player}&filter=all"))
base = max(2_000_000_000, int(first["highscore"][0]["score"]) + 1 if first["highscore"] else 0)
if base + samples > 2**31 - 1:
    sys.exit("visibility.py: the board's top is too close to the highest score")
times = []
for i in range(samples):
    score = base + i
    answer = post(conns[i % count], "/api/post_score/submit", f"id_player={player}&id_game=12&score={score}")
    acked = time.monotonic()
    if '"status":"true"' not in answer:
        sys.exit(f"visibility.py: score refused: {answer}")
    needle = f'"score":"{score}"'
    seen = [None] * count

    def watch(k):
        while time.monotonic() - acked < 10:
            if needle in post(conns[k], "/api/get_leaderboard/highscore", f"id_player={player}&filter=all")[:400]:
                seen[k] = time.monotonic()
                return

    workers = [threading.Thread(target=watch, args=(k,)) for k in range(count)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    if None in seen:
        sys.exit("visibility.py: not visible on every connection after 10 s")
    times.append((max(seen) - acked) * 1000)
    time.sleep(0.02)

times.sort()
pick = lambda q: times[min(len(times) - 1, int(q * len(times)))]
print(f"visibility_ms {len(times)} {pick(0.5):.1f} {pick(0.99):.1f} {times[-1]:.1f} {sum(t > 100 for t in times)}")
