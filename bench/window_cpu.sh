#!/usr/bin/env bash
# The window front end's CPU share (all threads, from the scheduler's own account) and
# its game thread's wake-ups a second at the title and at the stake prompt (the
# roulette spinning), under Xvfb with SDL's dummy sound driver; keys are typed with
# xdotool.   bench/window_cpu.sh [BUILD_DIR]      (default build-perf; needs xvfb, xdotool)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$(dirname "$here")/build-perf}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "window_cpu.sh: needs $tool (apt-get install xvfb xdotool)" >&2; exit 1; }
done
display=77
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
export DISPLAY=:$display
Xvfb "$DISPLAY" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
cd "$build/game"
SDL_AUDIODRIVER=dummy ./kyscolor --window >/dev/null 2>&1 &
game=$!  # kyscolor becomes kysmain: the same process
trap 'kill $game $xvfb 2>/dev/null || true' EXIT
sleep 2
cpu_ns() {
  local total=0 ran _
  for f in /proc/$game/task/*/schedstat; do read -r ran _ < "$f"; total=$((total + ran)); done
  echo "$total"
}
wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$game/status"; }
measure() {
  local c0 s0 c1 s1
  c0=$(cpu_ns); s0=$(wakeups); sleep 10; c1=$(cpu_ns); s1=$(wakeups)
  printf '| window, %s | <= 1 %% | %s %% of a core, game thread %s wake-ups a second |\n' "$1" \
    "$(echo "scale=2; ($c1 - $c0) / 100000000" | bc)" "$(( (s1 - s0) / 10 ))"
}
measure "title page"
window=$(xdotool search --name "ZEKO" | head -1)
xdotool key --window "$window" x; sleep 1
xdotool key --window "$window" 1; sleep 2
xdotool type --window "$window" abc; xdotool key --window "$window" Return; sleep 8
measure "stake prompt, roulette spinning"
