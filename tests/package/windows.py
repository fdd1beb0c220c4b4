"""The Windows installer under Wine, in a fresh prefix of its own under build/package-test:
a silent install puts the zip's five files and the uninstaller in Program Files\\Tavrelon, a
shortcut in the Start menu and an entry in the list of installed programs; the shortcut
starts the program; the silent uninstall has removed them when it returns, and after a
restart leaves no file and no entry. A shutdown under Wine would end only the
programs of this prefix, and nothing here asks for one.
"""

import os
import re
import shutil
import struct
import subprocess
import time

import harness
import xsession as xs

import files
import shown

ROOT = files.ROOT
CACHE = os.path.join(ROOT, "build", "package-test")
PREFIX = os.path.join(CACHE, "wine-prefix")
MSI_PREFIX = os.path.join(CACHE, "wine-prefix-msi")
UNINSTALL_LIST = r"Software\Microsoft\Windows\CurrentVersion\Uninstall"
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrelon"
INSTALLED = ("LICENSE.txt", "README.txt", "digital.ttf", "tavrelon.exe", "tavrelon.stt", "uninstall.exe")


def shortcut(path):
    """Target, working folder and arguments of a shell link (the fields Windows runs it by)."""
    data = files.read(path, "rb")
    flags, = struct.unpack_from("<I", data, 0x14)
    offset = 0x4C
    if flags & 0x01:  # a target ID list
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    target = ""
    if flags & 0x02:  # link info, with the target's local path
        size, header, _, _, local = struct.unpack_from("<IIIII", data, offset)
        target = data[offset + local:data.index(b"\0", offset + local)].decode("latin-1")
        offset += size
    strings = {}
    unicode = bool(flags & 0x80)
    for bit, name in ((0x04, "name"), (0x08, "relative"), (0x10, "folder"), (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count, = struct.unpack_from("<H", data, offset)
            width = 2 if unicode else 1
            raw = data[offset + 2:offset + 2 + count * width]
            # Wine counts the closing zero too.
            strings[name] = raw.decode("utf-16-le" if unicode else "latin-1").rstrip("\0")
            offset += 2 + count * width
    return target, strings.get("folder", ""), strings.get("arguments", "")


def registry_key(key, prefix=PREFIX):
    """The values of a key of HKEY_LOCAL_MACHINE as Wine keeps them in system.reg, or None."""
    text = files.read(os.path.join(prefix, "system.reg"), "rb").decode("utf-8", "replace")
    header = "[" + key.replace("\\", "\\\\") + "]"
    for block in text.split("\n\n"):
        if block.lstrip().startswith(header):
            return dict((name, value) for name, value in re.findall(r'^"([^"]+)"=(.*)$', block, re.M))
    return None


def tree(top):
    """Every file and folder under top, as relative paths."""
    found = set()
    for folder, dirs, names in os.walk(top):
        for name in dirs + names:
            found.add(os.path.relpath(os.path.join(folder, name), top))
    return found


def uninstall_entries(prefix, name):
    """{key: values} of the entries in the list of installed programs named name."""
    text = files.read(os.path.join(prefix, "system.reg"), "rb").decode("utf-8", "replace")
    header = "[" + UNINSTALL_LIST.replace("\\", "\\\\") + "\\\\"
    found = {}
    for block in text.split("\n\n"):
        block = block.lstrip()
        if block.startswith(header):
            values = dict(re.findall(r'^"([^"]+)"=(.*)$', block, re.M))
            if values.get("DisplayName") == f'"{name}"':
                found[block[len(header):block.index("]")]] = values
    return found


class Wine:
    def __init__(self, work, prefix=PREFIX):
        self.prefix = prefix
        self.env = dict(os.environ, WINEPREFIX=prefix, WINEARCH="win64", WINEDEBUG="-all", LC_ALL="en_US.UTF-8",
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d", HOME=os.path.join(work, "home"))
        os.makedirs(self.env["HOME"], exist_ok=True)
        self.work = work

    def run(self, args, timeout=120, **kw):
        return subprocess.run(["wine", *args], env=self.env, capture_output=True, text=True, timeout=timeout,
                              cwd=self.work, **kw)

    def start(self, path, *args):
        """As the shell starts a program or a shortcut: no output of the caller's to write to."""
        subprocess.run(["wine", "start", "/unix", path, *args], env=self.env, cwd=self.work, timeout=60,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def spawn(self, args):
        log = open(os.path.join(self.work, "wine-program.log"), "a")
        return harness.spawn(["wine", *args], env=self.env, cwd=self.work, stdout=log, stderr=subprocess.STDOUT)

    def server(self, flag, timeout=120):
        subprocess.run(["wineserver", flag], env=self.env, capture_output=True, timeout=timeout)

    def unix(self, windows_path):
        return os.path.join(self.prefix, "drive_c", *windows_path[3:].split("\\"))


def form_window():
    for w in xs.windows_of_class(r"^tavrelon\.exe$", visible_only=True):
        if xs.geometry(w)["width"] > 200:
            return w
    return None


def check_finish_page(r, wine, setup):
    """Installed by hand, page by page with the keyboard's Return: the finish page leaves the
    program unstarted, since the installer runs elevated and so would the program."""
    def setup_window():
        return [w for w in xs.windows_of_class(".", visible_only=True)
                if "Setup" in (xs.property_text(w, "WM_NAME") or "")]
    installed = wine.unix(r"C:\Program Files\Tavrelon\uninstall.exe")
    process = wine.spawn([setup])
    # The license page, then the folder's, whose Return installs; the finish page once the
    # files are there.
    for ready in (setup_window, setup_window, lambda: os.path.exists(installed) and setup_window()):
        if not harness.wait_for(ready, timeout=60):
            break
        time.sleep(2)  # the page takes the keys once it has drawn itself
        xs.key("Return")
    try:
        ended = process.wait(60) == 0
    except subprocess.TimeoutExpired:
        ended = False
    r.check("installed page by page, the installer ends at its finish page", ended and os.path.exists(installed))
    started = harness.wait_for(form_window, timeout=8)
    r.check("its finish page does not start the program unless asked", not started)
    wine.server("-k")
    wine.server("-w")


def check(r, setup, stage, version, work):
    """The Windows installer under Wine"""
    started = time.monotonic()
    harness.ensure_locales(["en_US"])
    shutil.rmtree(PREFIX, ignore_errors=True)
    os.makedirs(CACHE, exist_ok=True)
    wine = Wine(work)
    wine.run(["wineboot", "-i"])
    wine.server("-w")
    harness.at_exit(lambda: wine.server("-k"))
    drive_c = os.path.join(PREFIX, "drive_c")
    before = tree(drive_c)
    check_finish_page(r, wine, setup)

    result = wine.run([setup, "/S"])
    wine.server("-w")
    r.check("the installer runs silently with /S", result.returncode == 0, result.stderr.strip()[-300:])
    folder = wine.unix(r"C:\Program Files\Tavrelon")
    present = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    r.check("Program Files\\Tavrelon holds the zip's five files and the uninstaller", present == list(INSTALLED),
            f"{present}")
    r.check("they are those of the zip, and the uninstaller the one built", all(
        os.path.exists(os.path.join(folder, n)) and files.read(os.path.join(folder, n), "rb")
        == files.read(os.path.join(stage, n), "rb") for n in INSTALLED))
    link = os.path.join(drive_c, "ProgramData/Microsoft/Windows/Start Menu/Programs/Tavrelon.lnk")
    r.check("the Start menu has a Tavrelon shortcut", os.path.exists(link))
    entry = registry_key(UNINSTALL_KEY) or {}
    r.check("the list of installed programs has Tavrelon with its version and uninstaller",
            entry.get("DisplayName") == '"Tavrelon"' and entry.get("DisplayVersion") == f'"{version}"'
            and 'uninstall.exe' in entry.get("UninstallString", "") and "/S" in entry.get("QuietUninstallString", ""),
            f"{entry}")
    size_kb = -(-sum(os.path.getsize(os.path.join(stage, n)) for n in INSTALLED) // 1024)
    r.check(f"its EstimatedSize is that of every installed file, the uninstaller too ({size_kb} KiB)",
            entry.get("EstimatedSize") == f"dword:{size_kb:08x}", f"{entry.get('EstimatedSize')}")
    publisher = entry.get("Publisher", "").strip('"')
    companies = {name: files.version_values(os.path.join(stage, name)).get("CompanyName") for name in
                 ("tavrelon.exe", "uninstall.exe")}
    companies["the installer"] = files.version_values(setup).get("CompanyName")
    r.check(f"the entry's Publisher, {publisher!r}, is every exe's CompanyName",
            set(companies.values()) == {publisher}, f"{companies}")

    exe = r"C:\Program Files\Tavrelon\tavrelon.exe"
    result = wine.run([exe, "--version"], timeout=60)
    r.check("tavrelon.exe --version prints the version on its output", result.stdout == f"tavrelon {version}\n",
            f"{result.returncode} {result.stdout!r}")
    result = wine.run([exe, "--help"], timeout=60)
    r.check("tavrelon.exe --help names the settings file to edit", result.returncode == 0
            and "\n  C:\\Program Files\\Tavrelon\\tavrelon.stt\n" in result.stdout.replace("\r", ""),
            f"{result.stdout[:600]!r}")
    # Where an option is given, the Linux program's rule: it stands alone.
    result = wine.run([exe, "--help", "extra"], timeout=60)
    r.check("tavrelon.exe --help extra is a misuse: a one-line hint on its error stream, exit code 2",
            result.returncode == 2 and not result.stdout and result.stderr.replace("\r", "").count("\n") == 1
            and "unknown argument 'extra'" in result.stderr, f"{result.returncode} {result.stdout!r} {result.stderr!r}")
    # Started with no output to write to, as from its icon: the text shows in a message box.
    wine.start(wine.unix(exe), "--version")
    box = harness.wait_for(lambda: [w for w in xs.windows_of_class(r"^tavrelon\.exe$", visible_only=True)
                                    if xs.geometry(w)["width"] != shown.sc.CLIENT[0]], timeout=15)
    r.check("without a console --version shows a message box", len(box or []) == 1
            and xs.property_text(box[0], "WM_NAME") == '"Tavrelon"', f"{box}")
    if box:
        xs.key("Return")
    t0 = harness.now()
    wine.server("-w", timeout=30)
    r.check("the box's OK ends the program, with no window opened", harness.now() - t0 < 20 and not form_window())

    target, start_in, arguments = shortcut(link) if os.path.exists(link) else ("", "", "")
    r.check("the shortcut's target is the installed program", (target, start_in, arguments) ==
            (exe, r"C:\Program Files\Tavrelon", ""), f"{target!r} {start_in!r} {arguments!r}")
    wine.start(link)
    window = harness.wait_for(form_window, timeout=20)
    r.check("the shortcut starts the program, and it shows its window", window is not None)
    if window:
        time.sleep(0.6)
        shown.check_window(r, window, files.en_caption(os.path.join(folder, "tavrelon.stt")), work,
                           os.path.join(CACHE, "windows-window.png"))
    wine.server("-k")
    wine.server("-w")
    # Windows' program ignores what it does not know on its command line.
    program = wine.spawn([exe, "--bogus"])
    r.check("an unknown argument is ignored: the window comes up", harness.wait_for(form_window, timeout=20))
    wine.server("-k")
    wine.server("-w")
    program.wait(10)

    # As the list of installed programs runs it, then the restart that clears the uninstaller's
    # copy of itself out of the temporary folder.
    quiet = re.search(r'\\"(.*?)\\" /S', entry.get("QuietUninstallString", ""))
    uninstaller = quiet.group(1).replace("\\\\", "\\") if quiet else r"C:\Program Files\Tavrelon\uninstall.exe"
    result = wine.run([uninstaller, "/S"])
    # As a script would look, right when the uninstaller returns: before anything else that
    # Wine runs has ended.
    present = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    link_left, entry_left = os.path.exists(link), registry_key(UNINSTALL_KEY) is not None
    r.check("the uninstaller runs silently with /S", result.returncode == 0, result.stderr.strip()[-300:])
    r.check("when it returns, Program Files\\Tavrelon is gone", not os.path.exists(folder), f"{present}")
    r.check("when it returns, the shortcut is gone", not link_left)
    wine.server("-w")
    r.check("the uninstall entry is gone", registry_key(UNINSTALL_KEY) is None and not entry_left)
    # The uninstaller's own file waits in the temporary folder for the next restart.
    wine.run(["wineboot", "-r"])
    wine.server("-w")
    added = sorted(tree(drive_c) - before)
    r.check("after a restart no file is left in the prefix", not added, f"{added}")
    r.note(f"({time.monotonic() - started:.0f} s under Wine)")


def check_msi(r, msi, stage, version, work):
    """The Windows Installer package under Wine"""
    started = time.monotonic()
    shutil.rmtree(MSI_PREFIX, ignore_errors=True)
    wine = Wine(os.path.join(work, "msi"), MSI_PREFIX)
    os.makedirs(wine.work, exist_ok=True)
    wine.run(["wineboot", "-i"])
    wine.server("-w")
    harness.at_exit(lambda: wine.server("-k"))
    drive_c = os.path.join(MSI_PREFIX, "drive_c")
    shutil.copy(msi, os.path.join(drive_c, "tavrelon.msi"))
    before = tree(drive_c)

    result = wine.run(["msiexec", "/i", r"C:\tavrelon.msi", "/qn"])
    r.check("msiexec /i installs it silently with /qn", result.returncode == 0, result.stderr.strip()[-300:])
    folder = wine.unix(r"C:\Program Files\Tavrelon")
    present = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    r.check("Program Files\\Tavrelon holds the setup's files but its uninstaller, those of the zip",
            present == [n for n in INSTALLED if n != "uninstall.exe"] and all(
                files.read(os.path.join(folder, n), "rb") == files.read(os.path.join(stage, n), "rb")
                for n in present), f"{present}")
    # Wine's msiexec resolves the Start menu to the installing user's, a per-machine package's too.
    links = [os.path.join(drive_c, "ProgramData/Microsoft/Windows/Start Menu/Programs/Tavrelon.lnk")]
    links += [os.path.join(drive_c, "users", user, "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tavrelon.lnk")
              for user in os.listdir(os.path.join(drive_c, "users"))]
    link = next((path for path in links if os.path.exists(path)), None)
    # A folder as Windows Installer formats it ends in a backslash.
    target = (lambda t, folder, _: (t, folder.rstrip("\\")))(*shortcut(link)) if link else None
    r.check("the Start menu has a Tavrelon shortcut to the installed program",
            target == (r"C:\Program Files\Tavrelon\tavrelon.exe", r"C:\Program Files\Tavrelon"), f"{link} {target}")
    wine.server("-w")
    entries = uninstall_entries(MSI_PREFIX, "Tavrelon")
    entry = next(iter(entries.values()), {})
    r.check("the list of installed programs has Tavrelon, with the setup's version and publisher",
            len(entries) == 1 and entry.get("DisplayVersion") == f'"{version}"'
            and entry.get("Publisher") == f'"{files.version_values(os.path.join(stage, "tavrelon.exe")).get("CompanyName")}"',
            f"{entries}")
    result = wine.run([r"C:\Program Files\Tavrelon\tavrelon.exe", "--version"], timeout=60)
    r.check("the installed tavrelon.exe --version answers", result.stdout == f"tavrelon {version}\n",
            f"{result.returncode} {result.stdout!r}")

    result = wine.run(["msiexec", "/x", r"C:\tavrelon.msi", "/qn"])
    r.check("msiexec /x removes it silently with /qn", result.returncode == 0, result.stderr.strip()[-300:])
    r.check("when it returns, Program Files\\Tavrelon and the shortcut are gone",
            not os.path.exists(folder) and not any(os.path.exists(path) for path in links))
    wine.server("-w")
    r.check("the uninstall entry is gone", not uninstall_entries(MSI_PREFIX, "Tavrelon"))
    # Wine makes the system's folder for the packages it keeps the first time it installs one.
    added = sorted(p for p in tree(drive_c) - before if p != "windows/Installer")
    r.check("no file is left in the prefix", not added, f"{added}")
    r.note(f"({time.monotonic() - started:.0f} s under Wine)")
