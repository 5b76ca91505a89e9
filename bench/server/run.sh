#!/usr/bin/env bash
# Benchmarks of glintmask-server on loopback, run by hand (not by CI), like for like with Redis in
# the same run:
#   * the server and redis-server each pinned to one core (taskset), the load generators on
#     other cores; redis-benchmark with one thread, so that neither side gets more than a core;
#   * leaderboard query (top 100 + own rank) against ZREVRANGE 0 99 WITHSCORES + ZREVRANK;
#     own rank alone (profile) against ZREVRANK; durable score submission against ZADD with
#     appendfsync always;
#   * the same server unpinned (all cores, wrk with ALL_WRK_THREADS on any core), for the total
#     throughput;
#   * the leaderboard's latency with and without IDLE idle keep-alive connections open;
#   * the server's memory per seeded player.
# Usage: bench/server/run.sh [PLAYER_COUNTS...]   (default: 10000 1000000)
# Settings: SERVER (binary), DURATION (seconds per run, 10), CONNECTIONS (64), WRK_THREADS (2),
#           ALL_WRK_THREADS (4),
#           LATENCY_CONNECTIONS (4), IDLE (2000), REDIS_REQUESTS (300000),
#           SERVER_CPU (2), REDIS_CPU (3), LOAD_CPUS (4-7), EXTRA (more server options),
#           OUT (result file, build/server/bench-results.txt).
# Seeded players have no sign-in tokens: the server runs with --score-auth optional here.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
SERVER=${SERVER:-$root/build/release/gameserver/glintmask-server}
DURATION=${DURATION:-10}
CONNECTIONS=${CONNECTIONS:-64}
WRK_THREADS=${WRK_THREADS:-2}
ALL_WRK_THREADS=${ALL_WRK_THREADS:-4}
LATENCY_CONNECTIONS=${LATENCY_CONNECTIONS:-4}
IDLE=${IDLE:-2000}
REDIS_REQUESTS=${REDIS_REQUESTS:-300000}
SERVER_CPU=${SERVER_CPU:-2}
REDIS_CPU=${REDIS_CPU:-3}
LOAD_CPUS=${LOAD_CPUS:-4-7}
EXTRA=${EXTRA:-}
OUT=${OUT:-$root/build/server/bench-results.txt}
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(10000 1000000)

