# Sourced by the window benchmarks: an X server of their own and the keys that take
# the window game from its title to the stake prompt (xvfb and xdotool).

# Starts Xvfb on the first free display and exports DISPLAY; its pid in xvfb_pid.
start_xvfb() {
  local display=77
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
  done
  export DISPLAY=:$display
  Xvfb "$DISPLAY" -screen 0 1024x768x24 >/dev/null 2>&1 &
  xvfb_pid=$!
}

# Any key on the title, game 1, the name ABC and Enter. PAUSE seconds after the first
# key and twice that after the menu choice (a game under callgrind needs longer).
window_to_stake_prompt() {
  local pause=${1:-1} id
  id=$(xdotool search --name "ZEKO" | head -1)
  xdotool key --window "$id" x; sleep "$pause"
  xdotool key --window "$id" 1; sleep $((2 * pause))
  xdotool type --window "$id" abc; xdotool key --window "$id" Return
}
