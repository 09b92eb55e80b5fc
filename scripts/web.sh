#!/usr/bin/env bash
# Shared by ./play --web and ./run-tests: the browser build. Sourced after setup.sh.
#   zeko_web_install [extra Debian packages]   emscripten and what it needs
#   zeko_web_build                             build/ tools, then build-web/site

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

# The build-time tools run natively, from build/; the game is compiled by emcc into
# build-web/, whose site/ folder is the whole static page.
zeko_web_build() {
  local host="$ZEKO_ROOT/build" web="$ZEKO_ROOT/build-web" jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  # A build/ made by ./play or ./run-tests has the tools either way; a new one gets
  # the game's own targets only, as ./play makes it.
  [ -f "$host/CMakeCache.txt" ] || zeko_configure "$host" -DZEKO_BUILD_TESTS=OFF
  cmake --build "$host" -j "$jobs" --target embed_text bank_checker tune_checker picture_compiler \
    font_converter >"$host.tools.log" 2>&1 || { tail -n 40 "$host.tools.log" >&2; exit 1; }
  emcmake cmake -S "$ZEKO_ROOT" -B "$web" -DCMAKE_BUILD_TYPE=Release -DZEKO_HOST_BUILD="$host" \
    >"$web.configure.log" 2>&1 || { cat "$web.configure.log" >&2; exit 1; }
  cmake --build "$web" -j "$jobs" >"$web.build.log" 2>&1 || {
    grep -E 'error|Error' "$web.build.log" | head -n 40 >&2
    echo "Web build failed; the whole log is in $web.build.log" >&2
    exit 1
  }
}
