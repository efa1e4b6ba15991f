#!/usr/bin/env bash
# Builds the game and its data, then starts it in the data folder.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
vendaria_setup
build="$VENDARIA_ROOT/build/release"
vendaria_configure "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target vendaria content -j "$VENDARIA_JOBS"
# A relative player's folder is meant from where play.sh was started.
if [ -n "${VENDARIA_PLAYER_DIR:-}" ] && [ "${VENDARIA_PLAYER_DIR#/}" = "$VENDARIA_PLAYER_DIR" ]; then
  export VENDARIA_PLAYER_DIR="$PWD/$VENDARIA_PLAYER_DIR"
fi
cd "$build/data"
exec "$build/game/vendaria" "$@"
