#!/usr/bin/env bash
# Benchmark of glintmask-server as a cluster, run by hand (not by CI): 1, 2 and 4 processes on one
# address (--reuse-port) over one PostgreSQL database with commits that wait for the disk, at
# PLAYERS seeded players, each process pinned to a core of its own with one event-loop thread:
#   * leaderboard queries (top 100 + own rank), plain and pipelined, and durable score
#     submissions a second (wrk);
#   * how long an acknowledged score takes to show on every process (visibility.py), while wrk
#     loads the cluster with queries and with scores; and each process's own count of the delay
#     from a score's submission on another process to its board, over the whole run;
#   * in the same run, beside each cluster size, redis-server pinned to one core doing the same
#     sorted-set work on a set of PLAYERS members: ZREVRANGE 0 99 WITHSCORES + ZREVRANK for a
#     query, ZADD with appendfsync always for a score.
# Usage: bench/server/cluster.sh [PROCESS_COUNTS...]   (default: 1 2 4)
# Settings: SERVER (binary), PLAYERS (1000000), DURATION (seconds per run, 10), CONNECTIONS (128),
#           WRK_THREADS (6), SERVER_CPUS (2,3,4,5: one per process), REDIS_CPU (6),
#           LOAD_CPUS (8-14), PROBES (100), PIPELINE (8: requests a send in the pipelined runs),
#           PORT (18700), OUT (build/server/cluster-results.txt).
# Seeded players have no sign-in tokens: the servers run with --score-auth optional here.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
SERVER=${SERVER:-$root/build/release/gameserver/glintmask-server}
PLAYERS=${PLAYERS:-1000000}
DURATION=${DURATION:-10}
CONNECTIONS=${CONNECTIONS:-128}
WRK_THREADS=${WRK_THREADS:-6}
SERVER_CPUS=${SERVER_CPUS:-2,3,4,5}
REDIS_CPU=${REDIS_CPU:-6}
LOAD_CPUS=${LOAD_CPUS:-8-14}
PROBES=${PROBES:-100}
PIPELINE=${PIPELINE:-8}
PORT=${PORT:-18700}
OUT=${OUT:-$root/build/server/cluster-results.txt}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 2 4)
IFS=, read -r -a cpus <<<"$SERVER_CPUS"

for tool in wrk redis-server redis-benchmark redis-cli taskset python3; do
  command -v "$tool" >/dev/null || { echo "cluster.sh: $tool is missing (apt-get install wrk redis-server redis-tools)" >&2; exit 1; }
done
[ -x "$SERVER" ] || { echo "cluster.sh: no server binary at $SERVER (build it: cmake --build --preset release)" >&2; exit 1; }

work=$(mktemp -d)
pgdir=/tmp/glintmask-bench-pg-$(id -u)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null || true; done
  GLINTMASK_PG_DIR=$pgdir "$root/scripts/start-postgres" --stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$(dirname "$OUT")"
: >"$OUT"
say() { printf '%s\n' "$*" | tee -a "$OUT"; }

# A PostgreSQL of the benchmark's own, durable like a deployment's (fsync on).
eval "$(GLINTMASK_PG_DIR=$pgdir GLINTMASK_PG_PORT=57432 GLINTMASK_PG_DB=bench GLINTMASK_PG_DURABLE=1 "$root/scripts/start-postgres")"
db=$GLINTMASK_TEST_POSTGRES_URL
psql -X -q "$db" -c "DROP SCHEMA IF EXISTS public CASCADE; CREATE SCHEMA public" >/dev/null

say "# glintmask-server cluster benchmark, $(date -u +%Y-%m-%dT%H:%M:%SZ), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s.%N)
"$SERVER" --database "$db" --data-dir "$work" admin seed --players "$PLAYERS" >/dev/null 2>"$work/seed.log"
say "# $PLAYERS players seeded on PostgreSQL in $(echo "$(date +%s.%N) - $start" | bc) s"
say "# servers on cpus $SERVER_CPUS (one each, --threads 1), redis on cpu $REDIS_CPU, wrk ($WRK_THREADS threads, $CONNECTIONS connections, ${DURATION}s) and redis-benchmark on cpus $LOAD_CPUS"
say "# kind processes rps p50_us p99_us errors"

run_wrk() {  # label kind processes [pipeline]
  GM_KIND=$2 GM_PLAYERS=$PLAYERS GM_PIPELINE=${4:-1} taskset -c "$LOAD_CPUS" wrk -t"$WRK_THREADS" -c"$CONNECTIONS" -d"${DURATION}s" --timeout 10s \
    -s "$here/request.lua" "http://127.0.0.1:$PORT" | awk -v n="$3" -v l="$1" '/^RESULT/ {print "server." l, n, $3, $4, $5, $6}'
}

probe() {  # label processes
  local r
  r=$(python3 "$here/visibility.py" 127.0.0.1 "$PORT" 1 "$PROBES" $((8 * $2)))
  echo "visibility.$1 $2 $r"
}

