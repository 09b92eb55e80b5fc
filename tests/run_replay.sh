#!/bin/sh
# Runs one replay script in a scratch folder holding the game's screen image files,
# so snapshots never land in the build tree. Flags for kysreplay may follow a
# "# flags:" comment on the script's first line; @HERE@ in them is the script's folder.
set -eu
game_dir=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$game_dir"/SC*.000 "$work"/ 2>/dev/null || true
here=$(cd "$(dirname "$script")" && pwd)
flags=$(sed -n '1s/^# flags://p' "$script" | sed "s|@HERE@|$here|g")
cd "$work"
# shellcheck disable=SC2086
exec "$game_dir/kysreplay" $flags "$script"
