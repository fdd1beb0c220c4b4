#!/usr/bin/env bash
# A new Debian 12 (bookworm, minbase) system, for the checks that must not lean on this
# machine's packages: make package-test and make test-fresh. As root.
# Usage:
#   scripts/debian-chroot.sh fresh DIR        DIR becomes a new system, extracted anew
#   scripts/debian-chroot.sh run DIR CMD...   CMD in DIR, with its own /proc, /dev, /dev/shm
#                                             and /dev/pts, in namespaces of its own
#   scripts/debian-chroot.sh save DIR         keeps the packages apt fetched in DIR for next time
# The base is made once with debootstrap from the mirror of this machine's apt sources
# (TAVRELON_DEBIAN_MIRROR first) and kept as a tarball in TAVRELON_CHROOT_CACHE
# (/var/cache/tavrelon), with the packages that apt fetched in earlier runs.
set -euo pipefail

SUITE=bookworm
CACHE=${TAVRELON_CHROOT_CACHE:-/var/cache/tavrelon}
BASE=$CACHE/debian-12-minbase.tar
ARCHIVES=$CACHE/debian-12-archives
SELF=$(readlink -f "$0")

die() {
  echo "debian-chroot: $*" >&2
  exit 1
}

# The first Debian 12 mirror of the host's apt sources (deb822 .sources, then .list files).
mirror() {
  if [ -n "${TAVRELON_DEBIAN_MIRROR:-}" ]; then
    echo "$TAVRELON_DEBIAN_MIRROR"
    return
  fi
  local found=""
  shopt -s nullglob
  local sources=(/etc/apt/sources.list.d/*.sources)
  local lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list)
  if [ ${#sources[@]} -gt 0 ]; then
    found=$(awk -v suite="$SUITE" '
      function flush() {
        if (!done && (" " types " ") ~ / deb / && (" " suites " ") ~ (" " suite " ") && uris != "") {
          split(uris, u, " "); print u[1]; done = 1
        }
        types = suites = uris = ""
      }
      FNR == 1 || /^[[:space:]]*$/ { flush() }
      /^Types:/ { sub(/^Types:[[:space:]]*/, ""); types = $0 }
      /^Suites:/ { sub(/^Suites:[[:space:]]*/, ""); suites = $0 }
      /^URIs:/ { sub(/^URIs:[[:space:]]*/, ""); uris = $0 }
      END { flush() }' "${sources[@]}")
  fi
  if [ -z "$found" ]; then
    for list in "${lists[@]}"; do
      [ -f "$list" ] || continue
      found=$(sed -nE "s/^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+)[[:space:]]+$SUITE[[:space:]].*/\2/p" \
        "$list" | head -n 1)
      [ -z "$found" ] || break
    done
  fi
  [ -n "$found" ] || die "no Debian $SUITE mirror in the host's apt sources; set TAVRELON_DEBIAN_MIRROR"
  echo "$found"
}

base() {
  [ -f "$BASE" ] && return
  command -v debootstrap >/dev/null || die "debootstrap is missing: run scripts/install-deps.sh fresh"
  mkdir -p "$CACHE"
  local making
  making=$(mktemp -d "$CACHE/base.XXXXXX")
  echo "making the Debian 12 base with debootstrap (once; kept in $BASE)" >&2
  if ! debootstrap --variant=minbase "$SUITE" "$making/root" "$(mirror)" >"$making/log" 2>&1; then
    tail -n 20 "$making/log" >&2
    rm -rf --one-file-system "$making"
    die "debootstrap failed"
  fi
  tar -C "$making/root" --numeric-owner -cf "$making/base.tar" .
  # A rename, so that a run at the same time never extracts half a tarball.
  mv "$making/base.tar" "$BASE"
  rm -rf --one-file-system "$making"
}

fresh() {
  local dir=$1
  base
  if [ -e "$dir" ]; then
    ! grep -q " $dir[/ ]" /proc/self/mountinfo || die "$dir is still mounted; not removing it"
    rm -rf --one-file-system "$dir"
  fi
  mkdir -p "$dir"
  tar -C "$dir" --numeric-owner -xpf "$BASE"
  cp -L /etc/resolv.conf "$dir/etc/resolv.conf"
  # There is no init in here to run services under: a package's service started by its
  # installation would go on running after the command.
  printf '#!/bin/sh\nexit 101\n' >"$dir/usr/sbin/policy-rc.d"
  chmod 755 "$dir/usr/sbin/policy-rc.d"
  mkdir -p "$ARCHIVES"
  find "$ARCHIVES" -maxdepth 1 -name '*.deb' -exec cp -t "$dir/var/cache/apt/archives" {} +
}

save() {
  local dir=$1 deb
  mkdir -p "$ARCHIVES"
  for deb in "$dir"/var/cache/apt/archives/*.deb; do
    [ -e "$deb" ] || continue
    [ -e "$ARCHIVES/${deb##*/}" ] && continue
    cp "$deb" "$ARCHIVES/.${deb##*/}.part"
    mv "$ARCHIVES/.${deb##*/}.part" "$ARCHIVES/${deb##*/}"
  done
}

run() {
  local dir=$1
  shift
  [ -x "$dir/bin/sh" ] || die "$dir is no system: make it with $SELF fresh $dir"
  # Every mount below is made in the new mount namespace alone, which ends with the
  # command's last process, on every way out (a kill included): nothing stays mounted on
  # the host. The PID namespace ends every process left in it with the command.
  exec unshare --mount --uts --ipc --pid --fork --kill-child --mount-proc="$dir/proc" "$SELF" inside "$dir" "$@"
}

inside() {
  local dir=$1 node
  shift
  # A /dev of its own: the host's devices that programs expect, new instances of the rest.
  mount -t tmpfs -o nosuid,mode=0755 dev "$dir/dev"
  for node in null zero full random urandom tty; do
    touch "$dir/dev/$node"
    mount --bind "/dev/$node" "$dir/dev/$node"
  done
  mkdir "$dir/dev/shm" "$dir/dev/pts"
  mount -t tmpfs -o nosuid,nodev,mode=1777 shm "$dir/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$dir/dev/pts"
  ln -s pts/ptmx "$dir/dev/ptmx"
  ln -s /proc/self/fd "$dir/dev/fd"
  ln -s /proc/self/fd/0 "$dir/dev/stdin"
  ln -s /proc/self/fd/1 "$dir/dev/stdout"
  ln -s /proc/self/fd/2 "$dir/dev/stderr"
  exec chroot "$dir" "$@"
}

[ "$(id -u)" -eq 0 ] || die "needs root"
case "${1:-}" in
  fresh | save) [ $# -eq 2 ] || die "usage: $0 $1 DIR" ;;
  run | inside) [ $# -ge 3 ] || die "usage: $0 $1 DIR CMD..." ;;
  *) die "usage: $0 fresh|run|save DIR [CMD...]" ;;
esac
step=$1
dir=$(realpath -m "$2")
shift 2
"$step" "$dir" "$@"
