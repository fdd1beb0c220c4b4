#!/usr/bin/env bash
# Compares the program's own settings reader with the system's, run under Wine, on a
# generated corpus of settings files. Needs the headless build (the probe over the program's
# own reader) and the Windows build (the probe over the system's).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
own_probe=$(/usr/bin/python3 "$root/tests/e2e/helpers.py" reader_probe)
system_probe=$(/usr/bin/python3 "$root/tests/e2e/helpers.py" system_reader_probe)
out=$root/build/reader
mkdir -p "$out"
rm -rf "$out/corpus"
/usr/bin/python3 "$here/make_corpus.py" "$out/corpus"
export WINEPREFIX=$out/wineprefix WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all WINEARCH=win64
source "$root/tests/support/wine_prefix.sh"
make_wine_prefix "$out/wineboot.log"
status=0
/usr/bin/python3 "$here/compare.py" "$out/corpus" "$own_probe" "$system_probe" || status=$?
wineserver -k 2>/dev/null || true
exit $status
