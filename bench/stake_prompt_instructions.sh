#!/usr/bin/env bash
# Instructions the game runs a second at the stake prompt (the roulette spinning),
# counted exactly by valgrind's callgrind: a figure the machine's load does not move,
# unlike CPU time. In the terminal the game runs muted in tmux at 80 x 25; with
# --window in a window on an Xvfb of its own (SDL's dummy sound driver, keys by xdotool).
#   bench/stake_prompt_instructions.sh [--window] [GAME_DIR]   (default build-perf/game)
# Needs valgrind and tmux, or xvfb and xdotool for the window.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=$(dirname "$here")/build-perf/game
window=0
for arg in "$@"; do
  case "$arg" in
    --window) window=1 ;;
    *) game=$arg ;;
  esac
done
game=$(cd "$game" && pwd)
tools=(valgrind callgrind_control)
if [ $window = 1 ]; then tools+=(Xvfb xdotool); else tools+=(tmux); fi
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "stake_prompt_instructions.sh: needs $tool" >&2; exit 1; }
done
work=$(mktemp -d)
session=zeko-instructions-$$
pids=()
trap 'tmux kill-session -t "$session" 2>/dev/null || true; kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
run_game=(valgrind --tool=callgrind --trace-children=yes "--callgrind-out-file=$work/out.%p")
# Under callgrind everything runs some fifty times slower: generous pauses.
if [ $window = 1 ]; then
  . "$here/window_session.sh"
  start_xvfb
  pids+=("$xvfb_pid")
  sleep 1
  (cd "$game" && XDG_STATE_HOME="$work" SDL_AUDIODRIVER=dummy "${run_game[@]}" ./kyscolor --window \
     >/dev/null 2>&1) &
  pids+=($!)
  sleep 15
  window_to_stake_prompt 3
  where=window
else
  tmux new-session -d -s "$session" -x 80 -y 25 \
    "cd '$game' && XDG_STATE_HOME='$work' ${run_game[*]} ./kyscolor --mute 2>/dev/null"
  sleep 8; tmux send-keys -t "$session" x
  sleep 2; tmux send-keys -t "$session" 1
  sleep 2; tmux send-keys -t "$session" abc Enter
  where=terminal
fi
sleep 20
callgrind_control -z >/dev/null 2>&1
sleep 10
callgrind_control -d >/dev/null 2>&1
sleep 1
total=$(grep -h '^summary:' "$work"/out.*.1 | awk '{print $2}' | head -1)
echo "| $where game, stake prompt: instructions a second, all threads (callgrind, 10 s) | $((total / 10)) |"
