#!/usr/bin/env bash
# Shared by ./play --web and ./run-tests: the browser build. Sourced after setup.sh.
#   zeko_web_install [extra Debian packages]   emscripten and what it needs
#   zeko_web_build                             build/ tools, then build-web/site, showing
#                                              its progress on one line

# Debian's emcc needs acorn from node-acorn, found through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

zeko_web_install() {
  local wanted=(emscripten node-acorn "$@") missing=()
  command -v node >/dev/null 2>&1 || wanted+=(nodejs)
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} = 0 ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "Installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}" >&2 || {
      apt-get update -qq >&2
      apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}" >&2
    }
  else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
}

# The terminal's width, for a progress line that never wraps.
zeko_web_columns() {
  local size
  if [ -n "${COLUMNS:-}" ]; then
    echo "$COLUMNS"
  elif size=$({ stty size </dev/tty; } 2>/dev/null) && [ -n "$size" ]; then
    echo "${size#* }"
  else
    echo 80
  fi
}

# zeko_web_progress LABEL LOG [last]: reads a build's output into LOG and shows LABEL with how
# far it is (Ninja's steps, make's percentage, emscripten preparing its libraries the
# first time) on one line, cut to the terminal's width; without a terminal, LABEL once.
# Only the last step's line is ended: the steps before are overwritten by the next.
zeko_web_progress() {
  local label=$1 log=$2 last=${3:-} line what shown=0 width
  width=$(zeko_web_columns)
  : >"$log"
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    if [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\  ]]; then
      what="$((BASH_REMATCH[1] * 100 / BASH_REMATCH[2]))%"
    elif [[ $line =~ ^\[\ *([0-9]+)%\]\  ]]; then
      what="${BASH_REMATCH[1]}%"
    elif [[ $line =~ generating\ system\ (library|asset):\ ([^ ]+) ]]; then
      what=${BASH_REMATCH[2]##*/}
      what="emscripten's ${what%%...*} (once)"
    else
      continue
    fi
    if [ -t 2 ]; then
      # The label gives way before the figure does.
      line="${label:0:$((width > ${#what} + 2 ? width - ${#what} - 2 : 0))} $what"
      printf '\r%s\033[K' "${line:0:$((width - 1))}" >&2
    elif [ $shown = 0 ]; then
      echo "$label" >&2
    fi
    shown=1
  done
  if [ $shown = 1 ] && [ -t 2 ] && [ -n "$last" ]; then
    line="$label done"
    printf '\r%s\033[K\n' "${line:0:$((width - 1))}" >&2
  fi
}

# The build-time tools run natively, from build/; the game is compiled by emcc into
# build-web/, whose site/ folder is the whole static page.
zeko_web_build() {
  local host="$ZEKO_ROOT/build" web="$ZEKO_ROOT/build-web" jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  # A build/ made by ./play or ./run-tests has the tools either way; a new one gets
  # the game's own targets only, as ./play makes it.
  [ -f "$host/CMakeCache.txt" ] || zeko_configure "$host" -DZEKO_BUILD_TESTS=OFF
  local status=0
  cmake --build "$host" -j "$jobs" --target embed_text bank_checker tune_checker picture_compiler \
    font_converter 2>&1 | zeko_web_progress "Building the build-time tools in build/ ..." \
    "$host.tools.log" || status=$?
  [ $status = 0 ] || { tail -n 40 "$host.tools.log" >&2; exit 1; }
  # Ninja where it is installed, as for build/; a folder made with make keeps make.
  local generator=()
  if [ ! -f "$web/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
  [ -t 2 ] && printf '\r%s\033[K' "Configuring the browser version in build-web/ ..." >&2
  emcmake cmake "${generator[@]}" -S "$ZEKO_ROOT" -B "$web" -DCMAKE_BUILD_TYPE=Release \
    -DZEKO_HOST_BUILD="$host" >"$web.configure.log" 2>&1 || { cat "$web.configure.log" >&2; exit 1; }
  [ -t 2 ] && printf '\r\033[K' >&2
  cmake --build "$web" -j "$jobs" 2>&1 |
    zeko_web_progress "Building the browser version in build-web/ (the first time takes a few minutes) ..." \
      "$web.build.log" last || status=$?
  [ $status = 0 ] || {
    grep -E 'error|Error' "$web.build.log" | head -n 40 >&2
    echo "Web build failed; the whole log is in $web.build.log" >&2
    exit 1
  }
}
