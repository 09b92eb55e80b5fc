#!/usr/bin/env bash
# The programs' own messages: every one of them has a Finnish translation, and a
# player whose locale is Finnish reads them in Finnish (usage, error lines and the
# small-terminal notice), anyone else in English.
#   translations_test.sh SOURCE_DIR GAME_DIR
set -euo pipefail
source_dir=$1
game=$2
work=$(mktemp -d)
socket="zeko-language-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "translations test: $*" >&2
  exit 1
}

# Every message the sources pass to Tr (or the zeko7000 command to say) is in fi.po.
cd "$source_dir"
# shellcheck disable=SC2046
xgettext --from-code=UTF-8 -L C++ --keyword=Tr --keyword=Because:1 --keyword=Said:1 --keyword=Why:1 \
  -o "$work/all.pot" $(find platform formats launchers -name '*.cpp' | sort)
xgettext -j -L Shell --keyword=say -o "$work/all.pot" packaging/zeko7000.in
msgcmp po/fi.po "$work/all.pot" 2>"$work/msgcmp.log" || fail "not in po/fi.po: $(cat "$work/msgcmp.log")"
# A message only reaches fi.po through Tr: an English line put together outside it, for an
# error or an exception, is one the player would read untranslated.
# shellcheck disable=SC2046
bare=$(grep -nE '(runtime_error|error =|why =) *\(?(std::string\()?"[a-zA-Z]' \
  $(find platform launchers -name '*.cpp' -not -path 'platform/web/*') || true)
[ -z "$bare" ] || fail "a message outside Tr: $bare"
untranslated=$(msgattrib --untranslated --no-obsolete po/fi.po)
[ -z "$untranslated" ] || fail "untranslated in po/fi.po: $untranslated"

# A Finnish locale of the test's own: the machine need not have one generated.
localedef -i fi_FI -f UTF-8 "$work/fi_FI.UTF-8" 2>/dev/null || [ -d "$work/fi_FI.UTF-8" ] ||
  fail "cannot make a Finnish locale (the locales package)"
finnish=(env -i PATH="$PATH" LOCPATH="$work" LC_ALL=fi_FI.UTF-8)
english=(env -i PATH="$PATH" LC_ALL=C.UTF-8)

"${finnish[@]}" "$game/kyscolor" --help | grep -q "^Käyttö: kyscolor" || fail "kyscolor --help is not Finnish"
"${english[@]}" "$game/kyscolor" --help | grep -q "^Usage: kyscolor" || fail "kyscolor --help is not English"
error=$("${finnish[@]}" "$game/kysmain" --bogus 2>&1 || true)
[ "$error" = "kysmain: tuntematon valitsin '--bogus' (katso --help)" ] || fail "error line: $error"

# The window's lines, with nothing from the libraries before them: no display at all, and
# a display that is not there (no Wayland, no runtime folder: SDL must not try Wayland).
line=$(cd "$work" && "${finnish[@]}" "$game/kysmain" --window --mute 2>&1 || true)
[ "$line" = "kysmain: ikkunalle ei ole näyttöä (DISPLAY ja WAYLAND_DISPLAY puuttuvat): pelaa sen sijaan päätteessä ilman valitsinta --window" ] ||
  fail "the window's no-display line: $line"
# (Under AddressSanitizer, the leak checker's report of what libdbus keeps when SDL gives
# up is not the game's line: it is left out.)
line=$(cd "$work" && "${finnish[@]}" DISPLAY=:97 ASAN_OPTIONS=detect_leaks=0 "$game/kysmain" --window --mute 2>&1 || true)
[[ $line == "kysmain: ikkunaa ei voi avata ("*"): pelaa sen sijaan"* && $line != *$'\n'* ]] ||
  fail "the window's line with no X server: $line"

# The notice a Finnish player most often meets: a terminal too small.
tmux -L "$socket" new-session -d -x 70 -y 20 -c "$work" \
  "cd '$game' && ${finnish[*]} TERM=xterm-256color ./kysmain --mute; sleep 30"
for _ in $(seq 1 100); do
  tmux -L "$socket" capture-pane -p | grep -q "vähintään 80x25" && break
  sleep 0.1
done
tmux -L "$socket" capture-pane -p | grep -q "ZEKO 7000 tarvitsee vähintään 80x25-päätteen (tämä on 70x20)" ||
  fail "the small-terminal notice: $(tmux -L "$socket" capture-pane -p | head -n 2)"
echo "translations test: ok"
