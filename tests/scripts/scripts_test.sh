#!/usr/bin/env bash
# What ./play shows before the game: its own usage, and the build's progress: on a
# narrow terminal one line that never wraps, updated in place; into a file or a pipe,
# plain lines.
#   scripts_test.sh SOURCE_DIR
set -euo pipefail
ZEKO_ROOT=$1
work=$(mktemp -d)
socket="zeko-progress-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "scripts test: $*" >&2
  exit 1
}
# ./play --help is ./play's, and builds nothing.
usage=$("$ZEKO_ROOT/play" --help)
[[ $(head -n 1 <<<"$usage") == "Usage: ./play "* ]] || fail "./play --help: $(head -n 1 <<<"$usage")"
grep -q -- "--web" <<<"$usage" || fail "./play --help does not describe --web"

label="Building ZEKO 7000 in /a/rather/long/folder/of/the/player/build (the first time takes a minute or two) ..."
for i in $(seq 1 40); do echo "[$i/40] Building CXX object game/part$i.o"; done >"$work/ninja.out"
run="ZEKO_ROOT='$ZEKO_ROOT'; . '$ZEKO_ROOT/scripts/setup.sh'; zeko_show_progress '$label' '$work/log' <'$work/ninja.out'"

# Not a terminal: a line at each tenth, the whole label in each.
bash -c "$run" 2>"$work/plain.txt"
[ "$(wc -l <"$work/plain.txt")" = 11 ] || fail "plain lines: $(cat "$work/plain.txt")"
grep -qx "$label 100%" "$work/plain.txt" || fail "no last plain line: $(tail -n 1 "$work/plain.txt")"

# A 50-column terminal: one line, no wider than the terminal, ending in done.
tmux -L "$socket" new-session -d -x 50 -y 10 "bash -c \"$run\"; echo finished; sleep 30"
for _ in $(seq 1 50); do
  tmux -L "$socket" capture-pane -p | grep -q finished && break
  sleep 0.1
done
screen=$(tmux -L "$socket" capture-pane -p | sed '/^$/d')
[ "$(wc -l <<<"$screen")" = 2 ] || fail "more than one progress line on the terminal:
$screen"
[[ $(head -n 1 <<<"$screen") == "Building ZEKO 7000 in "*"... done" ]] || fail "the line: $screen"
echo "scripts test: ok"
