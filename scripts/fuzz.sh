#!/usr/bin/env bash
# Runs every fuzz target for FUZZ_SECONDS (default 600) each, on a corpus grown under
# build/fuzz/corpus from the committed seeds. Stops at the first crash or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-600}
for target in profile number text; do
  corpus=build/fuzz/corpus/$target
  mkdir -p "$corpus" build/fuzz/artifacts
  echo "fuzzing $target for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1 build/fuzz/tests/fuzz/fuzz_$target -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix=build/fuzz/artifacts/$target- "$corpus" tests/fuzz/seeds/$target 2>&1 | tail -n 12
done
