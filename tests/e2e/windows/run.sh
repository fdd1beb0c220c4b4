#!/usr/bin/env bash
# End-to-end tests of tavrelon.exe under Wine: the shared scenarios and fault table
# (tests/e2e/) driven by windows/driver.py, in a fresh Wine prefix on a private X server. A
# shutdown request under Wine ends the programs of its prefix and nothing else; the driver
# makes sure of that first, and as a second guard the tests run without the capability to
# reboot the machine.
# Usage: tests/e2e/windows/run.sh [--screenshot]   (--screenshot also updates docs/)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../../.." && pwd)
BUILD=$ROOT/build/windows
SCREENSHOT=()
[ "${1:-}" = --screenshot ] && SCREENSHOT=("$ROOT/docs/screenshot-windows.png")

# Without the right to drop capabilities there is none to reboot with either.
if [ -z "${TAVRELON_E2E_GUARDED:-}" ]; then
  command -v capsh >/dev/null || { echo "capsh is missing: run scripts/install-deps.sh windows" >&2; exit 2; }
  if capsh --drop=cap_sys_boot -- -c true >/dev/null 2>&1; then
    export TAVRELON_E2E_GUARDED=1
    exec capsh --drop=cap_sys_boot -- "$0" "$@"
  fi
fi

[ -f "$BUILD/tavrelon.exe" ] || { echo "build/windows/tavrelon.exe is missing: run make build-windows" >&2; exit 2; }

exec /usr/bin/python3 "$ROOT/tests/e2e/windows/driver.py" "$BUILD" "${SCREENSHOT[@]}"
