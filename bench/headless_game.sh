#!/usr/bin/env bash
# CPU time of a scripted 20-turn game (bench/twenty_turns.kys) on the simulated
# machine: 10 runs of kysreplay in a scratch copy of the game folder, each run's
# user + system CPU from getrusage.
#   bench/headless_game.sh [GAME_DIR]      (default build-perf/game)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=${1:-$(dirname "$here")/build-perf/game}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$game"/SC*.000 "$scratch"/
cd "$scratch"

python3 - "$game/kysreplay" "$here/twenty_turns.kys" <<'EOF'
import re, resource, statistics, subprocess, sys
kysreplay, script = sys.argv[1], sys.argv[2]
cpu = []
for _ in range(10):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    run = subprocess.run([kysreplay, script], capture_output=True, text=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if run.returncode != 0:
        sys.exit("kysreplay failed:\n" + run.stderr)
    cpu.append(after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime)
state = re.search(r'"questions":\[(\d+),(\d+)\]', run.stdout)
turns = int(state.group(1)) + int(state.group(2)) - 1  # the last count is the next turn's
median = statistics.median(cpu)
print("CPU seconds per run:", " ".join(f"{c:.3f}" for c in cpu))
print(f"| headless {turns}-turn game, CPU (10 runs) | <= 0.5 s | median {median:.3f} s "
      f"(max {max(cpu):.3f} s) | {'yes' if median <= 0.5 else 'NO'} |")
EOF
