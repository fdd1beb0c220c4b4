#!/usr/bin/env bash
# End-to-end tests of the Linux program: a private X server with a window manager
# (openbox), a private D-Bus bus with a stand-in logind that records PowerOff calls, and
# the program driven from outside through X. The real system bus is never used.
# Usage: tests/e2e/linux/run.sh [--screenshot]   (--screenshot also updates docs/)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../../.." && pwd)
HERE=$ROOT/tests/e2e/linux
BUILD=$ROOT/build/linux
PY=/usr/bin/python3
SCREENSHOT=""
[ "${1:-}" = --screenshot ] && SCREENSHOT=$ROOT/docs/screenshot-linux.png

[ -x "$BUILD/tavrelon" ] || { echo "build/linux/tavrelon is missing: run make build-linux" >&2; exit 2; }

# Unit tests of the backend's rules, from the same build.
if [ -d "$BUILD/platform/x11" ]; then ctest --test-dir "$BUILD/platform/x11" --output-on-failure; fi

# --- Locales: generated once, when missing -------------------------------------------------
ensure_locale() {  # e.g. zh_TW
  locale -a 2>/dev/null | grep -qix "$1.utf8" && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "generating the locale $1.UTF-8"
  grep -qx "$1.UTF-8 UTF-8" /etc/locale.gen 2>/dev/null || echo "$1.UTF-8 UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
}
for l in en_US zh_CN zh_TW; do ensure_locale "$l"; done

WORK=$(mktemp -d /tmp/tavrelon-linux-e2e.XXXXXX)
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

# --- X server and window manager ----------------------------------------------------------
for n in $(seq 60 99); do
  { [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; } && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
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
[ -n "${DISPLAY:-}" ] && [ "${#PIDS[@]}" -gt 0 ] || { echo "no X server could be started" >&2; exit 2; }
# No desktop settings of the host may leak in: the resolution is the server's 96 dpi.
xrdb -load /dev/null 2>/dev/null || true
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 1 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done

# --- Private bus and the stand-in logind ---------------------------------------------------
dbus-daemon --config-file="$HERE/bus.conf" --nofork --print-address=3 --print-pid=4 \
  3>"$WORK/bus.address" 4>"$WORK/bus.pid" 2>"$WORK/bus.log" &
PIDS+=($!)
for _ in $(seq 1 50); do [ -s "$WORK/bus.address" ] && break; sleep 0.1; done
export DBUS_SYSTEM_BUS_ADDRESS=$(head -1 "$WORK/bus.address")
unset DBUS_SESSION_BUS_ADDRESS
case "${DBUS_SYSTEM_BUS_ADDRESS:-}" in
  "" | *"/run/dbus/system_bus_socket"* | *"/var/run/dbus/system_bus_socket"*)
    echo "refusing to run: the program would reach the real system bus" >&2
    exit 2 ;;
esac
RECORD=$WORK/power-offs.txt
$PY "$HERE/logind_stub.py" "$DBUS_SYSTEM_BUS_ADDRESS" "$RECORD" 2>"$WORK/logind.log" &
PIDS+=($!)
for _ in $(seq 1 50); do [ -e "$RECORD.ready" ] && break; sleep 0.1; done
[ -e "$RECORD.ready" ] || { echo "the stand-in logind did not start: $(cat "$WORK/logind.log")" >&2; exit 2; }

mkdir -p "$WORK/apps"
cd "$HERE"
$PY scenarios.py "$BUILD" "$WORK/apps" "$RECORD" $SCREENSHOT
