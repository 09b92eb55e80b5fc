#!/usr/bin/env bash
# Shared by ./play and ./run-tests: makes sure the build tools and libraries are
# there (installing them on Debian when run as root), then configures and builds.
set -euo pipefail

ZEKO_PACKAGES=(cmake g++ make pkg-config libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev
               libsdl2-dev libvterm-dev zlib1g-dev unifont xvfb xdotool clang libclang-rt-14-dev
               tmux time)

zeko_missing_packages() {
  local missing=()
  for p in "${ZEKO_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

zeko_install_dependencies() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "This is not a Debian system: install ${ZEKO_PACKAGES[*]} (or their equivalents) yourself." >&2
    return 0
  fi
  local missing
  missing=$(zeko_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "Installing: $missing" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >&2
    # shellcheck disable=SC2086
    apt-get install -y -qq $missing >&2
  else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y $missing" >&2
    exit 1
  fi
}

# zeko_build BUILD_DIR [cmake args...]
zeko_build() {
  local dir=$1
  shift
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  cmake -S "$ZEKO_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >"$dir.configure.log" 2>&1 || {
    cat "$dir.configure.log" >&2
    exit 1
  }
  cmake --build "$dir" -j "$jobs" >"$dir.build.log" 2>&1 || {
    grep -E 'error|Error' "$dir.build.log" | head -n 40 >&2
    echo "Build failed; the whole log is in $dir.build.log" >&2
    exit 1
  }
}
