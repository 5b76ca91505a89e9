#!/usr/bin/env bash
# Whole-process benchmark of a headless bot game, run by hand (not by CI), with hyperfine:
#   * offline: no request is sent, so no game server is started;
#   * online: a command-line player signs in, which starts the embedded server, and the score
#     is sent and answered before the game ends.
# Prints each run's mean wall time and how many times faster than real time the game ran
# (game seconds from the trace's "run_end" line over the mean wall time).
# Usage: bench/game/run.sh   Settings: GAME (binary, build/release/apps/game/glintmask), RUNS (30).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
GAME=${GAME:-$root/build/release/apps/game/glintmask}
RUNS=${RUNS:-30}
command -v hyperfine >/dev/null || { echo "run.sh: hyperfine is missing (apt-get install hyperfine)" >&2; exit 1; }
[ -x "$GAME" ] || { echo "run.sh: no game binary at $GAME (build it: cmake --build --preset release)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
game="--headless --fixed-dt --scene 06-MiniGame_Animal_KuraKura --bot --seed 7"
for mode in offline online; do
  extra=""
  [ "$mode" = online ] && extra="--online --player Pemain1 --province Bali"
  data="$work/$mode"
  mkdir -p "$data"
  seconds=$("$GAME" $game $extra --data-dir "$data" --trace - 2>/dev/null |
    sed -n 's/.*"t":\([0-9.]*\),"event":"run_end".*/\1/p')
  hyperfine -N -w 3 -r "$RUNS" --export-json "$work/$mode.json" "$GAME $game $extra --data-dir $data" >/dev/null
  mean=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['results'][0]['mean'])" "$work/$mode.json")
  python3 -c "import sys; s,m=float(sys.argv[2]),float(sys.argv[3]); print(f'{sys.argv[1]}: {s:.1f} s of game in {m*1000:.1f} ms: {s/m:.0f} x real time')" \
    "$mode" "$seconds" "$mean"
done
