#!/usr/bin/env bash
# Starts the game in a real sdl2 window on a virtual screen and clicks its
# way with xdotool past the intro, from the main menu through the pick and
# setup windows to a running game; the screenshots stay beside the build.
# The last one must look more like the main screen's picture than like the title's.
#   frontend/tests/play_under_xvfb.sh [BUILD_DIR]
# With a build folder it runs that build's game in its data folder (as
# ./play.sh does after building); without one it runs ./play.sh itself.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-}"
[ -n "$build" ] && build="$(cd "$build" && pwd)"
if [ -z "${PLAY_UNDER_XVFB:-}" ]; then
  PLAY_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$@"
fi
shots="${build:-$root/build/release}/frontend/frames"
mkdir -p "$shots"
player="$(mktemp -d)"
log="$(mktemp)"
trap 'rm -rf "$player" "$log"' EXIT
export VENDARIA_BACKEND=sdl2 VENDARIA_FULLSCREEN=0 VENDARIA_PLAYER_DIR="$player"
if [ -n "$build" ]; then
  (cd "$build/data" && exec "$build/game/vendaria") >"$log" 2>&1 &
else
  "$root/play.sh" >"$log" 2>&1 &
fi
pid=$!
wid=""
for _ in $(seq 600); do
  wid="$(xdotool search --name Vendaria 2>/dev/null | head -1 || true)"
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
[ -n "$wid" ] || { cat "$log"; exit 1; }
sleep 2
click() {
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep "${3:-1}"
}
shot() { import -window "$wid" "$shots/$1.png"; }
shot xvfb_00_intro
click 400 300          # skips the intro to the title
shot xvfb_01_main_menu
click 150 167          # "Neues Spiel"
shot xvfb_02_pick
click 547 392          # "Akzeptieren"
shot xvfb_03_setup
click 612 392 4        # "Fertig"; the game starts
shot xvfb_04_main_screen
# A close request opens the quit dialog; its "Beenden" ends the program.
kill -TERM "$pid" 2>/dev/null || true
sleep 1
click 403 292 0.5 2>/dev/null || true
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill -KILL "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

data="${build:-$root/build/release}/data"
# How far a screenshot is from one of the game's pictures (compare fails
# whenever they differ, so its status is not looked at).
distance() {
  { compare -metric RMSE "$shots/$1.png" "$data/$2" null: 2>&1 || true; } | sed 's/.*(\(.*\)).*/\1/'
}
menu_title="$(distance xvfb_01_main_menu title.tga)"
game_main="$(distance xvfb_04_main_screen mainscreen.tga)"
game_title="$(distance xvfb_04_main_screen title.tga)"
setup_main="$(distance xvfb_03_setup mainscreen.tga)"
echo "distances: menu/title $menu_title, game/main screen $game_main, game/title $game_title, setup/main screen $setup_main"
awk -v a="$game_main" -v b="$game_title" -v s="$setup_main" 'BEGIN { exit !(a < b && a < s) }' ||
  { echo "the last screenshot is not the main screen"; cat "$log"; exit 1; }
echo "played under Xvfb to the main screen; screenshots in $shots"
