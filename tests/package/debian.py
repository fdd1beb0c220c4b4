"""The Debian package in a fresh Debian 12 (minbase) chroot: `apt-get install ./…deb` pulls
every dependency, the program started as its desktop entry says shows its window, and
`apt-get remove` leaves none of its files behind.

The chroot is scripts/debian-chroot.sh's: a new system each run, extracted from a base that
debootstrap made once from the mirror that the host's apt uses, so what the package needs is
installed anew each time (the downloaded packages are kept, to be fast). Every command in it
runs in namespaces of its own: its mounts and /proc are gone, and every process in it
ended, when the command ends. The program runs as nobody with no D-Bus bus: nothing in the
chroot could reach the host's logind.
"""

import glob
import io
import os
import re
import shutil
import signal
import subprocess
import tarfile
import time

import harness
import xsession as xs

import files
import shown

ROOT = files.ROOT
CHROOT = os.path.join(ROOT, "scripts", "debian-chroot.sh")
CACHE = os.path.join(ROOT, "build", "package-test")
# What apt, dpkg and the libraries' triggers keep for themselves, and the places for passing
# files: not the package's files, whatever changes there.
STATE = ("proc", "sys", "dev", "run", "tmp", "var/cache", "var/lib/apt", "var/lib/dpkg", "var/log",
         "etc/ld.so.cache")
NO_BUS = "unix:path=/nonexistent/system_bus_socket"


def chroot_command(root, command, user=False, env=None):
    """command inside root, in mount and PID namespaces of its own, with a clean environment."""
    variables = {"PATH": "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin", "LANG": "C.UTF-8",
                 "DEBIAN_FRONTEND": "noninteractive", **(env or {})}
    args = [CHROOT, "run", root, "/usr/bin/env", "-i", *(f"{k}={v}" for k, v in variables.items())]
    if user:
        args += ["setpriv", f"--reuid={harness.NOBODY}", f"--regid={harness.NOBODY}", "--clear-groups", "--"]
    return args + command


def in_chroot(root, command, **kw):
    timeout = kw.pop("timeout", 600)
    stdin = kw.pop("stdin", None)
    return subprocess.run(chroot_command(root, command, **kw), capture_output=True, text=True, timeout=timeout,
                          stdin=stdin)


def snapshot(root):
    """Every path in the chroot outside the state folders."""
    paths = set()
    for top, dirs, names in os.walk(root):
        rel = os.path.relpath(top, root)
        rel = "" if rel == "." else rel
        dirs[:] = [d for d in dirs if os.path.join(rel, d) not in STATE and not os.path.join(rel, d).startswith(
            tuple(s + "/" for s in STATE))]
        for name in names + dirs:
            path = os.path.join(rel, name)
            if path not in STATE:
                paths.add(path)
    return paths


def owned_paths(root):
    """What the installed packages own, as paths under the merged /usr."""
    owned = set()
    for listing in glob.glob(os.path.join(root, "var/lib/dpkg/info/*.list")):
        for line in files.read(listing).splitlines():
            path = line.lstrip("/")
            owned.add(path)
            for merged in ("bin/", "sbin/", "lib/", "lib32/", "lib64/", "libx32/"):
                if path.startswith(merged):
                    owned.add("usr/" + path)
    return owned


def package_paths(deb):
    """(files, directories) of the package, as paths without the leading ./"""
    data = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], capture_output=True, check=True).stdout
    entries, directories = [], []
    with tarfile.open(fileobj=io.BytesIO(data)) as tar:
        for member in tar.getmembers():
            path = os.path.normpath(member.name)
            if path == ".":
                continue
            (directories if member.isdir() else entries).append(path)
    return entries, directories


def desktop_exec(root):
    entry = files.read(os.path.join(root, "usr/share/applications/tavrelon.desktop"))
    line = re.search(r"^Exec=(.*)$", entry, re.M).group(1)
    # Field codes (%f, %u, ...) stand for what the desktop hands over; it hands over nothing here.
    return re.sub(r"\s*%[fFuUick]", "", line).strip()


