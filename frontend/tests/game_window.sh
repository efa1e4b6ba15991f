# Sourced by the scripts that run the game under Xvfb.
# wait_for_game_window TRIES: sets wid to the game's window, looking TRIES
# times 0.2 s apart while the game ($pid) runs; without a window it prints
# the game's output ($log) and exits. The found window gets 2 s to settle.
wait_for_game_window() {
  wid=""
  for _ in $(seq "$1"); do
    wid="$(xdotool search --name Vendaria 2>/dev/null | head -1 || true)"
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  [ -n "$wid" ] || { cat "$log"; exit 1; }
  sleep 2
}
