#!/usr/bin/env bash
# The bench behind `make bench`: builds the earlier build that the read-outs' pixels are
# compared with, measures every program that is built on one private Xvfb,
# compares the pixels, profiles, and writes bench/results/ (table, chart, raw figures,
# profiles). BENCH_ROUNDS, BENCH_SECONDS, BENCH_EXTRA_ROUNDS, BENCH_EXTRA_SECONDS,
# BENCH_WINE_ROUNDS, BENCH_WINE_CPU_ROUNDS, BENCH_WINE_SECONDS and BENCH_PIXEL_SECONDS shorten
# a trial run (BENCH_COPIES=0 leaves the copies at once out); BENCH_RESULTS writes
# elsewhere, BENCH_LINUX_PROGRAM measures another build of the Linux program;
# BENCH_REFERENCE names the earlier commit (by default the program before the per-tick
# redraw work).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
work=$root/build/bench
results=${BENCH_RESULTS:-$here/results}
harness=$here/harness
mkdir -p "$work" "$results"

# Debian's Python, which has Pillow; another python3 may come first on PATH.
python=/usr/bin/python3
# The helpers are built by the builds (make bench builds them): stop now, not minutes into
# the run, if one is missing. The Windows ones are looked for only if the Windows program is.
"$python" "$root/tests/e2e/helpers.py" mapwait sleeper fltk_window cells_client readout_grab tick_driver \
  no_present layout_dump >/dev/null
# The digital face, for the reference programs that draw the read-outs.
cp "$root/build/linux/digital.ttf" "$work/digital.ttf"
export BENCH_REFERENCE_COMMIT=${BENCH_REFERENCE:-004afd2}
echo "bench: building the earlier build, $BENCH_REFERENCE_COMMIT ..."
BENCH_REFERENCE_BUILD=$("$harness/reference.sh" "$BENCH_REFERENCE_COMMIT")
export BENCH_REFERENCE_BUILD

# The arithmetic of the report first, before minutes of measuring.
"$python" -m unittest discover -s "$harness" -p 'test_*.py'
start=$(date +%s)
"$python" "$harness/measure.py" "$work/results.json"
"$python" "$harness/pixels.py" "$BENCH_REFERENCE_BUILD" "$root/build" "$work/pixels.json"
"$python" "$harness/profile.py" "$results"
cp "$work/results.json" "$results/results.json"
"$python" "$harness/report.py" "$results/results.json" "$results" "$work/pixels.json" "$work/per_tick.json"
echo "bench: done in $(( $(date +%s) - start )) s; see $results/results.md and $results/chart.png"
