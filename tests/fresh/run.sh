#!/usr/bin/env bash
# The README's `make test` on a new machine (make test-fresh): a new Debian 12 system
# (debootstrap minbase, with git and make added), a clean clone of the committed tree in it
# and `make test` run there as root, as the README says, so that every package the build and
# the tests need comes from the repository's own install steps. As root; the system is made
# anew each run in build/test-fresh/root and removed after it (TAVRELON_FRESH_KEEP=1 keeps it
# for a look inside), the log kept beside it.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env=TAVRELON_DEBIAN_MIRROR,TAVRELON_CHROOT_CACHE,TAVRELON_FRESH_KEEP "$0" "$@"
fi
# Nothing in the system may reboot this machine, whatever it runs.
if [ -z "${TAVRELON_FRESH_GUARDED:-}" ]; then
  command -v capsh >/dev/null || { echo "capsh is missing: run scripts/install-deps.sh fresh" >&2; exit 2; }
  export TAVRELON_FRESH_GUARDED=1
  exec capsh --drop=cap_sys_boot -- "$0" "$@"
fi

CHROOT=$ROOT/scripts/debian-chroot.sh
OUT=$ROOT/build/test-fresh
SYSTEM=$OUT/root
LOG=$OUT/make-test.log
commit=$(git -C "$ROOT" rev-parse HEAD)
if [ -n "$(git -C "$ROOT" status --porcelain)" ]; then
  echo "test-fresh: what is not committed is not in the clone; it tests $commit" >&2
fi

started=$(date +%s)
running=""
# A command in the system, in the background so that a signal to this script ends it at once
# (the helper ends everything in the system on TERM).
in_system() {
  "$CHROOT" run-own-network "$SYSTEM" "$@" &
  running=$!
  local status=0
  wait $running || status=$?
  running=""
  return $status
}
cleanup() {
  status=$?
  if [ -n "$running" ]; then
    kill -TERM "$running" 2>/dev/null || true
    wait "$running" 2>/dev/null || true
  fi
  # The packages that apt fetched, for the next run; the system itself goes.
  [ ! -d "$SYSTEM/var/cache/apt/archives" ] || "$CHROOT" save "$SYSTEM"
  if grep -qF -e " $SYSTEM/" -e " $SYSTEM " /proc/self/mountinfo; then
    echo "test-fresh: something is still mounted in $SYSTEM; left in place" >&2
    status=1
  elif [ -z "${TAVRELON_FRESH_KEEP:-}" ]; then
    rm -rf --one-file-system "$SYSTEM"
  fi
  local took=$(($(date +%s) - started))
  echo "test-fresh: $((took / 60)) min $((took % 60)) s, exit status $status"
  exit $status
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

mkdir -p "$OUT"
"$CHROOT" fresh "$SYSTEM"
# What a user's shell as root on a new machine has; no bus address, so that nothing the
# tests do not set up themselves can be reached.
login=(/usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash TERM=dumb
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/system_bus_socket)
in_system "${login[@]}" DEBIAN_FRONTEND=noninteractive sh -c \
  'apt-get update -qq && apt-get install -y -qq --no-install-recommends git make >/dev/null'
git clone -q --no-checkout "$ROOT" "$SYSTEM/root/tavrelon"
git -C "$SYSTEM/root/tavrelon" checkout -q --detach "$commit"

echo "test-fresh: make test in a new Debian 12 system, at $commit (log: ${LOG#"$ROOT"/})"
in_system "${login[@]}" bash -lc 'cd ~/tavrelon && make test' > >(tee "$LOG") 2>&1
