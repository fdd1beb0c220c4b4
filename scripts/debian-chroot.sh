#!/usr/bin/env bash
# A new Debian 12 (bookworm, minbase) system, for the checks that must not lean on this
# machine's packages: make package-test and make test-fresh. As root.
# Usage:
#   scripts/debian-chroot.sh fresh DIR        DIR becomes a new system, extracted anew
#   scripts/debian-chroot.sh run DIR CMD...   CMD in DIR, with its own /proc, /dev, /dev/shm
#                                             and /dev/pts, in namespaces of its own
#   scripts/debian-chroot.sh run-own-network DIR CMD...
#                                             the same, with a network of its own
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
      found=$(sed -nE "s/^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+)[[:space:]]+${SUITE}[[:space:]].*/\2/p" \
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
    ! grep -qF -e " $dir/" -e " $dir " /proc/self/mountinfo || die "$dir is still mounted; not removing it"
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

# CMD in DIR, in namespaces of its own. Every mount is made in the new mount namespace
# alone, which ends with its last process, on every way out (a kill included): nothing stays
# mounted on the host. The PID namespace ends every process left in it with CMD. unshare
# ignores TERM and INT: KILL ends it, and with it everything in the namespaces.
run() {
  local dir=$1
  shift
  [ -x "$dir/bin/sh" ] || die "$dir is no system: make it with $SELF fresh $dir"
  exec unshare --mount --uts --ipc --pid --fork --kill-child --mount-proc="$dir/proc" "$SELF" inside "$dir" "$@"
}

# As run, and with a network of its own, through slirp4netns to the outside world alone (not
# this machine's loopback): the host's abstract sockets, X servers' among them, are out of
# reach both ways, so that an X server in DIR and one outside never take each other's clients.
run_own_network() {
  local dir=$1
  shift
  [ -x "$dir/bin/sh" ] || die "$dir is no system: make it with $SELF fresh $dir"
  command -v slirp4netns >/dev/null || die "slirp4netns is missing: run scripts/install-deps.sh fresh"
  unshare --net --mount --uts --ipc --pid --fork --kill-child --mount-proc="$dir/proc" \
    "$SELF" inside-network "$dir" "$@" <&0 &
  local ns=$! slirp="" tries=0 status=0
  # unshare itself ignores TERM and INT; its end ends the command (--kill-child).
  trap 'kill -KILL $ns 2>/dev/null' TERM INT HUP
  # unshare enters the new network namespace itself, before it starts the command.
  while [ "$(readlink "/proc/$ns/ns/net" 2>/dev/null)" = "$(readlink /proc/self/ns/net)" ]; do
    tries=$((tries + 1))
    [ $tries -le 300 ] || { kill -KILL $ns; die "the namespace did not come up"; }
    sleep 0.1
  done
  if [ -e "/proc/$ns" ]; then
    slirp4netns --configure --mtu=65520 --disable-host-loopback "$ns" tap0 >"$dir/run/slirp4netns.log" 2>&1 &
    slirp=$!
  fi
  wait $ns || status=$?
  # A signal that came ends the command first; wait again for its end.
  while kill -0 $ns 2>/dev/null; do wait $ns || status=$?; done
  [ -z "$slirp" ] || { kill $slirp 2>/dev/null; wait $slirp 2>/dev/null || true; }
  return $status
}

mounts() {
  local dir=$1 node
  # The system's root a mount point, as a machine's is: a mount namespace made inside (the
  # tests make them) sets the propagation of its root, which only a mount point has.
  mount --rbind "$dir" "$dir"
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
}

# The first process of the namespaces, which reaps the orphans as an init does. An init
# ignores the signals it does not catch: this one ends every process in them on TERM or INT.
first_process() {
  local dir=$1 child status=0
  shift
  trap 'kill -KILL -1 2>/dev/null; exit 143' TERM INT HUP
  # <&0: a command started with & would read /dev/null instead.
  chroot "$dir" "$@" <&0 &
  child=$!
  wait $child || status=$?
  exit $status
}

inside() {
  mounts "$1"
  first_process "$@"
}

inside_network() {
  local dir=$1 tries=0
  mounts "$dir"
  ip link set lo up
  until ip -4 -o address show dev tap0 2>/dev/null | grep -q inet; do
    tries=$((tries + 1))
    [ $tries -le 300 ] || die "no network; slirp4netns said: $(cat "$dir/run/slirp4netns.log")"
    sleep 0.1
  done
  # slirp4netns's own resolver, which asks the host's.
  echo "nameserver 10.0.2.3" >"$dir/etc/resolv.conf"
  first_process "$@"
}

[ "$(id -u)" -eq 0 ] || die "needs root"
case "${1:-}" in
  fresh | save) [ $# -eq 2 ] || die "usage: $0 $1 DIR" ;;
  run | run-own-network | inside | inside-network) [ $# -ge 3 ] || die "usage: $0 $1 DIR CMD..." ;;
  *) die "usage: $0 fresh|run|run-own-network|save DIR [CMD...]" ;;
esac
step=${1//-/_}
dir=$(realpath -m "$2")
shift 2
"$step" "$dir" "$@"
