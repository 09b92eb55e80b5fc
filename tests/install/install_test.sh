#!/usr/bin/env bash
# Installs the build the way the README says, into a player's ~/.local and (as root,
# in a private mount namespace) into /usr/local, and starts the installed game the way
# a player would: by name from a new login shell, from the man page's name, through
# the desktop entry's command line, and in a terminal. The files land where they
# belong, the game runs from the player's own folder, nothing is written where they
# stand, and the developers' kysreplay is not among the installed programs.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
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

# A new login shell of a player whose home is $home, as a fresh session starts it.
login() {
  local home=$1
  shift
  env -i HOME="$home" USER=player TERM=xterm-256color LANG=C.UTF-8 \
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy bash -l -c "$*"
}

# check_installed PREFIX HOME: what a player finds after installing into PREFIX.
check_installed() {
  local prefix=$1 home=$2
  for f in bin/zeko7000 games/kyscolor games/kysmono games/kysmain \
           share/zeko7000/SCMN.000 share/zeko7000/SCQM.000 share/zeko7000/SCRR.000 \
           share/zeko7000/SCB1.000 share/zeko7000/questions/aurinkokunta.txt \
           share/man/man6/zeko7000.6 \
           share/man/fi/man6/zeko7000.6 share/locale/fi/LC_MESSAGES/zeko7000.mo \
           share/applications/zeko7000.desktop share/metainfo/fi.zeko7000.zeko7000.metainfo.xml \
           share/icons/hicolor/scalable/apps/zeko7000.svg \
           share/doc/zeko7000/LICENSE share/doc/zeko7000/NOTICE; do
    [ -e "$prefix/$f" ] || fail "$f was not installed in $prefix"
  done
  [ -z "$(find "$prefix" -name 'kysreplay*')" ] || fail "kysreplay was installed in $prefix"
  # kysmain looks for its window and sound module in ../<libdir>/zeko7000 from games/.
  [ -n "$(find "$prefix" -path '*/lib*/zeko7000/zeko_sdl.so')" ] ||
    fail "the SDL module was not installed beside the libraries in $prefix"

  local found
  found=$(login "$home" 'command -v zeko7000') || fail "zeko7000 is not found by name ($prefix)"
  [ "$found" = "$prefix/bin/zeko7000" ] || fail "zeko7000 was found as $found, not in $prefix/bin"
  login "$home" 'zeko7000 --help' | grep -q -- '--mono' || fail "zeko7000 --help does not describe --mono"
  found=$(login "$home" 'man -w zeko7000') || fail "man zeko7000 finds nothing ($prefix)"
  [ "$found" = "$prefix/share/man/man6/zeko7000.6" ] || fail "man zeko7000 found $found"

  # The desktop entry's command, as a desktop starts it: still running after a while.
  local exec_line status=0
  exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/zeko7000.desktop")
  login "$home" "timeout 3 $exec_line --mute" >"$work/desktop.log" 2>&1 || status=$?
  [ "$status" = 124 ] || fail "the desktop entry's '$exec_line' ended ($status): $(cat "$work/desktop.log")"
}

# Run again inside the mount namespace below, for the /usr/local install.
if [ "$build" = --check-usr-local ]; then
  check_installed /usr/local "$2"
  exit 0
fi

# A player's home as Debian makes it: its .profile puts ~/.local/bin on PATH.
home="$work/home"
mkdir -p "$home/stand"
cp /etc/skel/.profile "$home/.profile"
prefix="$home/.local"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }
check_installed "$prefix" "$home"

"$prefix/games/kyscolor" --version | grep -q kyscolor || fail "kyscolor --version"
"$prefix/games/kysmain" --help | grep -q Usage || fail "kysmain --help"
if command -v groff >/dev/null 2>&1; then
  for page in man/man6 man/fi/man6; do
    warnings=$(groff -k -man -Tutf8 -ww -z "$prefix/share/$page/zeko7000.6" 2>&1 || true)
    [ -z "$warnings" ] || fail "the man page $page has warnings: $warnings"
  done
fi

