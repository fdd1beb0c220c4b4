#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, only when some are missing.
# Usage: scripts/install-deps.sh [group...]
#   groups: base assets windows linux desktops package fresh fuzz bench (default: base assets windows linux)
set -euo pipefail

declare -A GROUP=(
  [base]="cmake g++ make ninja-build libgtest-dev pkg-config locales"
  [assets]="python3 python3-pil python3-fonttools fonts-wqy-microhei imagemagick"
  [fuzz]="clang-14 libclang-rt-14-dev"
  [windows]="g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 xvfb xdotool x11-utils imagemagick locales libcap2-bin python3 python3-pil xclip"
  [bench]="kshutdown xvfb dbus xcompmgr x11-xserver-utils libx11-dev libx11-xcb-dev libxcb1-dev libxcb-present-dev libxcb-sync-dev libxcb-xfixes0-dev libxext-dev libxfixes-dev libxrender-dev libpng-dev libxft-dev xdotool libfltk1.3-dev g++ cmake ninja-build python3-pil g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 valgrind linux-perf fonts-dejavu-core"
  # Building the packages and checking them: lintian and the validators, the Debian package
  # installed in a fresh chroot, the Windows installer under Wine.
  [package]="dpkg-dev lintian desktop-file-utils appstream man-db nsis wixl debootstrap wine wine64 xvfb xdotool x11-utils imagemagick locales python3 python3-pil libcap2-bin"
  # make test-fresh: a new Debian 12 system to run `make test` in.
  [fresh]="debootstrap git libcap2-bin slirp4netns iproute2"
  # The window managers that the Linux end-to-end runs try besides openbox, on Xvfb, a
  # compositing manager to run beside those that composite nothing, and the Wayland
  # compositors with Xwayland (xhost lets the driver into their displays, grim shows what sway
  # draws).
  [desktops]="xfwm4 fluxbox i3-wm xcompmgr mutter kwin-wayland sway grim xwayland x11-xserver-utils"
  [linux]="libfltk1.3-dev libx11-dev libx11-xcb-dev libxcb1-dev libxcb-present-dev libxcb-sync-dev libxcb-xfixes0-dev libxext-dev libxfixes-dev libxrender-dev libpng-dev libxft-dev libfontconfig-dev libsystemd-dev libgtest-dev openbox dbus dbus-x11 xvfb xdotool x11-utils imagemagick python3 python3-dbus python3-gi python3-pil locales xclip"
)

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(base assets windows linux)

wanted=()
for g in "${groups[@]}"; do
  [ -n "${GROUP[$g]+x}" ] || { echo "unknown group: $g" >&2; exit 2; }
  for p in ${GROUP[$g]}; do wanted+=("$p"); done
done

missing=()
for p in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# Wine needs the 32-bit architecture for its loader packages.
if printf '%s\n' "${missing[@]}" | grep -qx wine; then
  dpkg --print-foreign-architectures | grep -qx i386 || $SUDO dpkg --add-architecture i386
fi
echo "installing: ${missing[*]}"
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