def installed_packages(root):
    listing = in_chroot(root, ["dpkg-query", "-W", "-f=${Package} ${db:Status-Abbrev}\n"]).stdout
    # The second letter of the abbreviated status is "n" for a package not installed.
    return {line.split()[0] for line in listing.splitlines() if len(line.split()) > 1 and line.split()[1][1] != "n"}


def processes_in(root):
    """The processes whose root is the chroot."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.readlink(f"/proc/{entry}/root") == root:
                    found.append(int(entry))
            except OSError:
                pass
    return found


SETTINGS = "etc/tavrelon/tavrelon.stt"
KEPT_BY_BASE = {"etc/shadow-", "etc/gshadow-", "etc/passwd-", "etc/group-", "etc/hosts"}
EDITED = "DefTime=01:02:03"


def repacked(deb, work, version, settings_line=None):
    """The package as a later version of itself; settings_line: a line its settings file
    gains, as a new release's might."""
    unpacked = os.path.join(work, f"repack-{version}")
    shutil.rmtree(unpacked, ignore_errors=True)
    subprocess.run(["dpkg-deb", "-R", deb, unpacked], check=True)
    control = os.path.join(unpacked, "DEBIAN/control")
    with open(control) as f:
        text = re.sub(r"^Version: .*$", f"Version: {version}", f.read(), flags=re.M)
    with open(control, "w") as f:
        f.write(text)
    if settings_line:
        with open(os.path.join(unpacked, SETTINGS), "ab") as f:
            f.write(settings_line.encode() + b"\r\n")
    out = os.path.join(work, f"tavrelon_{version}_amd64.deb")
    subprocess.run(["dpkg-deb", "--root-owner-group", "-b", unpacked, out], check=True, capture_output=True)
    return out


def check_upgrades_keep_the_edit(r, root, deb, version, work):
    """An administrator's edit of the settings file outlives an upgrade: kept without a word
    where the new package's file is the same, asked about where it changed too."""
    path = os.path.join(root, SETTINGS)
    r.check("the settings file is a conffile in /etc/tavrelon, and the program's directory links to it",
            os.readlink(os.path.join(root, "usr/lib/tavrelon/tavrelon.stt")) == "/" + SETTINGS
            and in_chroot(root, ["dpkg-query", "-W", "-f=${Conffiles}", "tavrelon"]).stdout.split()[:1]
            == ["/" + SETTINGS])
    with open(path, "rb") as f:
        original = f.read()
    with open(path, "wb") as f:
        f.write(original.replace(b"Auto=0", b"Auto=1").replace(b"DefTime=12:00:00", EDITED.encode()))
    edited = lambda: files.read(path, "rb").decode("cp1252")
    same = repacked(deb, work, f"{version}+1")
    shutil.copy(same, os.path.join(root, "tmp"))
    result = in_chroot(root, ["dpkg", "-i", "/tmp/" + os.path.basename(same)], stdin=subprocess.DEVNULL)
    r.check(f"an upgrade to {version}+1, whose settings file is the same, keeps the edit without asking",
            result.returncode == 0 and EDITED in edited() and "Auto=1" in edited(),
            (result.stdout + result.stderr).strip()[-300:])
    changed = repacked(deb, work, f"{version}+2", "; a later release's comment")
    shutil.copy(changed, os.path.join(root, "tmp"))
    asked = in_chroot(root, ["dpkg", "-i", "/tmp/" + os.path.basename(changed)], stdin=subprocess.DEVNULL)
    r.check(f"an upgrade to {version}+2, whose settings file changed too, asks what to keep",
            asked.returncode != 0 and "conffile prompt" in asked.stdout + asked.stderr and EDITED in edited(),
            (asked.stdout + asked.stderr).strip()[-300:])
    result = in_chroot(root, ["dpkg", "-i", "--force-confold", "/tmp/" + os.path.basename(changed)],
                       stdin=subprocess.DEVNULL)
    status = in_chroot(root, ["dpkg-query", "-W", "-f=${Status} ${Version}", "tavrelon"]).stdout
    r.check("told to keep it, the upgrade keeps the edit and lays the new file beside it as .dpkg-dist",
            result.returncode == 0 and status == f"install ok installed {version}+2" and EDITED in edited()
            and os.path.exists(path + ".dpkg-dist")
            and "a later release" in files.read(path + ".dpkg-dist", "rb").decode("cp1252"),
            f"{status} " + (result.stdout + result.stderr).strip()[-300:])


