#!/usr/bin/env bash
# Regenerates the pictures, the digital face and the default settings file.
# Usage: tools/make_assets.sh           rewrite them in the tree
#        tools/make_assets.sh --check   build them in a temporary folder and
#                                       fail if any differs from the tree
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# Debian's python3, which has Pillow and fontTools (scripts/install-deps.sh assets).
py=/usr/bin/python3

build() {  # $1: the folder that stands for the tree's root
  "$py" "$root/tools/draw_pictures.py" "$1/ui/pictures"
  "$py" "$root/tools/draw_icons.py" "$1/packaging/icons"
  "$py" "$root/tools/make_font.py" "$1/ui/font/digital.ttf"
  "$py" "$root/tools/make_settings.py" "$1/settings/tavrelon.stt"
}

if [ "${1:-}" != --check ]; then
  build "$root"
  exit 0
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
build "$tmp"
status=0
while IFS= read -r f; do
  cmp -s "$tmp/$f" "$root/$f" || { echo "differs from a fresh build: $f" >&2; status=1; }
done < <(cd "$tmp" && find . -type f | sed 's|^\./||' | sort)
# A committed picture that no script makes any more is stale.
while IFS= read -r f; do
  [ -e "$tmp/$f" ] || { echo "no longer generated: $f" >&2; status=1; }
done < <(cd "$root" && find ui/pictures packaging/icons -type f ! -name README.md ! -name pictures.cmake 2>/dev/null | sort)
[ "$status" -eq 0 ] && echo "assets match a fresh build"
exit "$status"
