#!/usr/bin/env bash
# Builds the Linux program and starts it on $DISPLAY. Without a display it starts a private
# X server (Xvfb), runs the program there for a moment, saves a screenshot and says where.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build/linux
cd "$ROOT"
cmake --preset linux >/dev/null
cmake --build --preset linux >/dev/null

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$BUILD/tavrelon"
fi

SHOT=$BUILD/screenshot.png
WORK=$(mktemp -d /tmp/tavrelon-run.XXXXXX)
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

for n in $(seq 50 99); do
  # A lock whose server is gone (killed) does not hold the display.
  if [ -e "/tmp/.X$n-lock" ]; then
    kill -0 "$(tr -d ' \n' <"/tmp/.X$n-lock")" 2>/dev/null && continue
  elif [ -e "/tmp/.X11-unix/X$n" ]; then
    continue
  fi
  Xvfb ":$n" -screen 0 800x600x24 -dpi 96 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  XVFB=$!
  for _ in $(seq 1 50); do
    xdpyinfo -display ":$n" >/dev/null 2>&1 && break
    kill -0 "$XVFB" 2>/dev/null || break
    sleep 0.1
  done
  if xdpyinfo -display ":$n" >/dev/null 2>&1; then
    PIDS+=("$XVFB")
    export DISPLAY=":$n"
    break
  fi
done
[ -n "${DISPLAY:-}" ] || { echo "no display, and no X server could be started" >&2; exit 2; }

echo "no display: running the program on a private X server ($DISPLAY)"
# Only for a look: it can reach no logind, so it cannot shut anything down.
DBUS_SYSTEM_BUS_ADDRESS=unix:path=$WORK/no-bus "$BUILD/tavrelon" &
PIDS+=($!)
sleep 2
import -window root "$SHOT"
echo "screenshot: $SHOT"
