#!/usr/bin/env bash
# Benchmarks of glintmask-server on loopback, run by hand (not by CI):
#   * score submission, leaderboard query (top 100 + own rank) and own rank alone (profile),
#     with wrk, on SQLite, at 10,000 and at 1,000,000 seeded players;
#   * the same sorted-set work on Redis with redis-benchmark, as the reference:
#     ZADD; ZREVRANGE 0 99 WITHSCORES + ZREVRANK.
# Usage: bench/server/run.sh [PLAYER_COUNTS...]   (default: 10000 1000000)
# Throughput is measured at saturation (CONNECTIONS open connections); latency also below it
# (LATENCY_CONNECTIONS), where it shows the cost of a request rather than the queue in front of it.
# Settings: SERVER (binary), DURATION (seconds per run, 10), CONNECTIONS (64), WRK_THREADS (4),
#           LATENCY_CONNECTIONS (4), REDIS_REQUESTS (500000),
#           OUT (result file, build/server/bench-results.txt).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
SERVER=${SERVER:-$root/build/server/glintmask-server}
DURATION=${DURATION:-10}
CONNECTIONS=${CONNECTIONS:-64}
WRK_THREADS=${WRK_THREADS:-4}
LATENCY_CONNECTIONS=${LATENCY_CONNECTIONS:-4}
REDIS_REQUESTS=${REDIS_REQUESTS:-500000}
OUT=${OUT:-$root/build/server/bench-results.txt}
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(10000 1000000)

for tool in wrk redis-server redis-benchmark redis-cli; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (apt-get install wrk redis-server redis-tools)" >&2; exit 1; }
done
[ -x "$SERVER" ] || { echo "run.sh: no server binary at $SERVER (build it: cmake --build build/server)" >&2; exit 1; }

work=$(mktemp -d)
server_pid=""
redis_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -n "$redis_pid" ] && kill "$redis_pid" 2>/dev/null && wait "$redis_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$(dirname "$OUT")"
: >"$OUT"
say() { printf '%s\n' "$*" | tee -a "$OUT"; }

say "# glintmask-server benchmark, $(date -u +%Y-%m-%dT%H:%M:%SZ), $(nproc) cores"
say "# wrk: $WRK_THREADS threads, $CONNECTIONS connections, ${DURATION}s per run; redis-benchmark: $WRK_THREADS threads, $CONNECTIONS clients, $REDIS_REQUESTS requests"
say "# kind players rps p50_us p99_us errors"

run_wrk() {  # kind players port [connections]
  local c=${4:-$CONNECTIONS} t=$WRK_THREADS suffix=""
  [ "$c" -lt "$t" ] && t=$c
  [ -n "${4:-}" ] && suffix=".c$c"
  GM_KIND=$1 GM_PLAYERS=$2 wrk -t"$t" -c"$c" -d"${DURATION}s" --timeout 10s \
    -s "$here/request.lua" "http://127.0.0.1:$3" | awk -v n="$2" -v s="$suffix" '/^RESULT/ {print "server." $2 s, n, $3, $4, $5, $6}'
}

for n in "${counts[@]}"; do
  dir=$work/data-$n
  mkdir -p "$dir"
  start=$(date +%s.%N)
  "$SERVER" --data-dir "$dir" admin seed --players "$n" >/dev/null 2>"$work/seed.log"
  seeded=$(date +%s.%N)
  "$SERVER" --data-dir "$dir" --listen 127.0.0.1:0 --rate-limit 0 --threads 256 >"$work/server.out" 2>"$work/server.err" &
  server_pid=$!
  for _ in $(seq 1 600); do grep -q 'listening on' "$work/server.out" 2>/dev/null && break; sleep 0.1; done
  ready=$(date +%s.%N)
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/server.out")
  [ -n "$port" ] || { cat "$work/server.err" >&2; exit 1; }
  say "# $n players: seeded in $(echo "$seeded - $start" | bc) s, server ready (boards rebuilt) in $(echo "$ready - $seeded" | bc) s, RSS $(ps -o rss= -p "$server_pid" | awk '{printf "%.0f MiB", $1/1024}')"
  # Warm-up, then the measured runs.
  DURATION=2 run_wrk leaderboard "$n" "$port" >/dev/null
  for kind in leaderboard rank score; do
    run_wrk "$kind" "$n" "$port" | tee -a "$OUT"
  done
  for kind in rank leaderboard; do
    run_wrk "$kind" "$n" "$port" "$LATENCY_CONNECTIONS" | tee -a "$OUT"
  done
  kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=""
