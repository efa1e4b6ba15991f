#!/usr/bin/env bash
# Builds everything and runs every test: a release build and its tests (each
# case in a process of its own, then each binary in one shuffled process;
# a fresh order each run, VENDARIA_SHUFFLE_SEED repeats one), its install
# (scripts/install_check.sh), then with short fuzz runs, then again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
vendaria_setup
cd "$VENDARIA_ROOT"

echo "== format check"
mapfile -t sources < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
if [ "${#sources[@]}" -gt 0 ]; then
  clang-format --dry-run --Werror "${sources[@]}"
fi

release="$VENDARIA_ROOT/build/release"
asan="$VENDARIA_ROOT/build/asan"
fuzz="$VENDARIA_ROOT/build/fuzz"
ctest_args=(--output-on-failure --no-tests=error -j "$VENDARIA_JOBS" --timeout 600)

echo "== module cycles"
python3 scripts/module_cycles.py

echo "== layer includes"
python3 scripts/layer_includes.py

echo "== release build"
vendaria_configure "$release" -DCMAKE_BUILD_TYPE=Release
cmake --build "$release" -j "$VENDARIA_JOBS"
(cd "$release" && ctest "${ctest_args[@]}")

echo "== each test binary in one shuffled process"
# A fresh order each run, its seed printed; VENDARIA_SHUFFLE_SEED repeats one.
scripts/shuffled_tests.sh "$release" ${VENDARIA_SHUFFLE_SEED:+"$VENDARIA_SHUFFLE_SEED"}

echo "== install check"
scripts/install_check.sh "$release"

echo "== fuzz build"
vendaria_configure "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVENDARIA_FUZZ=ON -DVENDARIA_TESTS=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVENDARIA_DATA_DIR="$release/data"
cmake --build "$fuzz" --target fuzzers -j "$VENDARIA_JOBS"
(cd "$fuzz" && ctest -L fuzz --output-on-failure --no-tests=ignore -j "$VENDARIA_JOBS")

echo "== sanitizer build"
vendaria_configure "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVENDARIA_SANITIZE=ON \
  -DVENDARIA_CONTENT=OFF -DVENDARIA_DATA_DIR="$release/data"
cmake --build "$asan" -j "$VENDARIA_JOBS"
(cd "$asan" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest "${ctest_args[@]}")

