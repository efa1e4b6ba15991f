#!/usr/bin/env bash
# Shows the controls scene in a real sdl2 window on a virtual screen, clicks
# the Start button, types into the text field and presses Ctrl+S with
# xdotool, saves a screenshot and checks what the program reports when it
# closes.
#   engine/tests/shell_scene_under_xvfb.sh BUILD_DIR [SCREENSHOT.png]
set -euo pipefail
build="$(cd "${1:?build folder}" && pwd)"
shot="${2:-$build/engine/vendaria_ui_scene_xvfb.png}"
if [ -z "${SCENE_UNDER_XVFB:-}" ]; then
  SCENE_UNDER_XVFB=1 exec "$(dirname "$0")/../../testing/xvfb_run.sh" 1024x768x24 "$0" "$build" "$shot"
fi
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
cd "$build/engine"
VENDARIA_BACKEND=sdl2 VENDARIA_FULLSCREEN=0 ./engine_tests --gtest_also_run_disabled_tests \
  --gtest_filter=ShellSceneTest.DISABLED_UnderARealWindow >"$log" 2>&1 &
pid=$!
# Up to a minute: a loaded machine can take more than ten seconds to show it.
for _ in $(seq 300); do
  wid="$(xdotool search --name Vendaria 2>/dev/null | head -1 || true)"
  [ -n "$wid" ] && break
  sleep 0.2
done
[ -n "$wid" ] || { cat "$log"; exit 1; }
sleep 1
xdotool mousemove --window "$wid" 80 70 click 1
sleep 0.3
xdotool mousemove --window "$wid" 290 112 click 1
xdotool key --window "$wid" End
xdotool type --delay 40 " GmbH"
xdotool key --window "$wid" ctrl+s
sleep 0.5
import -window root "$shot"
xdotool key --window "$wid" Escape 2>/dev/null || true
wait "$pid"
grep -q "clicks=1 last=Start saves=1 text=M.*GmbH" "$log" || { cat "$log"; exit 1; }
echo "scene under Xvfb: clicked and typed; screenshot $shot"
