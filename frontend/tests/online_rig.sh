#!/usr/bin/env bash
# An online game on loopback: our lobby server on a port it picks, then a
# host and a joiner process. Source it for the functions, or run it:
#   online_rig.sh LOBBY_BIN WORK HOST_COMMAND JOIN_COMMAND [COMPANY...]
# WORK is a folder for the runs; each run gets its own inside it. Each
# COMPANY named must have an entry in the server's high-score file.
# The joiner starts once the host has printed "ONLINE"; both see the server
# through VENDARIA_LOBBY_HOST and VENDARIA_LOBBY_PORT. Fails unless both
# exit 0. Each process's output is kept in WORK (host.log, join.log,
# lobby.log) and printed at the end.

# online_rig_start_lobby LOBBY_BIN WORK: starts the server in the background,
# sets ONLINE_RIG_LOBBY_PID and exports the lobby settings.
online_rig_start_lobby() {
  local bin=$1 work=$2
  mkdir -p "$work"
  VENDARIA_LOBBY_LISTEN=127.0.0.1 VENDARIA_LOBBY_PORT=0 VENDARIA_LOBBY_SCORES="$work/lobby.lst" \
    "$bin" 2>"$work/lobby.log" &
  ONLINE_RIG_LOBBY_PID=$!
  local port=""
  for _ in $(seq 1 200); do
    port=$(sed -n "s/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p" "$work/lobby.log" | head -n 1)
    [ -n "$port" ] && break
    kill -0 "$ONLINE_RIG_LOBBY_PID" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$port" ]; then
    echo "the lobby server did not start:" >&2
    cat "$work/lobby.log" >&2
    online_rig_stop_lobby
    return 1
  fi
  export VENDARIA_LOBBY_HOST=127.0.0.1 VENDARIA_LOBBY_PORT=$port
}

online_rig_stop_lobby() {
  if [ -n "${ONLINE_RIG_LOBBY_PID:-}" ]; then
    kill "$ONLINE_RIG_LOBBY_PID" 2>/dev/null
    wait "$ONLINE_RIG_LOBBY_PID" 2>/dev/null
    ONLINE_RIG_LOBBY_PID=""
  fi
}

# online_rig_wait_for FILE TEXT PID: until FILE holds TEXT, false when the
# process PID ended first or 120 seconds passed.
online_rig_wait_for() {
  local file=$1 text=$2 pid=$3
  for _ in $(seq 1 2400); do
    grep -q "$text" "$file" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || { grep -q "$text" "$file" 2>/dev/null; return; }
    sleep 0.05
  done
  return 1
}

# online_rig_run WORK HOST_COMMAND JOIN_COMMAND: with the lobby running, the
# two game processes; 0 when both exit 0.
online_rig_run() {
  local work=$1 host=$2 join=$3
  bash -c "$host" >"$work/host.log" 2>&1 &
  local host_pid=$!
  local join_pid="" codes=""
  if online_rig_wait_for "$work/host.log" "^ONLINE" "$host_pid"; then
    bash -c "$join" >"$work/join.log" 2>&1 &
    join_pid=$!
  else
    echo "the host never came online" >"$work/join.log"
  fi
  wait "$host_pid"
  codes="$?"
  if [ -n "$join_pid" ]; then
    wait "$join_pid"
    codes="$codes $?"
  else
    codes="$codes 1"
  fi
  [ "$codes" = "0 0" ] && return 0
  echo "host and joiner exited with $codes" >&2
  return 1
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -u
  [ $# -ge 4 ] || {
    echo "usage: $0 LOBBY_BIN WORK HOST_COMMAND JOIN_COMMAND [COMPANY...]" >&2
    exit 2
  }
  mkdir -p "$2"
  work=$(mktemp -d "$2/run.XXXXXX")
  online_rig_start_lobby "$1" "$work" || exit 1
  online_rig_run "$work" "$3" "$4"
  code=$?
  online_rig_stop_lobby
  # The accepted results are kept in the server's file.
  if [ $code -eq 0 ] && [ "$(stat -c %s "$work/lobby.lst" 2>/dev/null)" != 4000 ]; then
    echo "the lobby server kept no high-score file" >&2
    code=1
  fi
  shift 4
  for company in "$@"; do
    if [ $code -eq 0 ] && ! grep -aqF "$company" "$work/lobby.lst"; then
      echo "the lobby server's high-score file holds no entry of $company" >&2
      code=1
    fi
  done
  for f in host join lobby; do
    echo "== $f"
    cat "$work/$f.log" 2>/dev/null
  done
  [ $code -eq 0 ] && rm -rf "$work"
  exit $code
fi
