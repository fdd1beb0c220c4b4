#!/usr/bin/env bash
# The bench behind `make bench`: builds its helpers, measures every program that is built
# on one private Xvfb, writes bench/results/ (table, chart, raw figures, profiles).
# BENCH_ROUNDS, BENCH_SECONDS and BENCH_WINE_ROUNDS shorten a trial run; BENCH_RESULTS
# writes elsewhere, BENCH_LINUX_PROGRAM measures another build of the Linux program.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
work=$root/build/bench
results=${BENCH_RESULTS:-$here/results}
mkdir -p "$work" "$results"

cmake -S "$here" -B "$work" -G Ninja >/dev/null
cmake --build "$work"
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -s -static -municode -mwindows -Wall -Wextra \
  -o "$work/win32_minimal.exe" "$here/win32_minimal.cpp"

# Debian's Python, which has Pillow; another python3 may come first on PATH.
python=/usr/bin/python3
# The arithmetic of the report first, before minutes of measuring.
"$python" -m unittest discover -s "$here" -p 'test_*.py'
start=$(date +%s)
"$python" "$here/measure.py" "$work/results.json"
cp "$work/results.json" "$results/results.json"
"$python" "$here/report.py" "$results/results.json" "$results"
"$python" "$here/profile.py" "$results"
echo "bench: done in $(( $(date +%s) - start )) s; see $results/results.md and $results/chart.png"
