#!/usr/bin/env bash
# How long ./play takes from the command to the title on the screen when nothing needs
# building: the package check, the build tool's look, and the game's own start, in a
# tmux terminal of 80 x 25. Prints each run and the median.  bench/play_start.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-10}
socket="zeko-play-start-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true' EXIT
"$root/play" --version >/dev/null  # builds whatever is missing first
times=()
for _ in $(seq 1 "$runs"); do
  start=$(date +%s%N)
  tmux -L "$socket" new-session -d -x 80 -y 25 "$root/play --mute"
  until tmux -L "$socket" capture-pane -p 2>/dev/null | grep -q "PAINA JOTAIN"; do sleep 0.01; done
  end=$(date +%s%N)
  tmux -L "$socket" kill-server
  times+=($(((end - start) / 1000000)))
  echo "title after ${times[-1]} ms"
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print "median " a[int((NR + 1) / 2)] " ms" }'
