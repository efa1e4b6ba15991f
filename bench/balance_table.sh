#!/bin/bash
# The whole balance table: the four players, difficulties 0-4, seeds 1-20
# and 101-120, at nice priority and at most four runs at once
# (VENDARIA_BALANCE_JOBS). Prints the summary lines, and the game lines too
# into OUT when it is given.
#   bench/balance_table.sh BUILD [OUT]
# VENDARIA_GAME_DATA names a data folder other than the build's;
# VENDARIA_BALANCE_MARKET (Computers or Bicycles) and VENDARIA_BALANCE_RIVALS
# reach every run. A part of the table: VENDARIA_BALANCE_PLAYERS ("0 1 2 3":
# weekly, monthly, person, passive), VENDARIA_BALANCE_DIFFICULTIES
# ("0 1 2 3 4") and VENDARIA_BALANCE_FIRST_SEEDS ("1 101", 20 seeds each).
set -euo pipefail
build=$(cd "${1:?usage: balance_table.sh BUILD [OUT]}" && pwd)
out=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {  # player difficulty first-seed
  VENDARIA_BACKEND=headless VENDARIA_BALANCE_FIRST_SEED=$3 VENDARIA_BALANCE_SEEDS=20 \
    nice "$BUILD/bench/balance_table" --benchmark_filter="player:$1/difficulty:$2/" \
    2>&1 | grep -E '^(game|table) ' >"$WORK/$1-$2-$3.txt"
}
export -f run
export BUILD=$build WORK=$work

# The runs in table order, one "player difficulty first-seed" a line.
runs() {
  for player in ${VENDARIA_BALANCE_PLAYERS:-0 1 2 3}; do
    for difficulty in ${VENDARIA_BALANCE_DIFFICULTIES:-0 1 2 3 4}; do
      for first in ${VENDARIA_BALANCE_FIRST_SEEDS:-1 101}; do
        echo "$player $difficulty $first"
      done
    done
  done
}

runs | xargs -P "${VENDARIA_BALANCE_JOBS:-4}" -L 1 bash -c 'run "$@"' _
runs | while read -r player difficulty first; do
  cat "$work/$player-$difficulty-$first.txt"
done >"$work/all.txt"
grep '^table ' "$work/all.txt"
if [ -n "$out" ]; then cp "$work/all.txt" "$out"; fi