done

# Redis reference: the same sorted-set work on the largest board.
n=${counts[${#counts[@]}-1]}
rport=$(( 20000 + RANDOM % 20000 ))
redis-server --port "$rport" --bind 127.0.0.1 --save "" --appendonly no --daemonize no >"$work/redis.log" 2>&1 &
redis_pid=$!
for _ in $(seq 1 100); do redis-cli -p "$rport" ping >/dev/null 2>&1 && break; sleep 0.1; done
redis-cli -p "$rport" EVAL "for i=0,tonumber(ARGV[1])-1 do redis.call('ZADD', KEYS[1], math.random(0,100000), string.format('p%012d', i)) end return redis.call('ZCARD', KEYS[1])" 1 lb "$n" >/dev/null
say "# redis: $(redis-cli -p "$rport" ZCARD lb) members"
rb() {  # label command...
  local label=$1; shift
  redis-benchmark -p "$rport" -c "$CONNECTIONS" --threads "$WRK_THREADS" -n "$REDIS_REQUESTS" -r "$n" --csv "$@" | tail -n 1 |
    awk -F'","' -v l="$label" -v n="$n" '{gsub(/"/, ""); split($0, f, ","); printf "redis.%s %s %.0f %d %d 0\n", l, n, f[2], f[5]*1000, f[7]*1000}'
}
rb zadd ZADD lb __rand_int__ p__rand_int__ | tee -a "$OUT"
rb zrevrange ZREVRANGE lb 0 99 WITHSCORES | tee -a "$OUT"
rb zrevrank ZREVRANK lb p__rand_int__ | tee -a "$OUT"
kill "$redis_pid"; wait "$redis_pid" 2>/dev/null || true; redis_pid=""

# One leaderboard query = ZREVRANGE 0 99 + ZREVRANK: its Redis rate is 1 / (1/r1 + 1/r2).
awk '
  $1 == "redis.zrevrange" { r1 = $3 } $1 == "redis.zrevrank" { r2 = $3 }
  $1 == "server.leaderboard" { lb[$2] = $3 }
  $1 ~ /^server\.rank\.c/ { rk[$2] = $4; rk99[$2] = $5 } $1 ~ /^server\.leaderboard\.c/ { lq[$2] = $4; lq99[$2] = $5 }
  END {
    if (r1 > 0 && r2 > 0) {
      combined = 1 / (1 / r1 + 1 / r2)
      printf "# redis top-100 + own rank: %.0f queries/s\n", combined
      for (n in lb) printf "# server leaderboard at %s players: %.0f queries/s = %.2f x redis (target >= 0.5)\n", n, lb[n], lb[n] / combined
    }
    lo = ""; hi = ""
    for (n in rk) { if (lo == "" || n + 0 < lo + 0) lo = n; if (hi == "" || n + 0 > hi + 0) hi = n }
    if (lo != hi) {
      printf "# own-rank latency (below saturation) p50 %d us at %s vs %d us at %s players: %.2f x; p99 %d vs %d us: %.2f x (target <= 1.5)\n", rk[hi], hi, rk[lo], lo, rk[hi] / rk[lo], rk99[hi], rk99[lo], rk99[hi] / rk99[lo]
      printf "# leaderboard latency (below saturation) p50 %.2f x, p99 %.2f x from %s to %s players\n", lq[hi] / lq[lo], lq99[hi] / lq99[lo], lo, hi
    }
  }' "$OUT" | tee -a "$OUT.summary"
cat "$OUT.summary" >>"$OUT"; rm -f "$OUT.summary"
echo "results in $OUT"
