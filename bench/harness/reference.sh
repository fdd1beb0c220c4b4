#!/usr/bin/env bash
# Builds the program of an earlier commit, both the Linux and the Windows program, into
# build/bench/reference/COMMIT, for the pixel comparison with the program of today.
#   bench/harness/reference.sh COMMIT   prints the folder that holds linux/ and windows/
# A folder already built for that commit is used again.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
commit=$(git -C "$root" rev-parse --short=12 "$1^{commit}")
folder=$root/build/bench/reference/$commit
if [ ! -f "$folder/done" ]; then
  rm -rf "$folder"
  mkdir -p "$folder/source"
  git -C "$root" archive "$commit" | tar -x -C "$folder/source"
  for preset in linux windows; do
    cmake -S "$folder/source" --preset "$preset" >"$folder/$preset-configure.log" 2>&1
    cmake --build "$folder/source/build/$preset" >"$folder/$preset-build.log" 2>&1
  done
  touch "$folder/done"
fi
echo "$folder/source/build"
