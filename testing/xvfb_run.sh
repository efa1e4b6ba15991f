#!/usr/bin/env bash
# Runs a command on a virtual X screen of its own. The server picks a free
# display number itself (-displayfd), so test runs that start at once, in
# one build or in several, never race for the same display.
#   testing/xvfb_run.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGS...]
set -euo pipefail
screen="${1:?screen size, for example 800x600x24}"
shift
number="$(mktemp)"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$number" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$number"' EXIT
for _ in $(seq 100); do
  [ -s "$number" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "the virtual screen (Xvfb) did not start; is the xvfb package installed?" >&2
    exit 1
  fi
  sleep 0.1
done
if [ ! -s "$number" ]; then
  echo "the virtual screen (Xvfb) gave no display number within 10 s" >&2
  exit 1
fi
export DISPLAY=":$(tr -d '[:space:]' <"$number")"
set +e
"$@"
status=$?
set -e
exit "$status"
