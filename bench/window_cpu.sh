#!/usr/bin/env bash
# The window front end's CPU share (from the scheduler's own account) and wake-ups a
# second, its game thread and its sound threads apart, at the title (music) and at the
# stake prompt (the roulette spinning, silent), under Xvfb; keys are typed with xdotool.
#   bench/window_cpu.sh [BUILD_DIR] [--system-sound]
# BUILD_DIR defaults to build-perf. Sound goes to SDL's dummy driver unless
# --system-sound: then SDL_AUDIODRIVER is unset and the game plays as on a player's
# machine (ALSA's default device, a sound server behind it if there is one).
# Needs xvfb and xdotool.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(dirname "$here")/build-perf
sound=dummy
for arg in "$@"; do
  case "$arg" in
    --system-sound) sound=system ;;
    *) build=$arg ;;
  esac
done
build=$(cd "$build" && pwd)
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "window_cpu.sh: needs $tool (apt-get install xvfb xdotool)" >&2; exit 1; }
done
. "$here/window_session.sh"
start_xvfb
cd "$build/game"
if [ "$sound" = dummy ]; then export SDL_AUDIODRIVER=dummy; else unset SDL_AUDIODRIVER; fi
./kyscolor --window >/dev/null 2>&1 &
game=$!  # the launcher plays in its own process
trap 'kill $game $xvfb_pid 2>/dev/null || true; rm -f "$floor_file"' EXIT
sleep 2
# One line per thread: "game|sound wake-ups ns". The game's thread is the process's own.
threads() {
  local t kind
  for t in /proc/$game/task/*; do
    kind=sound
    [ "${t##*/}" = "$game" ] && kind=game
    echo "$kind $(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status") $(cut -d' ' -f1 "$t/schedstat")"
  done
}
sum() { awk -v k="$1" -v f="$2" '$1 == k {s += $f} END {print s + 0}'; }
# A bare 60 Hz ppoll loop runs beside each measurement: this machine's floor in the
# same seconds (bench/bare_wakeups).
bare=$build/bench/bare_wakeups
floor_file=$(mktemp)
measure() {
  local before after floor="" bare_pid=""
  if [ -x "$bare" ]; then
    "$bare" --ppoll 60 >"$floor_file" &
    bare_pid=$!
  fi
  before=$(threads); sleep 10; after=$(threads)
  if [ -n "$bare_pid" ]; then wait "$bare_pid"; floor=$(cat "$floor_file"); fi
  local gw=$(( ($(sum game 2 <<<"$after") - $(sum game 2 <<<"$before")) / 10 ))
  local sw=$(( ($(sum sound 2 <<<"$after") - $(sum sound 2 <<<"$before")) / 10 ))
  local gc=$(( $(sum game 3 <<<"$after") - $(sum game 3 <<<"$before") ))
  local sc=$(( $(sum sound 3 <<<"$after") - $(sum sound 3 <<<"$before") ))
  # Threads that ended meanwhile (a device's opener) are not counted.
  printf '| window, %s, sound: %s | <= 1 %% | %s %% of a core (game thread %s, sound threads %s); wake-ups a second: game thread %s, sound threads %s |\n' \
    "$1" "$sound" "$(echo "scale=2; ($gc + $sc) / 100000000" | bc)" \
    "$(echo "scale=2; $gc / 100000000" | bc)" "$(echo "scale=2; $sc / 100000000" | bc)" "$gw" "$sw"
  if [ -n "$floor" ]; then
    printf '|   beside it: a bare 60 Hz ppoll loop | (the floor) | %.2f %% of a core; the game thread is %.2fx that |\n' \
      "$floor" "$(echo "scale=4; $gc / 100000000 / $floor" | bc)"
  fi
}
measure "title page"
window_to_stake_prompt 1
sleep 8
measure "stake prompt, roulette spinning"
