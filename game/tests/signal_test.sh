#!/usr/bin/env bash
# SIGTERM and SIGINT end a running game as "Beenden" in the quit dialog ends
# it: the same exit code, the same output and the same files in the player's
# folder, soon after the signal.
#   signal_test.sh BINARY DATA_DIR
set -euo pipefail
binary="$1"
data="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A new game up to its main screen (the welcome window holds it paused), a
# frame saved to say it is there, then what the run adds.
game_script() {
  cat <<SCRIPT
wait 2
move 400 300
click
wait 2
click
wait 2
move 150 167
click
wait 2
move 547 392
click
wait 2
move 612 392
click
wait 20
save $1/running.png
SCRIPT
}

# Runs the game in a folder of its own; prints its exit code. $2 is the
# signal to send once the game runs, or "" for none.
run() {
  local dir="$work/$1" signal="$2" tail="$3"
  mkdir -p "$dir/game" "$dir/player"
  for entry in "$data"/*; do ln -s "$entry" "$dir/game/"; done
  { game_script "$dir"; printf '%b' "$tail"; } >"$dir/script.txt"
  (cd "$dir/game" && exec env VENDARIA_BACKEND=headless VENDARIA_INPUT_SCRIPT="$dir/script.txt" \
    VENDARIA_PLAYER_DIR="$dir/player" "$binary" >"$dir/out" 2>"$dir/err") &
  local pid=$! rc=0
  if [ -n "$signal" ]; then
    for _ in $(seq 600); do
      [ -f "$dir/running.png" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    [ -f "$dir/running.png" ] || { echo "$1: the game never reached its main screen" >&2; cat "$dir/err" >&2; exit 1; }
    kill "-$signal" "$pid"
  fi
  # Ended within 20 s of the signal (or of "Beenden"), or killed and failed.
  for _ in $(seq 400); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    echo "$1: still running 20 s after it was asked to end" >&2
    exit 1
  fi
  wait "$pid" || rc=$?
  echo "$rc"
}

# What a run leaves: its exit code, its output and the player's files.
result() {
  local dir="$work/$1"
  echo "exit $2"
  echo "out:"; cat "$dir/out"
  echo "err:"; cat "$dir/err"
  (cd "$dir/player" && find . -type f | sort | xargs -r md5sum)
}

# The window's close button opens the quit dialog; "Beenden" in it; a long
# wait that only an ended game does not reach.
rc=$(run beenden "" 'close\nwait 2\nmove 403 292\nclick\nwait 100000\n')
result beenden "$rc" >"$work/beenden.txt"
[ "$rc" = 0 ] || { echo "Beenden ended the game with exit code $rc" >&2; cat "$work/beenden.txt" >&2; exit 1; }
for signal in TERM INT; do
  rc=$(run "$signal" "$signal" 'wait 100000\n')
  result "$signal" "$rc" >"$work/$signal.txt"
  if ! diff "$work/beenden.txt" "$work/$signal.txt" >&2; then
    echo "SIG$signal did not end the game as Beenden does" >&2
    exit 1
  fi
done
