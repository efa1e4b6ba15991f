#!/usr/bin/env bash
# Starts the game full screen on a virtual screen larger than the game and
# without a window manager, where the window cannot grow: the whole picture
# must still show (a window of the game's size, with a word on standard
# error) rather than its magnified top left.
#   frontend/tests/fullscreen_under_xvfb.sh BUILD_DIR [DATA_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=frontend/tests/game_window.sh
source "$root/frontend/tests/game_window.sh"
build="$(cd "${1:?build folder}" && pwd)"
data="${2:-$build/data}"
if [ -z "${FULLSCREEN_UNDER_XVFB:-}" ]; then
  FULLSCREEN_UNDER_XVFB=1 exec "$root/testing/xvfb_run.sh" 1024x768x24 "$0" "$@"
fi
shots="$build/frontend/frames"
mkdir -p "$shots"
player="$(mktemp -d)"
log="$(mktemp)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$player" "$log"' EXIT
export VENDARIA_BACKEND=sdl2 VENDARIA_FULLSCREEN=1 VENDARIA_PLAYER_DIR="$player"
(cd "$data" && exec "$build/game/vendaria") >"$log" 2>&1 &
pid=$!
wait_for_game_window 300
# The window shown now (the start-up may have made and closed others).
wid="$(xdotool search --onlyvisible --name Vendaria 2>/dev/null | tail -1 || true)"
[ -n "$wid" ] || { echo "no game window is shown"; cat "$log"; exit 1; }
import -window root "$shots/fullscreen_without_window_manager.png"
size="$(xwininfo -id "$wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')"
case "$size" in
  1024x768) ;;  # the window did cover the screen
  800x600)
    grep -q "playing in a window" "$log" || {
      echo "a window of the game's size without a word why:"
      cat "$log"
      exit 1
    } ;;
  *)
    echo "the window is $size: neither the screen's size nor the game's"
    exit 1 ;;
esac
echo "window $size"
