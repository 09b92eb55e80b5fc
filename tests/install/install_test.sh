#!/usr/bin/env bash
# Installs the build into a scratch prefix and starts the installed game the way a
# player would, with `zeko7000` in a terminal: the files land where they belong, the
# game runs from the player's own folder, and nothing is written where they stand.
set -euo pipefail
build=$1
work=$(mktemp -d)
socket="zeko-install-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "install test: $*" >&2
  exit 1
}

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install failed"; }

for f in games/kyscolor games/kysmono games/kysmain games/zeko7000 \
         share/zeko7000/SCMN.000 share/zeko7000/SCQM.000 share/zeko7000/SCRR.000 share/zeko7000/SCB1.000 \
         share/man/man6/zeko7000.6 share/applications/zeko7000.desktop \
         share/icons/hicolor/scalable/apps/zeko7000.svg share/doc/zeko7000/LICENSE share/doc/zeko7000/NOTICE; do
  [ -e "$prefix/$f" ] || fail "$f was not installed"
done
"$prefix/games/kyscolor" --version | grep -q kyscolor || fail "kyscolor --version"
"$prefix/games/kysmain" --help | grep -q Usage || fail "kysmain --help"
if command -v groff >/dev/null 2>&1; then
  warnings=$(groff -man -Tutf8 -ww -z "$prefix/share/man/man6/zeko7000.6" 2>&1 || true)
  [ -z "$warnings" ] || fail "the man page has warnings: $warnings"
fi

# The installed game, in a terminal, from a folder the player happens to stand in.
mkdir -p "$work/home/stand" "$work/state"
tmux -L "$socket" new-session -d -x 80 -y 25 -c "$work/home/stand" \
  "env HOME=$work/home XDG_STATE_HOME=$work/state TERM=xterm-256color LANG=C.UTF-8 $prefix/games/zeko7000 --mute; sleep 30"
shows() {
  for _ in $(seq 1 100); do
    tmux -L "$socket" capture-pane -p 2>/dev/null | grep -q "$1" && return 0
    sleep 0.1
  done
  return 1
}
shows "PAINA JOTAIN" || fail "the title screen did not show: $(tmux -L "$socket" capture-pane -p)"
tmux -L "$socket" send-keys x
shows "VALITSE PELITAPA" || fail "the menu did not show"
game="$work/state/zeko7000"
[ -e "$game/SCRBC 1" ] || fail "no snapshot in the player's game folder"
for f in SCMN.000 SCQM.000 SCRR.000 SCB1.000; do
  [ -L "$game/$f" ] || fail "$f is not linked into the game folder"
done
[ -z "$(ls -A "$work/home/stand")" ] || fail "files were left where the player stands: $(ls -A "$work/home/stand")"
tmux -L "$socket" send-keys C-c

# A relative XDG_STATE_HOME is ignored: the game folder is the default one, not one
# made where the player stands.
tmux -L "$socket" new-window -c "$work/home/stand" \
  "env HOME=$work/home XDG_STATE_HOME=relative TERM=xterm-256color LANG=C.UTF-8 $prefix/games/zeko7000 --mute; sleep 30"
shows "PAINA JOTAIN" || fail "the title screen did not show with a relative XDG_STATE_HOME"
[ -d "$work/home/.local/state/zeko7000" ] || fail "a relative XDG_STATE_HOME was not ignored"
[ -z "$(ls -A "$work/home/stand")" ] || fail "a relative XDG_STATE_HOME made a folder where the player stands"
tmux -L "$socket" send-keys C-c
echo "install test: ok"
