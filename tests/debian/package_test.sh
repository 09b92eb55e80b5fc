#!/usr/bin/env bash
# The Debian package: built with Debian's own tools, lintian clean, installed into a
# scratch root (dpkg --root, the real system untouched) where the game starts from
# /usr/games and finds its programs, window module, messages and pictures, then purged
# with nothing of it left.
#   package_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package test: $*" >&2
  exit 1
}

"$source_dir/scripts/build-deb" "$work/out" >/dev/null || fail "scripts/build-deb failed"
deb=$(ls "$work"/out/zeko7000_*.deb)
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  fail "lintian: $(cat "$work/lintian.log")"

root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
in_root() { dpkg --root="$root" --log=/dev/null --force-not-root --force-script-chrootless "$@"; }
in_root --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.log")"
for f in usr/games/zeko7000 usr/lib/games/zeko7000/kysmain usr/lib/games/zeko7000/zeko_sdl.so \
         usr/share/games/zeko7000/SCMN.000 usr/share/man/man6/zeko7000.6.gz \
         usr/share/man/fi/man6/zeko7000.6.gz usr/share/locale/fi/LC_MESSAGES/zeko7000.mo \
         usr/share/applications/zeko7000.desktop usr/share/icons/hicolor/scalable/apps/zeko7000.svg \
         usr/share/metainfo/fi.zeko7000.zeko7000.metainfo.xml; do
  [ -e "$root/$f" ] || fail "$f is not in the package"
done

if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate-tree --no-net "$root/usr" >"$work/appstream.log" 2>&1 ||
    fail "the metainfo does not validate: $(cat "$work/appstream.log")"
fi

# Played from the scratch root as a player of that system would start it.
home="$work/home"
mkdir -p "$home"
player=(env -i HOME="$home" PATH=/usr/bin:/bin TERM=xterm-256color LANG=C.UTF-8)
version=$("${player[@]}" "$root/usr/games/zeko7000" --version) || fail "zeko7000 --version failed"
[[ $version == kyscolor* ]] || fail "zeko7000 --version says: $version"
if localedef -i fi_FI -f UTF-8 "$work/fi_FI.UTF-8" 2>/dev/null || [ -d "$work/fi_FI.UTF-8" ]; then
  "${player[@]}" LOCPATH="$work" LC_ALL=fi_FI.UTF-8 "$root/usr/games/zeko7000" --help |
    grep -q "^Käyttö: zeko7000" || fail "the installed messages are not found"
  error=$("${player[@]}" LOCPATH="$work" LC_ALL=fi_FI.UTF-8 "$root/usr/lib/games/zeko7000/kysmain" --bogus 2>&1 || true)
  [[ $error == *tuntematon* ]] || fail "kysmain does not find its messages: $error"
fi
[ -L "$home/.local/state/zeko7000/SCMN.000" ] && [ -e "$home/.local/state/zeko7000/SCMN.000" ] ||
  fail "the screen files are not linked into the game folder"
# The window, through the module beside the programs: still playing after a while.
status=0
"${player[@]}" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 3 \
  "$root/usr/games/zeko7000" --window --mute >"$work/window.log" 2>&1 || status=$?
[ $status = 124 ] || fail "the window did not open ($status): $(cat "$work/window.log")"

in_root --purge zeko7000 >"$work/dpkg.log" 2>&1 || fail "dpkg --purge: $(cat "$work/dpkg.log")"
left=$(cd "$root" && find . -mindepth 1 -not -path './var/lib/dpkg*' -not -path './var' -not -path './var/lib')
[ -z "$left" ] || fail "left after the purge: $left"
echo "package test: ok"
