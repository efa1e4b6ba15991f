#!/usr/bin/env bash
# Builds the game and its data, then starts it in the data folder.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
vendaria_setup
build="$VENDARIA_ROOT/build/release"
vendaria_configure "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target vendaria content -j "$VENDARIA_JOBS"
cd "$build/data"
exec "$build/game/vendaria" "$@"
