#!/usr/bin/env bash
# Builds the packages into build/package/: tavrelon_VERSION_ARCH.deb (the Linux program,
# built with Debian's hardening flags in build/packaging/linux), and from the Windows program
# of build/windows tavrelon-VERSION-win64.zip, tavrelon-VERSION-setup.exe and
# tavrelon-VERSION-win64.msi. The version and the other names come from the CMake project
# (packaging/CMakeLists.txt).
# Usage: packaging/build.sh   (make package installs what it needs first)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=$ROOT/build/package
WORK=$ROOT/build/packaging
mkdir -p "$OUT" "$WORK"
rm -f "$OUT"/tavrelon[_-]*

# --- The Linux program -----------------------------------------------------------------

# A build folder that CMake made for another copy of the tree (one copied or moved here)
# holds a cache that CMake refuses: it is only built files, and is made anew.
fresh_if_elsewhere() {
  local cache=$1/CMakeCache.txt home dir
  [ -f "$cache" ] || return 0
  home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
  dir=$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$cache")
  if [ "$home" != "$ROOT" ] || [ "$dir" != "$1" ]; then
    echo "packaging/build.sh: ${1#"$ROOT"/} was made for $home; building it anew" >&2
    rm -rf "$1"
  fi
}
fresh_if_elsewhere "$WORK/linux"
fresh_if_elsewhere "$ROOT/build/windows"

flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake --preset linux -B "$WORK/linux" -DCMAKE_INSTALL_PREFIX=/usr -DTAVRELON_HELPERS=OFF \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$WORK/linux" >/dev/null

# shellcheck source=/dev/null
. "$WORK/linux/packaging/packaging.env"
VERSION=$TAVRELON_VERSION
# Every time stamp in the packages is the release date's, so a rebuild gives the same files.
SOURCE_DATE_EPOCH=$(date -u -d "$TAVRELON_RELEASE_DATE" +%s)
export SOURCE_DATE_EPOCH

template() {  # $1: template; the rest: NAME=value pairs for its @NAME@ marks
  local text
  text=$(cat "$1")
  shift
  for pair in "$@"; do
    text=${text//@${pair%%=*}@/${pair#*=}}
  done
  printf '%s\n' "$text"
}

# Staged where dpkg-shlibdeps looks for a package's files, beside a source package's control
# file, which it wants to see.
rm -rf "$WORK/deb"
DEB_ROOT=$WORK/deb/debian/tavrelon
mkdir -p "$DEB_ROOT/DEBIAN"
printf 'Source: tavrelon\n\nPackage: tavrelon\nArchitecture: any\n' >"$WORK/deb/debian/control"
DESTDIR=$DEB_ROOT cmake --install "$WORK/linux" >/dev/null
# Stripped as Debian's own packages are: no symbols, no compiler's comment.
strip --remove-section=.comment --remove-section=.note "$DEB_ROOT/usr/lib/tavrelon/tavrelon"
DOC=$DEB_ROOT/usr/share/doc/tavrelon
template "$ROOT/packaging/debian/changelog.in" VERSION="$VERSION" MAINTAINER="$TAVRELON_MAINTAINER" \
  DATE="$(date -u -R -d "@$SOURCE_DATE_EPOCH")" >"$DOC/changelog"
gzip -9n "$DOC/changelog" "$DEB_ROOT/usr/share/man/man1/tavrelon.1"
# The settings file is the administrator's to edit: a conffile in /etc, whose edit dpkg
# keeps on an upgrade (and asks about, where the new package's file differs too). The program
# finds it beside itself through a link.
mkdir -p "$DEB_ROOT/etc/tavrelon"
mv "$DEB_ROOT/usr/lib/tavrelon/tavrelon.stt" "$DEB_ROOT/etc/tavrelon/tavrelon.stt"
ln -s /etc/tavrelon/tavrelon.stt "$DEB_ROOT/usr/lib/tavrelon/tavrelon.stt"
echo /etc/tavrelon/tavrelon.stt >"$DEB_ROOT/DEBIAN/conffiles"
find "$DEB_ROOT/usr" "$DEB_ROOT/etc" -type d -exec chmod 0755 {} +
find "$DEB_ROOT/usr" "$DEB_ROOT/etc" -type f -exec chmod 0644 {} +
chmod 0755 "$DEB_ROOT/usr/lib/tavrelon/tavrelon"

# The libraries the program links, as dpkg-shlibdeps finds them.
depends=$(cd "$WORK/deb" && dpkg-shlibdeps -O debian/tavrelon/usr/lib/tavrelon/tavrelon | sed -n 's/^shlibs:Depends=//p')
# The one library it loads itself, when a shutdown is asked for, is named in the binary, and
# so are the functions it takes from it: the package that holds the library, at the oldest
# version that has them all, from that package's symbols file as dpkg-shlibdeps reads it
# for a linked library (or its shlibs record, where it has no symbols file).
binary=$DEB_ROOT/usr/lib/tavrelon/tavrelon
needed=",$(objdump -p "$binary" | awk '$1 == "NEEDED" {printf "%s,", $2}')"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
strings -a "$binary" | sort -u >"$WORK/deb/strings"
for soname in $(grep -aoE 'lib[A-Za-z0-9_+-]+\.so(\.[0-9]+)+' "$binary" | sort -u); do
  case $needed in *",$soname,"*) continue ;; esac
  owner=$(dpkg-query -S "*/$multiarch/$soname" 2>/dev/null | awk -F': ' '!f {print $1; f = 1}' || true)
  info=/var/lib/dpkg/info/$owner
  record=
  if [ -n "$owner" ] && [ -f "$info.symbols" ]; then
    record=$(awk -v so="$soname" 'NR == FNR {named[$0] = 1; next}
        /^[^ *|]/ {ours = ($1 == so); package = $2; next}
        ours && /^ / {split($1, s, "@"); if (s[1] in named) print package, $2}' "$WORK/deb/strings" "$info.symbols" |
      sort -k2,2V | tail -n 1 | awk '{print $2 == "0" ? $1 : $1 " (>= " $2 ")"}')
  elif [ -n "$owner" ]; then
    record=$(awk -v n="${soname%%.so.*}" -v v="${soname#*.so.}" '$1 == n && $2 == v && !f {
        $1 = ""; $2 = ""; sub(/^ +/, ""); print; f = 1}' "$info.shlibs" 2>/dev/null || true)
  fi
  [ -n "$record" ] || { echo "no package record for $soname, which the program loads" >&2; exit 1; }
  depends="$depends, $record"
