#!/usr/bin/env bash
# Measures a session of the game and prints the figures; nothing is checked.
#   bench/measure_session.sh [BUILD_DIR [PEER_BUILD_DIR...]]   (default build/release)
# Headless: the game binary from its start to the title, and a whole session
# (a new game run some weeks) for its peak memory; the whole-game test prints
# the time of a load from the load window and of a frame of the busiest
# screen. sdl2 (under xvfb-run, driven with xdotool as a player would): the
# renderer the game chose, the time to the main menu, CPU and resident memory
# of the standing title (main menu), of the game at normal speed, paused
# (also with no office in the map view) and at the fastest speed, CPU of the
# pick window with the software cursor (MOUSE), and the peak memory of the
# session. Each PEER_BUILD_DIR (a build
# folder, or a folder holding game/vendaria beside its modules) is measured
# the same way in the same run, one after the other, with BUILD_DIR's data.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
peers=()
for peer in "${@:2}"; do peers+=("$(cd "$peer" && pwd)"); done
game="$build/game/vendaria"
# MEASURE_DATA_DIR: a data folder of its own (the game writes its log there).
data="${MEASURE_DATA_DIR:-$build/data}"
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
# One sdl2 session of the game binary $1 in the data folder $2 with the
# arguments that follow; MEASURE_KIND "game" (title, running and paused game)
# or "mouse" (the pick window with the software cursor).
cat >"$work/session_sdl2.sh" <<'SESSION'
set -euo pipefail
game="$1" data="$2" label="$3"
shift 3
export VENDARIA_BACKEND=sdl2 VENDARIA_FULLSCREEN=0
export VENDARIA_PLAYER_DIR="$MEASURE_WORK/player-$label-$MEASURE_KIND"
mkdir -p "$VENDARIA_PLAYER_DIR"
start=$(date +%s.%N)
(cd "$data" && exec "$game" "$@") >"$MEASURE_WORK/sdl.log" 2>&1 &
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
rss() { awk "/VmRSS/ { printf \"%.1f MiB\", \$2 / 1024 }" "/proc/$pid/status"; }
cpu() {
  local t0 t1 w0 w1
  sleep 2
  t0=$(ticks); w0=$(date +%s.%N); sleep 10; t1=$(ticks); w1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" -v s="$w0" -v e="$w1" -v hz="$(getconf CLK_TCK)" \
    "BEGIN { printf \"%.1f%% of one core\", 100 * (b - a) / hz / (e - s) }"
}
say() { echo "[$label] $*"; }
[ "$MEASURE_KIND" = game ] &&
  say "window shown after $(awk -v s="$start" -v e="$(date +%s.%N)" "BEGIN { printf \"%.2f\", e - s }") s"
click 400 300
sleep 0.3
click 400 300
wait_for 120x20+90+157 0.3 || { say "no main menu"; exit 1; }
# The pointer rests away from every control while the CPU is measured.
xdotool mousemove --window "$wid" 790 590
if [ "$MEASURE_KIND" = game ]; then
  say "start to title screen (intro clicked away): $(awk -v s="$start" -v e="$(date +%s.%N)" "BEGIN { printf \"%.2f\", e - s }") s"
  say "$(grep -m1 'display renderer' "$MEASURE_WORK/sdl.log" || echo 'no renderer logged')"
  say "CPU on the standing title (main menu): $(cpu), resident $(rss)"
  click 150 167
  wait_for 80x20+507+382 0.6
  click 547 392
  wait_for 80x20+572+382 0.6
  click 612 392
  wait_for 460x16+112+492 0.6 || { say "no main screen"; exit 1; }
  sleep 1
  xdotool key --window "$wid" Escape
  sleep 1
  xdotool mousemove --window "$wid" 700 580
  say "CPU with the game running at normal speed: $(cpu), resident $(rss)"
  xdotool key --window "$wid" space
  say "CPU with the game paused: $(cpu), resident $(rss)"
  # The map moved off the offices (their flags wave) onto land and water.
  for _ in $(seq 12); do xdotool key --window "$wid" Right; sleep 0.05; done
  for _ in $(seq 6); do xdotool key --window "$wid" Up; sleep 0.05; done
  say "CPU with the game paused, no office in the map view: $(cpu)"
  xdotool key --window "$wid" space
  for _ in 1 2 3 4 5; do xdotool key --window "$wid" plus; sleep 0.05; done
  say "CPU with the game running at the fastest speed: $(cpu), resident $(rss)"
  say "peak memory of the session: $(awk "/VmHWM/ { printf \"%d MiB\", \$2 / 1024 }" "/proc/$pid/status")"
else
  click 150 167
  wait_for 80x20+507+382 0.6 || { say "no pick window"; exit 1; }
  xdotool mousemove --window "$wid" 790 590
  say "CPU of the pick window with the software cursor (MOUSE): $(cpu)"
fi
kill -TERM "$pid" 2>/dev/null || true
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
# A build that asks first: "Beenden" in the quit dialog.
if kill -0 "$pid" 2>/dev/null; then click 403 292 2>/dev/null || true; fi
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
kill -KILL "$pid" 2>/dev/null || true
SESSION
export MEASURE_WORK="$work"
all=("this:$game")
for peer in "${peers[@]}"; do all+=("$(basename "$peer"):$peer/game/vendaria"); done
# Each build in turn, the same Xvfb for all.
cat >"$work/all_sessions.sh" <<'ALL'
set -euo pipefail
data="$1"
shift
for entry in "$@"; do
  label="${entry%%:*}" game="${entry#*:}"
  MEASURE_KIND=game bash "$MEASURE_WORK/session_sdl2.sh" "$game" "$data" "$label"
  MEASURE_KIND=mouse bash "$MEASURE_WORK/session_sdl2.sh" "$game" "$data" "$label" mouse
done
ALL
xvfb-run -a -s "-screen 0 800x600x24" bash "$work/all_sessions.sh" "$data" "${all[@]}"
