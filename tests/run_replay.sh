#!/bin/sh
# Runs one replay script in a scratch folder holding the game's screen image files,
# so snapshots never land in the build tree. Flags for kysreplay may follow a
# "# flags:" comment on the script's first line.
set -eu
game_dir=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$game_dir"/SC*.000 "$work"/ 2>/dev/null || true
flags=$(sed -n '1s/^# flags://p' "$script")
cd "$work"
# shellcheck disable=SC2086
exec "$game_dir/kysreplay" $flags "$script"