done

template "$ROOT/packaging/debian/control.in" VERSION="$VERSION" ARCHITECTURE="$(dpkg --print-architecture)" \
  MAINTAINER="$TAVRELON_MAINTAINER" INSTALLED_SIZE="$(du -sk --exclude=DEBIAN "$DEB_ROOT" | cut -f1)" \
  DEPENDS="$depends" HOMEPAGE="$TAVRELON_HOMEPAGE" >"$DEB_ROOT/DEBIAN/control"
(cd "$DEB_ROOT" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$DEB_ROOT/DEBIAN/md5sums"
chmod 0644 "$DEB_ROOT/DEBIAN/control" "$DEB_ROOT/DEBIAN/md5sums" "$DEB_ROOT/DEBIAN/conffiles"
DEB=$OUT/tavrelon_${VERSION}_$(dpkg --print-architecture).deb
dpkg-deb --root-owner-group -Zxz --build "$DEB_ROOT" "$DEB" >/dev/null

# --- The Windows program ---------------------------------------------------------------

cmake --preset windows >/dev/null
cmake --build --preset windows >/dev/null
# The folder the zip holds, named as the program.
STAGE=$WORK/windows/Tavrelon
rm -rf "$WORK/windows"
cmake --install "$ROOT/build/windows" --prefix "$STAGE" >/dev/null
touch -d "@$SOURCE_DATE_EPOCH" "$STAGE" "$STAGE"/*
ZIP=$OUT/tavrelon-$VERSION-win64.zip
(cd "$WORK/windows" && cmake -E tar cf "$ZIP" --format=zip --mtime="$TAVRELON_RELEASE_DATE" \
  Tavrelon/tavrelon.exe Tavrelon/tavrelon.stt Tavrelon/digital.ttf Tavrelon/LICENSE.txt Tavrelon/README.txt)

SETUP=$OUT/tavrelon-$VERSION-setup.exe
# Every installed file counts, the uninstaller too.
size_kb=$(( ($(cat "$STAGE"/* | wc -c) + 1023) / 1024 ))
makensis -V2 -NOCD -DVERSION="$VERSION" -DCOPYRIGHT="$TAVRELON_COPYRIGHT" -DPUBLISHER="$TAVRELON_PUBLISHER" \
  -DSTAGE="$STAGE" -DICON="$ROOT/ui/pictures/power.ico" -DSIZE_KB="$size_kb" -DOUTFILE="$SETUP" \
  "$ROOT/packaging/windows/tavrelon.nsi" >/dev/null

# The Windows Installer package. Its product code is one for each version, derived from it,
# so that a rebuild gives the same package.
MSI=$OUT/tavrelon-$VERSION-win64.msi
product_code=$(/usr/bin/python3 -c 'import sys, uuid; print(str(uuid.uuid5(uuid.UUID("8E40971C-89A0-4E89-82A5-A7A80F26033F"), sys.argv[1])).upper())' "$VERSION")
# wixl takes the files' paths relative to the folder it runs in.
cp "$ROOT/ui/pictures/power.ico" "$WORK/windows/tavrelon.ico"
(cd "$WORK/windows" && wixl -a x64 -D Version="$VERSION" -D Publisher="$TAVRELON_PUBLISHER" \
  -D ProductCode="$product_code" -D Stage=Tavrelon -D Icon=tavrelon.ico -o "$MSI" "$ROOT/packaging/windows/tavrelon.wxs")

for f in "$DEB" "$ZIP" "$SETUP" "$MSI"; do
  printf '%8d bytes  %s\n' "$(stat -c %s "$f")" "${f#"$ROOT"/}"
done
