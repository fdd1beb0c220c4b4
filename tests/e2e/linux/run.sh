#!/usr/bin/env bash
# End-to-end tests of the Linux program: the shared scenarios and fault table (tests/e2e/)
# driven by linux/driver.py, on a private X server with openbox and a stand-in logind on a
# private D-Bus bus, then the scenarios that a window manager can change under xfwm4,
# fluxbox and i3 (linux/window_managers.py), each on an X server of its own, and under the
# Wayland compositors mutter, kwin and sway, headless, each with its own Xwayland in
# namespaces of its own. The real system bus is never used.
# Usage: tests/e2e/linux/run.sh [--screenshot]   (--screenshot also updates docs/)
#   TAVRELON_DESKTOP=NAME runs under that window manager or compositor alone.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../../.." && pwd)
BUILD=$ROOT/build/linux
SCREENSHOT=()
[ "${1:-}" = --screenshot ] && SCREENSHOT=("$ROOT/docs/screenshot-linux.png")

[ -x "$BUILD/tavrelon" ] || { echo "build/linux/tavrelon is missing: run make build-linux" >&2; exit 2; }
[ -x "$ROOT/build/linux-sanitize/tavrelon" ] || { echo "build/linux-sanitize/tavrelon is missing: run make build-linux-sanitize" >&2; exit 2; }

DRIVER=("/usr/bin/python3" "$ROOT/tests/e2e/linux/driver.py" "$BUILD")
if [ -n "${TAVRELON_DESKTOP:-}" ]; then
  exec "${DRIVER[@]}" "${SCREENSHOT[@]}"
fi

failed=()
for desktop in openbox xfwm4 fluxbox i3 mutter kwin sway; do
  echo "=== under $desktop"
  if [ "$desktop" = openbox ]; then
    TAVRELON_DESKTOP=$desktop "${DRIVER[@]}" "${SCREENSHOT[@]}" || failed+=("$desktop")
  else
    TAVRELON_DESKTOP=$desktop "${DRIVER[@]}" || failed+=("$desktop")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "failed under: ${failed[*]}" >&2; exit 1; }