def check(r, deb, version, work):
    """The Debian package in a fresh Debian 12 chroot"""
    started = time.monotonic()
    root = os.path.join(CACHE, "debian-12-run")
    result = subprocess.run([CHROOT, "fresh", root], capture_output=True, text=True)
    if not r.check("a new Debian 12 system", result.returncode == 0, result.stderr.strip()[-300:]):
        return
    shutil.copy(deb, os.path.join(root, "tmp"))
    in_chroot_deb = "/tmp/" + os.path.basename(deb)

    result = in_chroot(root, ["apt-get", "update", "-qq"])
    if not r.check("apt-get update in the chroot", result.returncode == 0, result.stderr.strip()[-300:]):
        return
    before = snapshot(root)
    base_packages = installed_packages(root)
    t0 = time.monotonic()
    result = in_chroot(root, ["apt-get", "install", "-y", "-q", in_chroot_deb])
    with open(os.path.join(CACHE, "debian-12-install.log"), "w") as log:
        log.write(result.stdout + result.stderr)
    newly = re.search(r"(\d+) newly installed", result.stdout)
    r.check(f"apt-get install ./{os.path.basename(deb)} succeeds ({newly and newly.group(1)} packages newly "
            f"installed, {time.monotonic() - t0:.0f} s)", result.returncode == 0, result.stderr.strip()[-300:])
    subprocess.run([CHROOT, "save", root], check=True)
    status = in_chroot(root, ["dpkg-query", "-W", "-f=${Status} ${Version}", "tavrelon"]).stdout
    r.check("the package is installed", status == f"install ok installed {version}", status)
    audit = in_chroot(root, ["sh", "-c", "apt-get check -q && dpkg --audit"])
    r.check("every dependency is installed and configured", audit.returncode == 0 and not audit.stdout.strip()
            .replace("Reading package lists...", "").replace("Building dependency tree...", "")
            .replace("Reading state information...", "").strip(), audit.stdout + audit.stderr)
    entries, directories = package_paths(deb)
    r.check("every file of the package is in place", all(os.path.lexists(os.path.join(root, p)) for p in entries))

    result = in_chroot(root, ["tavrelon", "--version"], user=True)
    r.check("the installed tavrelon --version answers", result.stdout == f"tavrelon {version}\n",
            f"{result.stdout!r} {result.stderr!r}")
    result = in_chroot(root, ["tavrelon", "--help"], user=True)
    r.check("its usage names the settings file to edit, /etc/tavrelon/tavrelon.stt, and the link it is read by",
            "\n  /etc/tavrelon/tavrelon.stt\n(read through the link /usr/lib/tavrelon/tavrelon.stt)\n"
            in result.stdout, f"{result.stdout[:700]!r}")

    # As the desktop starts it: the Exec line, on the X server, in a session without a bus.
    command = desktop_exec(root)
    home = os.path.join(root, "tmp/home")
    os.makedirs(home)
    os.chown(home, harness.NOBODY, harness.NOBODY)
    env = {"DISPLAY": os.environ["DISPLAY"], "HOME": "/tmp/home", "DBUS_SYSTEM_BUS_ADDRESS": NO_BUS}
    with open(os.path.join(work, "debian-program.log"), "w") as log:
        program = harness.spawn(chroot_command(root, ["sh", "-c", f"{command} & wait"], user=True, env=env),
                                stdout=log, stderr=subprocess.STDOUT)
    windows = harness.wait_for(lambda: xs.windows_of_class("^Tavrelon$", visible_only=True), timeout=15)
    r.check(f"the program started as the desktop entry's Exec line ({command!r}) shows its window",
            len(windows) == 1, f"{windows}")
    if len(windows) == 1:
        time.sleep(0.6)
        caption = files.en_caption(os.path.join(root, SETTINGS))
        shown.check_window(r, windows[0], caption, work, os.path.join(CACHE, "debian-12-window.png"))
    # Its namespace's first process ends, and the kernel ends every other one with it.
    for pid in processes_in(root):
        os.kill(pid, signal.SIGKILL)
    program.wait(10)
    gone = harness.wait_for(lambda: not processes_in(root), timeout=5)
    r.check("after the screenshot the program is ended", gone, f"{processes_in(root)}")

    check_upgrades_keep_the_edit(r, root, deb, version, work)

    # Removed, the package leaves its configuration, as every Debian package does; purged,
    # nothing. apt knows a package whose configuration is left, though it came from a file.
    result = in_chroot(root, ["apt-get", "remove", "-y", "-q", "tavrelon"])
    r.check("apt-get remove tavrelon succeeds", result.returncode == 0, result.stderr.strip()[-300:])
    status = in_chroot(root, ["dpkg-query", "-W", "-f=${Status}", "tavrelon"]).stdout
    r.check("removed, only its configuration is left", status == "deinstall ok config-files"
            and os.path.exists(os.path.join(root, SETTINGS)), status)
    result = in_chroot(root, ["apt-get", "purge", "-y", "-q", "tavrelon"])
    r.check("apt-get purge tavrelon after the remove succeeds", result.returncode == 0,
            (result.stdout + result.stderr).strip()[-300:])
    status = in_chroot(root, ["dpkg-query", "-W", "-f=${Status}", "tavrelon"]).stdout
    r.check("the package is gone, without configuration left", status in ("", "unknown ok not-installed"), status)
    left = [p for p in entries if os.path.lexists(os.path.join(root, p))]
    left += [p for p in glob.glob(os.path.join(root, "etc/tavrelon*"))]
    r.check("none of its files is left", not left, f"{left}")
    owned = owned_paths(root)
    left_dirs = [d for d in directories if os.path.lexists(os.path.join(root, d)) and d not in owned
                 and d not in before]
    r.check("none of its own folders is left", not left_dirs, f"{left_dirs}")
    # What the dependencies' own scripts made goes with them: purged as well, they leave the
    # chroot as it was before the install.
    # Those that the base system itself recommends (apt recommends ca-certificates) stay
    # after autoremove, as they would have for any package that brought them in.
    result = in_chroot(root, ["apt-get", "autoremove", "--purge", "-y", "-q"])
    removed = re.search(r"(\d+) to remove", result.stdout)
    kept = sorted(installed_packages(root) - base_packages)
    if kept:
        r.note(f"kept by autoremove, since the base system recommends them: {' '.join(kept)}")
        result = in_chroot(root, ["apt-get", "purge", "-y", "-q", *kept])
    changed = sorted(snapshot(root) ^ before)
    # The shadow tools keep a backup of the files a dependency's script added a user or a
    # group to, and netbase makes /etc/hosts and keeps it when purged: the base system's own.
    kept_by_base = [p for p in changed if p in KEPT_BY_BASE]
    if kept_by_base:
        r.note(f"left by the base system's tools, as for any package that brings those in: {' '.join(kept_by_base)}")
    changed = [p for p in changed if p not in KEPT_BY_BASE]
    r.check(f"purged with the {removed and removed.group(1)} packages it pulled in (and {len(kept)} more that the "
            "base system recommends), it leaves the chroot as it was",
            result.returncode == 0 and not changed, f"{changed[:20]}")
    shutil.rmtree(root, ignore_errors=True)
    r.note(f"({time.monotonic() - started:.0f} s in the chroot)")