# A Finnish player reads zeko7000's own help, and finds the man page, in Finnish.
if localedef -i fi_FI -f UTF-8 "$work/fi_FI.UTF-8" 2>/dev/null || [ -d "$work/fi_FI.UTF-8" ]; then
  finnish="env -i HOME=$home LOCPATH=$work LC_ALL=fi_FI.UTF-8 bash -l -c"
  $finnish 'zeko7000 --help' | grep -q "^Käyttö: zeko7000" || fail "zeko7000 --help is not Finnish"
  found=$($finnish 'man -w zeko7000')
  [ "$found" = "$prefix/share/man/fi/man6/zeko7000.6" ] || fail "man zeko7000 in Finnish found $found"
else
  fail "cannot make a Finnish locale (the locales package)"
fi
appstreamcli validate-tree --no-net "$prefix" >"$work/appstream.log" 2>&1 ||
  fail "the AppStream metainfo does not validate: $(cat "$work/appstream.log")"
grep -q "✔" "$work/appstream.log" || fail "validate-tree has remarks: $(cat "$work/appstream.log")"

# The installed game, in a terminal, started by name from a folder the player happens
# to stand in.
tmux -L "$socket" new-session -d -x 80 -y 25 -c "$home/stand" \
  "env -i HOME=$home TERM=xterm-256color LANG=C.UTF-8 bash -l -c 'cd $home/stand && zeko7000 --mute'; sleep 30"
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
game="$home/.local/state/zeko7000"
[ -e "$game/SCRBC 1" ] || fail "no snapshot in the player's game folder"
grep -q "^ZEKO 7000	0$" "$game/scores" || fail "no high-score table in the player's game folder"
for f in SCMN.000 SCQM.000 SCRR.000 SCB1.000; do
  [ -L "$game/$f" ] || fail "$f is not linked into the game folder"
done
[ -z "$(ls -A "$home/stand")" ] || fail "files were left where the player stands: $(ls -A "$home/stand")"
tmux -L "$socket" send-keys C-c

# A relative XDG_STATE_HOME is ignored: the game folder is the default one, not one
# made where the player stands.
tmux -L "$socket" new-window -c "$home/stand" \
  "env HOME=$home XDG_STATE_HOME=relative TERM=xterm-256color LANG=C.UTF-8 $prefix/bin/zeko7000 --mute; sleep 30"
shows "PAINA JOTAIN" || fail "the title screen did not show with a relative XDG_STATE_HOME"
[ -d "$home/.local/state/zeko7000" ] || fail "a relative XDG_STATE_HOME was not ignored"
[ -z "$(ls -A "$home/stand")" ] || fail "a relative XDG_STATE_HOME made a folder where the player stands"
tmux -L "$socket" send-keys C-c

# Uninstalled as the README says: nothing of the install is left, not even the folders it
# made, and the player's scores stay.
HOME=$home cmake --build "$build" --target uninstall >"$work/uninstall.log" 2>&1 ||
  fail "the uninstall target failed: $(cat "$work/uninstall.log")"
grep -q "high scores stay" "$work/uninstall.log" || fail "the uninstall does not say the scores stay"
left=$(cd "$prefix" && find . -mindepth 1 -not -path './state' -not -path './state/*' | sort)
[ -z "$left" ] || fail "left after the uninstall: $left"
grep -q "^ZEKO 7000	0$" "$game/scores" || fail "the uninstall took the high scores"

# /usr/local, as root installs it: in a mount namespace of its own, so the machine's
# real /usr/local is never touched.
if [ "$(id -u)" = 0 ] && unshare --mount true 2>/dev/null; then
  mkdir -p "$work/root-home"
  cp /etc/skel/.profile "$work/root-home/.profile"
  unshare --mount bash -c '
    set -e
    mount -t tmpfs tmpfs /usr/local
    cmake --install "$1" --prefix /usr/local >"$2/install-usr-local.log" 2>&1
    "$3" --check-usr-local "$4"
  ' _ "$build" "$work" "$here/install_test.sh" "$work/root-home" ||
    fail "the /usr/local install does not work by name"
else
  echo "install test: not root, the /usr/local install was not tried"
fi
echo "install test: ok"
