#!/usr/bin/env bash
# End-to-end tests of the Linux program: the shared scenarios and fault table (tests/e2e/)
# driven by linux/driver.py, on a private X server with openbox and a stand-in logind on a
# private D-Bus bus. The real system bus is never used.
# Usage: tests/e2e/linux/run.sh [--screenshot]   (--screenshot also updates docs/)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../../.." && pwd)
BUILD=$ROOT/build/linux
SCREENSHOT=()
[ "${1:-}" = --screenshot ] && SCREENSHOT=("$ROOT/docs/screenshot-linux.png")

[ -x "$BUILD/tavrelon" ] || { echo "build/linux/tavrelon is missing: run make build-linux" >&2; exit 2; }
[ -x "$ROOT/build/linux-sanitize/tavrelon" ] || { echo "build/linux-sanitize/tavrelon is missing: run make build-linux-sanitize" >&2; exit 2; }

exec /usr/bin/python3 "$ROOT/tests/e2e/linux/driver.py" "$BUILD" "${SCREENSHOT[@]}"
