#!/usr/bin/env bash
# Shared by ./play and ./run-tests: makes sure the build tools and libraries are
# there (installing them on Debian when run as root), then configures and builds.
set -euo pipefail

# What building and playing the game needs, and what the tests, benchmarks and
# fuzzing add to it.
ZEKO_GAME_PACKAGES=(cmake ninja-build g++ make pkg-config libncurses-dev libsdl2-dev libasound2-dev zlib1g-dev
                    unifont gettext)
ZEKO_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev xvfb xdotool clang
                    libclang-rt-14-dev tmux time appstream groff-base man-db locales xdg-user-dirs
                    dpkg-dev debhelper lintian fakeroot)

# zeko_missing_packages PACKAGE...: those not installed, in one dpkg query.
zeko_missing_packages() {
  local installed
  installed=" $(dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null |
    awk '$NF == "installed" { printf "%s ", $1 }') "
  local missing=()
  for p in "$@"; do
    [[ $installed == *" $p "* ]] || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

# zeko_install_dependencies PACKAGE...: a list found complete is remembered in
# build/ until the package database next changes.
zeko_install_dependencies() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "This is not a Debian system: install $* (or their equivalents) yourself." >&2
    return 0
  fi
  local stamp
  stamp="$ZEKO_ROOT/build/.packages-$(echo "$*" | cksum | cut -d' ' -f1)"
  [ "$stamp" -nt /var/lib/dpkg/status ] && return 0
  local missing
  missing=$(zeko_missing_packages "$@")
  if [ -z "$missing" ]; then
    mkdir -p "$ZEKO_ROOT/build" && touch "$stamp"
    return 0
  fi
  if [ "$(id -u)" = 0 ]; then
    echo "Installing $missing ..." >&2
    local log
    log=$(mktemp)
    export DEBIAN_FRONTEND=noninteractive
    # shellcheck disable=SC2086
    if ! { apt-get update -qq && apt-get install -y -qq $missing; } >"$log" 2>&1; then
      tail -n 20 "$log" >&2
      rm -f "$log"
      echo "Installing the packages failed." >&2
      exit 1
    fi
    rm -f "$log"
  else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y $missing" >&2
    exit 1
  fi
}

# The terminal's width, where standard error is one (80 when it cannot be told).
zeko_columns() {
  local size
  size=$(stty size 2>/dev/null </dev/tty || true)
  echo "${size#* }" | grep -E '^[0-9]+$' || echo 80
}

# Reads a build's output, keeps it in LOG and shows LABEL with the percentage done,
# but only once there is something to build: on a terminal one line updated in place
# and never wider than the terminal (a wrapped line would be copied at each update),
# otherwise a plain line at each tenth.
zeko_show_progress() {
  local label=$1 log=$2 line percent shown=0 last=-1 width
  : >"$log"
  if [ -t 2 ]; then
    # "LABEL 100%" fits, with the last column free (some terminals wrap on it).
    width=$(($(zeko_columns) - 6))
    if [ ${#label} -gt "$width" ] && [ "$width" -gt 3 ]; then label="${label:0:$((width - 3))}..."; fi
  fi
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    # Ninja counts steps ("[3/120] ..."), make shows a percentage ("[ 45%] ...").
    # Only steps that build something count: a glance at the globs is no work.
    local work='(Building|Linking|Generating|Converting|Checking|Embedding|Compiling|Translating)'
    if [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\ $work ]]; then
      percent=$((BASH_REMATCH[1] * 100 / BASH_REMATCH[2]))
    elif [[ $line =~ ^\[\ *([0-9]+)%\]\ $work ]]; then
      percent=${BASH_REMATCH[1]}
    else
      continue
    fi
    if [ -t 2 ]; then
      printf '\r%s %3d%%' "$label" "$percent" >&2
    elif [ $((percent / 10)) != "$last" ]; then
      echo "$label $percent%" >&2
      last=$((percent / 10))
    fi
    shown=1
  done
  if [ $shown = 1 ] && [ -t 2 ]; then printf '\r%s done\n' "$label" >&2; fi
}

# zeko_build_targets BUILD_DIR LABEL TARGET...: builds with progress; on failure
# shows the errors and where the whole log is.
zeko_build_targets() {
  local dir=$1 label=$2
  shift 2
  local jobs targets=()
  jobs=$(nproc 2>/dev/null || echo 2)
  local status=0
  if [ -f "$dir/build.ninja" ] && command -v ninja >/dev/null 2>&1; then
    # Straight to Ninja: cmake --build would add its own start-up to every ./play.
    ninja -C "$dir" -j "$jobs" "$@" 2>&1 | zeko_show_progress "$label" "$dir.build.log" || status=$?
  else
    for t in "$@"; do targets+=(--target "$t"); done
    cmake --build "$dir" -j "$jobs" "${targets[@]}" 2>&1 |
      zeko_show_progress "$label" "$dir.build.log" || status=$?
  fi
  if [ $status != 0 ]; then
    grep -E 'error|Error' "$dir.build.log" | head -n 40 >&2 || true
    echo "Build failed; the whole log is in $dir.build.log" >&2
    exit 1
  fi
}

# A new build folder uses Ninja where it is installed: it finds that nothing needs
# building in a fraction of the time make takes.
zeko_configure() {
  local dir=$1
  shift
  if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    set -- -G Ninja "$@"
  fi
  cmake -S "$ZEKO_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >"$dir.configure.log" 2>&1 || {
    cat "$dir.configure.log" >&2
    exit 1
  }
}

# A build folder as the player sees it: relative to the game's own folder (build/).
zeko_short_path() {
  case "$1" in
    "$ZEKO_ROOT"/*) echo "${1#"$ZEKO_ROOT"/}/" ;;
    *) echo "$1" ;;
  esac
}

# zeko_build BUILD_DIR: everything, the tests included.
zeko_build() {
  zeko_configure "$1" -DZEKO_BUILD_TESTS=ON
  zeko_build_targets "$1" "Building ZEKO 7000 and its tests in $(zeko_short_path "$1") ..."
}

# zeko_build_game BUILD_DIR: the game's own programs and files only. A folder that
# was configured before is only brought up to date (CMake reconfigures by itself
# when its files changed), so an unchanged game starts at once. A folder made by
# an older version of these scripts (with make) is made anew.
zeko_build_game() {
  local short
  short=$(zeko_short_path "$1")
  local label="Building ZEKO 7000 in $short ..."
  if ! grep -qs '^ZEKO_BUILD_TESTS:' "$1/CMakeCache.txt"; then
    rm -rf "$1/CMakeCache.txt" "$1/CMakeFiles"
    label="Building ZEKO 7000 in $short (the first time takes a minute or two) ..."
    echo "Configuring the build in $short ..." >&2
    zeko_configure "$1" -DZEKO_BUILD_TESTS=OFF
  fi
  zeko_build_targets "$1" "$label" zeko_programs
}

# zeko_state_folder: where the high-score table lasts between games, the folder the
# installed zeko7000 uses. A relative XDG_STATE_HOME is invalid and ignored, as the
# XDG rules say: it would name a folder wherever the player happens to stand.
zeko_state_folder() {
  case "${XDG_STATE_HOME:-}" in
    /*) printf '%s\n' "$XDG_STATE_HOME/zeko7000" ;;
    *) printf '%s\n' "$HOME/.local/state/zeko7000" ;;
  esac
}