for tool in wrk redis-server redis-benchmark redis-cli taskset python3; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (apt-get install wrk redis-server redis-tools)" >&2; exit 1; }
done
[ -x "$SERVER" ] || { echo "run.sh: no server binary at $SERVER (build it: cmake --build --preset release)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$(dirname "$OUT")"
: >"$OUT"
say() { printf '%s\n' "$*" | tee -a "$OUT"; }

say "# glintmask-server benchmark, $(date -u +%Y-%m-%dT%H:%M:%SZ), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
say "# server on cpu $SERVER_CPU, redis on cpu $REDIS_CPU, wrk/redis-benchmark on cpus $LOAD_CPUS"
say "# wrk: $WRK_THREADS threads, $CONNECTIONS connections, ${DURATION}s per run; redis-benchmark: 1 thread, $CONNECTIONS clients, $REDIS_REQUESTS requests"
say "# kind players rps p50_us p99_us errors"

run_wrk() {  # label kind players port connections [cpus for wrk]
  local c=$5 t=$WRK_THREADS cpus=${6:-$LOAD_CPUS}
  [ "$cpus" = all ] && { cpus="0-$(( $(nproc) - 1 ))"; t=$ALL_WRK_THREADS; }
  [ "$c" -lt "$t" ] && t=$c
  GM_KIND=$2 GM_PLAYERS=$3 taskset -c "$cpus" wrk -t"$t" -c"$c" -d"${DURATION}s" --timeout 10s \
    -s "$here/request.lua" "http://127.0.0.1:$4" | awk -v n="$3" -v l="$1" '/^RESULT/ {print "server." l, n, $3, $4, $5, $6}'
}

# A server of the thread-per-connection layer (no --score-auth) is run with its own options, for
# figures from before the event-driven layer.
if "$SERVER" --help | grep -q -- --score-auth; then
  layer=(--score-auth optional --max-connections 20000 --max-connections-per-address 20000 --idle-timeout-ms 600000)
else
  layer=()
fi

start_server() {  # dir cpu-list-or-empty threads
  local pin=() threads=$3
  [ -n "$2" ] && pin=(taskset -c "$2")
  [ ${#layer[@]} -eq 0 ] && threads=256
  "${pin[@]}" "$SERVER" --data-dir "$1" --listen 127.0.0.1:0 --rate-limit 0 --threads "$threads" "${layer[@]}" $EXTRA \
    >"$work/server.out" 2>"$work/server.err" &
  server_pid=$!
  pids+=("$server_pid")
  for _ in $(seq 1 600); do grep -q 'listening on' "$work/server.out" 2>/dev/null && break; sleep 0.1; done
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/server.out")
  [ -n "$port" ] || { cat "$work/server.err" >&2; exit 1; }
}

stop_server() {
  kill "$server_pid"; wait "$server_pid" 2>/dev/null || true
}

for n in "${counts[@]}"; do
  dir=$work/data-$n
  mkdir -p "$dir"
  start=$(date +%s.%N)
  "$SERVER" --data-dir "$dir" admin seed --players "$n" >/dev/null 2>"$work/seed.log"
  seeded=$(date +%s.%N)

  # One core.
  start_server "$dir" "$SERVER_CPU" 1
  ready=$(date +%s.%N)
  rss=$(ps -o rss= -p "$server_pid")
  say "# $n players: seeded in $(echo "$seeded - $start" | bc) s, server ready (boards rebuilt) in $(echo "$ready - $seeded" | bc) s, RSS $(awk -v r="$rss" 'BEGIN {printf "%.0f MiB", r/1024}'), $(awk -v r="$rss" -v n="$n" 'BEGIN {printf "%.0f", r*1024/n}') bytes per player"
  DURATION=2 run_wrk warmup leaderboard "$n" "$port" "$CONNECTIONS" >/dev/null
  run_wrk core.leaderboard leaderboard "$n" "$port" "$CONNECTIONS" | tee -a "$OUT"
  run_wrk core.rank rank "$n" "$port" "$CONNECTIONS" | tee -a "$OUT"
  run_wrk core.score score "$n" "$port" "$CONNECTIONS" | tee -a "$OUT"
  run_wrk core.leaderboard.c$LATENCY_CONNECTIONS leaderboard "$n" "$port" "$LATENCY_CONNECTIONS" | tee -a "$OUT"
  # The same with many idle keep-alive connections open beside.
  taskset -c "$LOAD_CPUS" python3 "$here/idle_connections.py" 127.0.0.1 "$port" "$IDLE" >"$work/idle.out" 2>&1 &
  idle_pid=$!
  pids+=("$idle_pid")
  for _ in $(seq 1 600); do grep -q '^idle' "$work/idle.out" 2>/dev/null && break; sleep 0.1; done
  say "# $(cat "$work/idle.out" | tr '\n' ' ') connections held open"
  run_wrk core.leaderboard.c$LATENCY_CONNECTIONS.idle leaderboard "$n" "$port" "$LATENCY_CONNECTIONS" | tee -a "$OUT"
  kill "$idle_pid"; wait "$idle_pid" 2>/dev/null || true
  stop_server

  # All cores.
  start_server "$dir" "" "$(nproc)"
  DURATION=2 run_wrk warmup leaderboard "$n" "$port" "$CONNECTIONS" >/dev/null
  run_wrk all.leaderboard leaderboard "$n" "$port" "$CONNECTIONS" all | tee -a "$OUT"
  run_wrk all.score score "$n" "$port" "$CONNECTIONS" all | tee -a "$OUT"
  stop_server
done

# Redis reference, pinned to one core, on the largest board.
n=${counts[${#counts[@]}-1]}
redis_run() {  # tag options...
  local tag=$1; shift
  rport=$(( 20000 + RANDOM % 20000 ))
  mkdir -p "$work/redis-$tag"
  taskset -c "$REDIS_CPU" redis-server --port "$rport" --bind 127.0.0.1 --dir "$work/redis-$tag" --save "" "$@" \
    --daemonize no >"$work/redis-$tag.log" 2>&1 &
  redis_pid=$!
  pids+=("$redis_pid")
  for _ in $(seq 1 100); do redis-cli -p "$rport" ping >/dev/null 2>&1 && break; sleep 0.1; done
}
rb() {  # label command...
  local label=$1; shift
  taskset -c "$LOAD_CPUS" redis-benchmark -p "$rport" -c "$CONNECTIONS" -n "$REDIS_REQUESTS" -r "$n" --csv "$@" | tail -n 1 |
    awk -F'","' -v l="$label" -v n="$n" '{gsub(/"/, ""); split($0, f, ","); printf "redis.%s %s %.0f %d %d 0\n", l, n, f[2], f[5]*1000, f[7]*1000}'
}
redis_run mem --appendonly no
redis-cli -p "$rport" EVAL "for i=0,tonumber(ARGV[1])-1 do redis.call('ZADD', KEYS[1], math.random(0,100000), string.format('p%012d', i)) end return redis.call('ZCARD', KEYS[1])" 1 lb "$n" >/dev/null
say "# redis: $(redis-cli -p "$rport" ZCARD lb) members, $(redis-cli -p "$rport" INFO memory | sed -n 's/^used_memory_human:\(.*\)\r$/\1/p') used"
rb zrevrange ZREVRANGE lb 0 99 WITHSCORES | tee -a "$OUT"
rb zrevrank ZREVRANK lb p__rand_int__ | tee -a "$OUT"
kill "$redis_pid"; wait "$redis_pid" 2>/dev/null || true
redis_run aof --appendonly yes --appendfsync always
rb zadd.fsync ZADD lb __rand_int__ p__rand_int__ | tee -a "$OUT"
kill "$redis_pid"; wait "$redis_pid" 2>/dev/null || true

# One leaderboard query = ZREVRANGE 0 99 + ZREVRANK: its Redis rate is 1 / (1/r1 + 1/r2), its
# latency about the sum of the two.
awk -v big="$n" '
  $1 == "redis.zrevrange" { r1 = $3; p1 = $5 } $1 == "redis.zrevrank" { r2 = $3; p2 = $5 } $1 == "redis.zadd.fsync" { za = $3; zp = $5 }
  $2 == big && $1 == "server.core.leaderboard" { lb = $3; lbp = $5 }
  $2 == big && $1 == "server.core.score" { sc = $3 }
  $2 == big && $1 ~ /^server\.core\.leaderboard\.c[0-9]+$/ { lat = $5 }
  $2 == big && $1 ~ /^server\.core\.leaderboard\.c[0-9]+\.idle$/ { lati = $5 }
  END {
    if (r1 > 0 && r2 > 0 && lb > 0) {
      combined = 1 / (1 / r1 + 1 / r2)
      printf "# per core at %s players: leaderboard %.0f/s vs redis %.0f/s = %.2f x (target >= 1.5); p99 %d us vs %d us = %.2f x (target <= 2)\n", big, lb, combined, lb / combined, lbp, p1 + p2, lbp / (p1 + p2)
    }
    if (za > 0 && sc > 0) printf "# per core: durable scores %.0f/s vs redis ZADD appendfsync always %.0f/s = %.2f x (target >= 0.5)\n", sc, za, sc / za
    if (lat > 0 && lati > 0) printf "# leaderboard p99 below saturation: %d us, with the idle connections open %d us = %.2f x (target <= 2)\n", lat, lati, lati / lat
  }' "$OUT" | tee -a "$OUT.summary"
cat "$OUT.summary" >>"$OUT"; rm -f "$OUT.summary"
echo "results in $OUT"