redis_run() {  # tag options...
  local tag=$1; shift
  rport=$(( 20000 + RANDOM % 20000 ))
  rm -rf "$work/redis-$tag"
  mkdir -p "$work/redis-$tag"
  taskset -c "$REDIS_CPU" redis-server --port "$rport" --bind 127.0.0.1 --dir "$work/redis-$tag" --save "" "$@" \
    --daemonize no >"$work/redis-$tag.log" 2>&1 &
  redis_pid=$!
  pids+=("$redis_pid")
  for _ in $(seq 1 100); do [ "$(redis-cli -p "$rport" ping 2>/dev/null)" = PONG ] && break; sleep 0.1; done
}
redis_stop() { kill "$redis_pid"; wait "$redis_pid" 2>/dev/null || true; }
rb() {  # label processes command...
  local label=$1 n=$2; shift 2
  taskset -c "$LOAD_CPUS" redis-benchmark -p "$rport" -c "$CONNECTIONS" -n 300000 -r "$PLAYERS" --csv "$@" | tail -n 1 |
    awk -F'","' -v l="$label" -v n="$n" '{gsub(/"/, ""); split($0, f, ","); printf "redis.%s %s %.0f %d %d 0\n", l, n, f[2], f[5]*1000, f[7]*1000}'
}
redis_side() {  # processes
  redis_run mem --appendonly no
  redis-cli -p "$rport" EVAL "for i=0,tonumber(ARGV[1])-1 do redis.call('ZADD', KEYS[1], math.random(0,100000), string.format('p%012d', i)) end return 0" 1 lb "$PLAYERS" >/dev/null
  rb zrevrange "$1" ZREVRANGE lb 0 99 WITHSCORES | tee -a "$OUT"
  rb zrevrank "$1" ZREVRANK lb p__rand_int__ | tee -a "$OUT"
  redis_stop
  redis_run aof --appendonly yes --appendfsync always
  rb zadd.fsync "$1" ZADD lb __rand_int__ p__rand_int__ | tee -a "$OUT"
  redis_stop
}

for n in "${sizes[@]}"; do
  [ "$n" -le "${#cpus[@]}" ] || { echo "cluster.sh: $n processes need $n cpus in SERVER_CPUS" >&2; exit 1; }
  started=()
  t0=$(date +%s.%N)
  for i in $(seq 0 $((n - 1))); do
    taskset -c "${cpus[$i]}" "$SERVER" --listen "127.0.0.1:$PORT" --reuse-port --database "$db" --data-dir "$work" \
      --threads 1 --rate-limit 0 --score-auth optional --default-max-score 2147483647 \
      --max-connections 20000 --max-connections-per-address 20000 >"$work/s$i.out" 2>"$work/s$i.err" &
    pids+=($!)
    started+=($!)
    for _ in $(seq 1 1200); do grep -q 'listening on' "$work/s$i.out" 2>/dev/null && break; sleep 0.1; done
    grep -q 'listening on' "$work/s$i.out" || { cat "$work/s$i.err" >&2; exit 1; }
  done
  say "# $n process(es) ready (each loaded the boards) in $(echo "$(date +%s.%N) - $t0" | bc) s"
  DURATION=2 run_wrk warmup leaderboard "$n" >/dev/null
  run_wrk leaderboard leaderboard "$n" | tee -a "$OUT"
  # The same, pipelined: the load costs wrk less, for when wrk's cores are the limit.
  run_wrk leaderboard.pipelined leaderboard "$n" "$PIPELINE" | tee -a "$OUT"
  run_wrk score score "$n" | tee -a "$OUT"
  # The visibility bound under load: queries, then scores, from wrk beside the probe.
  (DURATION=$((DURATION * 2)) run_wrk under.leaderboard leaderboard "$n" >"$work/under-lb") &
  sleep 2; probe under.leaderboard "$n" | tee -a "$OUT"; wait $!
  (DURATION=$((DURATION * 2)) run_wrk under.score score "$n" >"$work/under-sc") &
  sleep 2; probe under.score "$n" | tee -a "$OUT"; wait $!
  for p in "${started[@]}"; do kill "$p"; wait "$p" 2>/dev/null || true; done
  # Each process's own count of the delay from a score's submission on another process to its board.
  for i in $(seq 0 $((n - 1))); do
    sed -n "s/^glintmask-server: scores of other processes: /feed.process$((i + 1)) $n /p" "$work/s$i.err" | tee -a "$OUT"
  done
  redis_side "$n"
done

# One leaderboard query = ZREVRANGE 0 99 + ZREVRANK: its Redis rate is 1 / (1/r1 + 1/r2).
awk '
  $1 == "server.leaderboard" { lb[$2] = $3 } $1 == "server.score" { sc[$2] = $3 } $1 == "server.leaderboard.pipelined" { lbp[$2] = $3 }
  $1 == "redis.zrevrange" { r1[$2] = $3 } $1 == "redis.zrevrank" { r2[$2] = $3 } $1 == "redis.zadd.fsync" { za[$2] = $3 }
  $1 ~ /^visibility/ { if ($7 > vmax[$2]) vmax[$2] = $7; over[$2] += $8 }
  END {
    for (n in lb) {
      red = (r1[n] > 0 && r2[n] > 0) ? 1 / (1 / r1[n] + 1 / r2[n]) : 0
      printf "# %s process(es): leaderboard %.0f/s, pipelined %.0f/s (redis %.0f/s), scores %.0f/s (redis ZADD fsync %.0f/s), visibility max %.1f ms, %d probes over 100 ms\n", n, lb[n], lbp[n], red, sc[n], za[n], vmax[n], over[n]
    }
    if (lb[1] > 0 && lb[4] > 0) printf "# leaderboard scaling 1 -> 4 processes: %.2f x, pipelined %.2f x (target >= 3)\n", lb[4] / lb[1], lbp[4] / lbp[1]
  }' "$OUT" | sort | tee -a "$OUT.summary"
cat "$OUT.summary" >>"$OUT"; rm -f "$OUT.summary"
echo "results in $OUT"
