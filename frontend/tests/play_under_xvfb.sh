#!/usr/bin/env bash
# Starts the game in a real sdl2 window on a virtual screen and clicks its
# way with xdotool past the intro, from the main menu through the pick and
# setup windows to a running game, which it saves from the game menu; the
# screenshots stay beside the build.
#   frontend/tests/play_under_xvfb.sh [BUILD_DIR [DATA_DIR]]
# With a build folder it runs that build's game in its data folder (as
# ./play.sh does after building; DATA_DIR when the build uses data built
# elsewhere); without one it runs ./play.sh itself.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=frontend/tests/game_window.sh
source "$root/frontend/tests/game_window.sh"
build="${1:-}"
[ -n "$build" ] && build="$(cd "$build" && pwd)"
data="${2:-${build:+$build/data}}"
if [ -z "${PLAY_UNDER_XVFB:-}" ]; then
  PLAY_UNDER_XVFB=1 exec "$root/testing/xvfb_run.sh" 800x600x24 "$0" "$@"
fi
shots="${build:-$root/build/release}/frontend/frames"
mkdir -p "$shots"
player="$(mktemp -d)"
log="$(mktemp)"
trap 'rm -rf "$player" "$log"' EXIT
export VENDARIA_BACKEND=sdl2 VENDARIA_FULLSCREEN=0 VENDARIA_PLAYER_DIR="$player"
if [ -n "$build" ]; then
  (cd "$data" && exec "$build/game/vendaria") >"$log" 2>&1 &
else
  "$root/play.sh" >"$log" 2>&1 &
fi
pid=$!
wait_for_game_window 600
click() {
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.2
  xdotool click 1
}
# Shots are taken aside and moved into place whole, so a reader never sees half a file.
shot() { import -window "$wid" "$player/shot.png" && mv "$player/shot.png" "$shots/$1.png"; }
# Each step waits for its screen by one of its controls: the mean grey of the
# control's rectangle must pass a level no other screen of the way reaches,
# so a slow machine only takes longer.
brightness() { convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:mean]' info:; }
# With a point after the level, a click there is repeated every 5 s while
# the screen has not come: a loaded machine can take a click while the screen
# before is still fading in, and drop it. Only for points where a second click
# on the next screen does nothing.
wait_for() {
  local name="$1" area="$2" level="$3" value=0 tries=0
  for _ in $(seq 120); do
    sleep 0.5
    tries=$((tries + 1))
    if [ -n "${4:-}" ] && [ $((tries % 10)) -eq 0 ]; then click "$4" "$5"; fi
    import -window "$wid" "$player/probe.png"
    value="$(brightness "$player/probe.png" "$area")"
    if awk -v v="$value" -v l="$level" 'BEGIN { exit !(v > l) }'; then
      mv "$player/probe.png" "$shots/$name.png"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
  done
  mv "$player/probe.png" "$shots/$name.png" 2>/dev/null || true
  echo "$name did not appear: the grey of $area stayed at $value (wanted above $level)"
  cat "$log"
  exit 1
}
shot xvfb_00_intro
click 400 300          # skips the intro to the title
wait_for xvfb_01_main_menu 120x20+90+157 0.3 400 300  # "Neues Spiel"
click 150 167
wait_for xvfb_02_pick 80x20+507+382 0.6 150 167    # "Akzeptieren"
click 547 392
wait_for xvfb_03_setup 80x20+572+382 0.6          # "Fertig"
click 612 392          # the game starts
wait_for xvfb_04_welcome 460x16+112+492 0.6       # the map view's tab bar
sleep 1
shot xvfb_04_welcome
click 500 70           # the welcome window's close button
sleep 1
shot xvfb_05_main_screen
click 57 454           # "Menü": the game menu
wait_for xvfb_06_game_menu 100x20+291+244 0.7     # "Spiel speichern"
click 341 254
wait_for xvfb_07_save_window 90x20+405+262 0.72   # "Speichern"
click 180 207          # the second slot
sleep 0.5
click 450 272          # "Speichern"
for _ in $(seq 50); do
  ls "$player"/sg*.sav >/dev/null 2>&1 && break
  sleep 0.2
done
shot xvfb_08_saved
ls "$player"/sg*.sav >/dev/null 2>&1 || { echo "the save window wrote no saved game in $player"; cat "$log"; exit 1; }
# A close request opens the quit dialog; its "Beenden" ends the program.
kill -TERM "$pid" 2>/dev/null || true
sleep 1
click 403 292 2>/dev/null || true
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill -KILL "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

echo "played under Xvfb to the main screen and saved the game; screenshots in $shots"
