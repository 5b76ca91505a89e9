#!/usr/bin/env bash
# What the operations features cost, by hand (not by CI): the server pinned to one core, wrk on
# others. Leaderboard queries without and with the access log (to a file), the public page's
# JSON (/board.json, three boards of 100) and a metrics scrape (/metrics).
# Usage: bench/server/operations.sh [PLAYERS]   (default: 100000)
# Settings: SERVER (binary), DURATION (seconds per run, 10), CONNECTIONS (64), WRK_THREADS (2),
#           SERVER_CPU (2), LOAD_CPUS (4-7), OUT (result file, build/server/bench-operations.txt).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
SERVER=${SERVER:-$root/build/release/gameserver/glintmask-server}
DURATION=${DURATION:-10}
CONNECTIONS=${CONNECTIONS:-64}
WRK_THREADS=${WRK_THREADS:-2}
SERVER_CPU=${SERVER_CPU:-2}
LOAD_CPUS=${LOAD_CPUS:-4-7}
OUT=${OUT:-$root/build/server/bench-operations.txt}
players=${1:-100000}

for tool in wrk taskset; do
  command -v "$tool" >/dev/null || { echo "operations.sh: $tool is missing (apt-get install wrk)" >&2; exit 1; }
done
[ -x "$SERVER" ] || { echo "operations.sh: no server binary at $SERVER (build it: cmake --build --preset release)" >&2; exit 1; }

work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && { kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$(dirname "$OUT")"
: >"$OUT"
say() { printf '%s\n' "$*" | tee -a "$OUT"; }

start_server() {  # extra options...
  taskset -c "$SERVER_CPU" "$SERVER" --data-dir "$work/data" --listen 127.0.0.1:0 --rate-limit 0 --threads 1 \
    --score-auth optional "$@" >"$work/server.out" 2>"$work/server.err" &
  server_pid=$!
  for _ in $(seq 1 600); do grep -q 'listening on' "$work/server.out" 2>/dev/null && break; sleep 0.1; done
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/server.out")
  [ -n "$port" ] || { cat "$work/server.err" >&2; exit 1; }
}
stop_server() { kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=""; }

wrk_post() {  # label kind
  GM_KIND=$2 GM_PLAYERS=$players taskset -c "$LOAD_CPUS" wrk -t"$WRK_THREADS" -c"$CONNECTIONS" -d"${DURATION}s" \
    --timeout 10s -s "$here/request.lua" "http://127.0.0.1:$port" | awk -v l="$1" '/^RESULT/ {print l, $3, $4, $5, $6}'
}
wrk_get() {  # label path
  GM_PATH=$2 wrk_post "$1" get
}

mkdir -p "$work/data"
"$SERVER" --data-dir "$work/data" admin seed --players "$players" >/dev/null 2>&1
say "# glintmask-server operations, $(date -u +%Y-%m-%dT%H:%M:%SZ), $players players, server on cpu $SERVER_CPU, wrk on $LOAD_CPUS ($WRK_THREADS threads, $CONNECTIONS connections, ${DURATION}s), load $(cut -d' ' -f1-3 /proc/loadavg)"
say "# label requests/s p50_us p99_us errors"

start_server
DURATION=2 wrk_post warmup leaderboard >/dev/null
wrk_post leaderboard.no-access-log leaderboard | tee -a "$OUT"
wrk_get board.json /board.json | tee -a "$OUT"
wrk_get metrics /metrics | tee -a "$OUT"
stop_server

start_server --access-log "$work/access.log"
DURATION=2 wrk_post warmup leaderboard >/dev/null
wrk_post leaderboard.access-log leaderboard | tee -a "$OUT"
stop_server
say "# access log: $(wc -l <"$work/access.log") lines, $(du -m "$work/access.log" | cut -f1) MiB"
