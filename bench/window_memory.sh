#!/usr/bin/env bash
# Peak memory of the window front end (20 s of the attract loop, with sound) under
# Xvfb, with its CPU share and wake-ups a second on the title page: as it starts by default (SDL picks its OpenGL renderer, which on a machine
# without a GPU is Mesa's llvmpipe), and with SDL's software renderer.
#   bench/window_memory.sh [BUILD_DIR]      (default build-perf)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$(dirname "$here")/build-perf}
cd "$build/game"
seconds=${SECONDS_TO_RUN:-20}
peak() {
  env "$@" SDL_AUDIODRIVER=dummy xvfb-run -a /usr/bin/time -v "$build/bench/window_memory" "$seconds" 2>&1 |
    awk '/Maximum resident/ {printf "%.1f MB", $6 / 1024} /^title page:/ {sub(/^title page: /, ""); idle = $0}
         END {printf "; title page: %s\n", idle}'
}
echo "| peak memory, window (default renderer) | <= 64 MB | $(peak) |"
echo "| peak memory, window (SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0) | <= 64 MB | $(peak SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0) |"
