#!/usr/bin/env bash
# Measures a session of the game and prints the figures; nothing is checked.
#   bench/measure_session.sh [BUILD_DIR]   (default build/release)
# Headless: the game binary from its start to the title, and a whole session
# (a new game run some weeks) for its peak memory; the whole-game test prints
# the time of a load from the load window and of a frame of the busiest
# screen. sdl2 (under xvfb-run, driven with xdotool as a player would): the
# time to the main menu, CPU on the menu and with the game at normal speed,
# and the peak memory of the session.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
game="$build/game/vendaria"
data="$build/data"
[ -x "$game" ] || { echo "no game binary at $game: build it first" >&2; exit 1; }
[ -f "$data/qor2.kvl" ] || { echo "no data folder at $data: build the content first" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Seconds and peak kilobytes of one headless run of a script.
headless_run() {
  local script="$1" player="$2"
  mkdir -p "$player"
  (cd "$data" && VENDARIA_BACKEND=headless VENDARIA_INPUT_SCRIPT="$script" \
    VENDARIA_PLAYER_DIR="$player" /usr/bin/time -f "%e %M" -o "$work/time" "$game" \
    >"$work/out" 2>&1) || { echo "the game failed:" >&2; cat "$work/out" >&2; exit 1; }
  cat "$work/time"
}

echo "== headless"
# The first click ends the intro's animation, the second its advert.
cat >"$work/title.txt" <<EOF
wait 2
move 400 300
click
wait 2
click
wait 1
save $work/title.png
quit
EOF
read -r secs kb < <(headless_run "$work/title.txt" "$work/p1")
echo "start to title screen (intro clicked away): ${secs} s"

# New game, the welcome window closed, the fastest speed, about two years.
{
  echo "wait 2"; echo "move 400 300"; echo "click"; echo "wait 2"; echo "click"; echo "wait 2"
  echo "move 150 167"; echo "click"; echo "wait 2"   # Neues Spiel
  echo "move 547 392"; echo "click"; echo "wait 2"   # Akzeptieren
  echo "move 612 392"; echo "click"; echo "wait 20"  # Fertig
  echo "key escape"; echo "wait 2"                   # the welcome window
  for _ in 1 2 3 4 5; do echo "char +"; done
  echo "wait 6000"
  echo "save $work/session.png"
  echo "quit"
} >"$work/session.txt"
read -r secs kb < <(headless_run "$work/session.txt" "$work/p2")
echo "whole session (new game, 6000 ticks at the fastest speed): ${secs} s, peak memory $((kb / 1024)) MiB"

tests="$build/game/game_tests"
if [ -x "$tests" ]; then
  (cd "$build/game" && VENDARIA_BACKEND=headless VENDARIA_MEASURE=1 "$tests" \
    --gtest_filter='WholeGameTest.*' >"$work/tests" 2>&1) || true
  grep -h '^\[ measure \]' "$work/tests" | sed 's/^\[ measure \] //' || echo "the whole-game test printed no figures"
fi

echo "== sdl2 under Xvfb"
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  echo "xvfb-run or xdotool missing: skipped"
  exit 0
fi
MEASURE_GAME="$game" MEASURE_DATA="$data" MEASURE_WORK="$work" xvfb-run -a -s "-screen 0 800x600x24" \
  bash -c '
set -euo pipefail
export VENDARIA_BACKEND=sdl2 VENDARIA_FULLSCREEN=0 VENDARIA_PLAYER_DIR="$MEASURE_WORK/p3"
mkdir -p "$VENDARIA_PLAYER_DIR"
start=$(date +%s.%N)
(cd "$MEASURE_DATA" && exec "$MEASURE_GAME") >"$MEASURE_WORK/sdl.log" 2>&1 &
pid=$!
wid=""
for _ in $(seq 600); do
  wid="$(xdotool search --name Vendaria 2>/dev/null | head -1 || true)"
  [ -n "$wid" ] && break
  sleep 0.05
done
[ -n "$wid" ] || { cat "$MEASURE_WORK/sdl.log"; exit 1; }
click() { xdotool mousemove --window "$wid" "$1" "$2"; sleep 0.1; xdotool click 1; }
grey() {
  import -window "$wid" "$MEASURE_WORK/probe.png"
  convert "$MEASURE_WORK/probe.png" -crop "$1" +repage -colorspace Gray -format "%[fx:mean]" info:
}
# Until the area is brighter than the level; false after a minute.
wait_for() {
  for _ in $(seq 600); do
    awk -v v="$(grey "$1")" -v l="$2" "BEGIN { exit !(v > l) }" && return 0
    sleep 0.1
  done
  return 1
}
ticks() { awk "{ print \$14 + \$15 }" "/proc/$pid/stat"; }
cpu() {
  local t0 t1 w0 w1
  t0=$(ticks); w0=$(date +%s.%N); sleep 10; t1=$(ticks); w1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" -v s="$w0" -v e="$w1" -v hz="$(getconf CLK_TCK)" \
    "BEGIN { printf \"%.1f%% of one core\", 100 * (b - a) / hz / (e - s) }"
}
echo "window shown after $(awk -v s="$start" -v e="$(date +%s.%N)" "BEGIN { printf \"%.2f\", e - s }") s"
click 400 300
sleep 0.3
click 400 300
wait_for 120x20+90+157 0.3 || { echo "no main menu"; exit 1; }
echo "start to title screen (intro clicked away): $(awk -v s="$start" -v e="$(date +%s.%N)" "BEGIN { printf \"%.2f\", e - s }") s"
echo "CPU on the main menu: $(cpu)"
click 150 167
wait_for 80x20+507+382 0.6
click 547 392
wait_for 80x20+572+382 0.6
click 612 392
wait_for 460x16+112+492 0.6 || { echo "no main screen"; exit 1; }
sleep 1
xdotool key --window "$wid" Escape
sleep 1
echo "CPU with the game running at normal speed: $(cpu)"
echo "peak memory of the session: $(awk "/VmHWM/ { printf \"%d MiB\", \$2 / 1024 }" "/proc/$pid/status")"
kill -TERM "$pid" 2>/dev/null || true
sleep 1
click 403 292 2>/dev/null || true
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
kill -KILL "$pid" 2>/dev/null || true
'
