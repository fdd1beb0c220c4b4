#!/usr/bin/env bash
# The Windows picture box's redraw checks (picture_box_check.cpp), run under Wine on a
# private Xvfb with a Wine prefix of their own.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check=$root/build/windows/tavrelon_picture_box_check.exe
[ -f "$check" ] || { echo "$check is missing: run make build-windows" >&2; exit 2; }
out=$root/build/win32-check
mkdir -p "$out"
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 640x480x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 30 -u "$fd" display || { echo "Xvfb did not start; see $out/xvfb.log" >&2; kill "$xvfb"; exit 2; }
export DISPLAY=:$display WINEPREFIX=$out/prefix WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all WINEARCH=win64
cleanup() { wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
source "$root/tests/support/wine_prefix.sh"
make_wine_prefix "$out/wineboot.log"
wine "$check" | tr -d '\r'
