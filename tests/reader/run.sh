#!/usr/bin/env bash
# Compares the program's own settings reader with the system's, run under Wine, on a
# generated corpus of settings files. Needs the headless build (for the native probe).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$root/build/reader
mkdir -p "$out"
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -s -static -o "$out/probe.exe" "$here/probe.cpp"
rm -rf "$out/corpus"
/usr/bin/python3 "$here/make_corpus.py" "$out/corpus"
export WINEPREFIX=$out/wineprefix WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all WINEARCH=win64
[ -d "$WINEPREFIX/drive_c" ] || wineboot -i >/dev/null 2>&1
status=0
/usr/bin/python3 "$here/compare.py" "$out/corpus" "$root/build/headless/tests/reader/reader_probe" "$out/probe.exe" || status=$?
wineserver -k 2>/dev/null || true
exit $status
