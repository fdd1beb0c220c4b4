"""Checks of the packages that packaging/build.sh made (make package-test): the files, the
Debian package in a fresh Debian 12 chroot, the Windows installer under Wine.
Usage: driver.py   (as root: the chroot needs it; tests/package/run.sh sees to that)
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, os.pardir, "e2e"))

import harness  # noqa: E402
import xsession as xs  # noqa: E402

import debian  # noqa: E402
import files  # noqa: E402
import windows  # noqa: E402

ROOT = files.ROOT


def packaging_env():
    """The names that packaging/build.sh took from the CMake project."""
    values = {}
    for line in files.read(os.path.join(ROOT, "build/packaging/linux/packaging/packaging.env")).splitlines():
        if "=" in line and not line.startswith("#"):
            name, value = line.split("=", 1)
            values[name] = value.strip("'")
    return values


def main():
    env = packaging_env()
    version = env["TAVRELON_VERSION"]
    out = os.path.join(ROOT, "build", "package")
    deb = os.path.join(out, f"tavrelon_{version}_amd64.deb")
    zip_path = os.path.join(out, f"tavrelon-{version}-win64.zip")
    setup = os.path.join(out, f"tavrelon-{version}-setup.exe")
    msi = os.path.join(out, f"tavrelon-{version}-win64.msi")
    stage = os.path.join(ROOT, "build/packaging/windows/Tavrelon")
    for path in (deb, zip_path, setup, msi):
        if not os.path.exists(path):
            harness.fail_setup(f"{os.path.relpath(path, ROOT)} is missing: run make package")

    report = harness.Report()
    work = harness.work_folder("tavrelon-package.")
    unpacked = os.path.join(work, "deb")
    subprocess.run(["dpkg-deb", "-x", deb, unpacked], check=True)
    files.check_deb(report, deb, unpacked, version)
    files.check_command_line(report, os.path.join(unpacked, "usr/lib/tavrelon/tavrelon"), version)
    files.check_windows(report, zip_path, setup, stage, version)

    xs.start_server(work, (1024, 768), dpi=96, first=41)
    report.run(debian.check, report, deb, version, work)
    report.run(windows.check, report, setup, stage, version, work)
    report.run(windows.check_msi, report, msi, stage, version, work)
    return report.summary()


if __name__ == "__main__":
    sys.exit(main())
