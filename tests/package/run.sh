#!/usr/bin/env bash
# Checks of the packages in build/package/ (make package-test): lintian and the validators,
# the Debian package installed, started and removed in a fresh Debian 12 chroot, and the
# Windows installer and uninstaller under Wine. The chroot and its mounts need root; the
# checks run without the capability to reboot the machine.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env=DISPLAY,TAVRELON_DEBIAN_MIRROR,TAVRELON_CHROOT_CACHE "$0" "$@"
fi
if [ -z "${TAVRELON_PACKAGE_GUARDED:-}" ] && command -v capsh >/dev/null 2>&1 &&
  capsh --drop=cap_sys_boot -- -c true >/dev/null 2>&1; then
  export TAVRELON_PACKAGE_GUARDED=1
  exec capsh --drop=cap_sys_boot -- "$0" "$@"
fi
# Never the machine's own session bus, nor its system bus.
unset DBUS_SESSION_BUS_ADDRESS
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/system_bus_socket
exec /usr/bin/python3 "$ROOT/tests/package/driver.py"
