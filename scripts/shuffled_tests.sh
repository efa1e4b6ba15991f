#!/usr/bin/env bash
# Runs each test binary of a build once, all its cases in one process in a
# shuffled order, where CTest gives every case a process of its own: a case
# that leans on what an earlier one left in a global fails here.
# Usage: scripts/shuffled_tests.sh BUILD [SEED]; without a seed a fresh one is
# drawn each run and printed, so a failing order can be run again
# (./test.sh takes it from VENDARIA_SHUFFLE_SEED).
set -euo pipefail
build="$(cd "${1:?usage: $0 BUILD [SEED]}" && pwd)"
seed="${2:-$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 ))}"
echo "shuffle seed $seed (again: $0 $1 $seed, or VENDARIA_SHUFFLE_SEED=$seed ./test.sh)"

logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
failed=()
while read -r binary; do
  name="$(basename "$binary")"
  # Where CTest runs it, so the frames and relative paths land as there.
  if (cd "$(dirname "$binary")" && VENDARIA_BACKEND=headless \
      "./$name" --gtest_shuffle --gtest_random_seed="$seed" >"$logs/$name.log" 2>&1); then
    echo "passed: $name"
  else
    cat "$logs/$name.log"
    echo "FAILED: $name"
    failed+=("$name")
  fi
done < <(find "$build" -maxdepth 3 -name '*_tests' -type f -executable | sort)

if [ "${#failed[@]}" -gt 0 ]; then
  echo "shuffled in one process with seed $seed (VENDARIA_SHUFFLE_SEED=$seed repeats it), failed: ${failed[*]}"
  exit 1
fi
