#!/usr/bin/env bash
# Where ./play keeps the high-score table: the folder the installed zeko7000 uses, a
# relative XDG_STATE_HOME ignored as the XDG rules say (it named a folder wherever the
# player stood, and a launcher running in build/game kept no table at all).
#   state_folder_test.sh SOURCE_DIR
set -euo pipefail
. "$1/scripts/setup.sh"
home=/home/player
failed=0
while IFS='|' read -r xdg expected; do
  if [ "$xdg" = "(unset)" ]; then
    got=$(env -u XDG_STATE_HOME HOME="$home" bash -c ". '$1/scripts/setup.sh'; zeko_state_folder")
  else
    got=$(XDG_STATE_HOME="$xdg" HOME="$home" zeko_state_folder)
  fi
  if [ "$got" != "$expected" ]; then
    echo "XDG_STATE_HOME='$xdg': got '$got', expected '$expected'" >&2
    failed=1
  fi
done <<TABLE
/var/state|/var/state/zeko7000
(unset)|$home/.local/state/zeko7000
|$home/.local/state/zeko7000
relstate|$home/.local/state/zeko7000
./state|$home/.local/state/zeko7000
~/state|$home/.local/state/zeko7000
TABLE
[ $failed = 0 ] && echo "state folder test: ok"
exit $failed
