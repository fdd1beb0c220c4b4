"""Checks of the three package files themselves, before anything installs them: what lintian
and the desktop's validators say, what the manual page renders to, what each package holds,
and the Linux program's command line."""

import os
import re
import subprocess
import zipfile

from PIL import Image

import scenarios as sc

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), os.pardir, os.pardir))
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# What every document a user meets first must say first: the untouched panel's shutdown,
# that it is forced, how to start with another target, and how to replace the target's text.
FIRST_SURPRISE = ("12 hours", "orced", "Auto=1", "DefTime", "double-click", "End", "Shift+Home")


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def read(path, mode="r"):
    with open(path, mode) as f:
        return f.read()


def check_lintian(r, deb):
    """No error and no warning; the informational tags are shown with the rest."""
    out = run(["lintian", "--info", "--display-info", "--pedantic", "--display-experimental", deb]).stdout
    tags = [line for line in out.splitlines() if re.match(r"^[EWIPX]: ", line)]
    for line in tags:
        r.note(f"lintian: {line}")
    bad = [line for line in tags if line[0] in "EW"]
    r.check("lintian reports no error and no warning", not bad, "; ".join(bad))


def check_deb(r, deb, unpacked, version):
    r.section("The Debian package")
    check_lintian(r, deb)
    fields = run(["dpkg-deb", "-f", deb]).stdout
    field = lambda name: (re.search(rf"^{name}: (.*)$", fields, re.M) or [None, ""])[1]
    r.check(f"its version is the project's, {version}", field("Version") == version, field("Version"))
    depends = [d.split()[0] for d in field("Depends").split(", ")]
    r.check("it depends on the linked libraries' packages and on libsystemd0, which it loads; "
            "not on the toolkit's nor the C++ runtime's, which are linked in",
            {"libc6", "libx11-6", "libxft2", "libsystemd0"} <= set(depends)
            and not {"libfltk1.3", "libstdc++6"} & set(depends), field("Depends"))

    private = os.path.join(unpacked, "usr/lib/tavrelon")
    r.check("the program and its two files lie in /usr/lib/tavrelon",
            sorted(os.listdir(private)) == ["digital.ttf", "tavrelon", "tavrelon.stt"], f"{os.listdir(private)}")
    r.check("/usr/bin/tavrelon points at it",
            os.readlink(os.path.join(unpacked, "usr/bin/tavrelon")) == "../lib/tavrelon/tavrelon")
    conffiles = run(["dpkg-deb", "--info", deb, "conffiles"]).stdout.split()
    r.check("its settings file is the conffile /etc/tavrelon/tavrelon.stt, linked from beside the program",
            conffiles == ["/etc/tavrelon/tavrelon.stt"] and os.path.isfile(os.path.join(unpacked, "etc/tavrelon/tavrelon.stt"))
            and os.readlink(os.path.join(private, "tavrelon.stt")) == "/etc/tavrelon/tavrelon.stt", f"{conffiles}")
    r.check("it recommends xdg-utils, whose xdg-open the home-page strip runs",
            field("Recommends") == "xdg-utils", field("Recommends"))

    for size in ICON_SIZES:
        path = os.path.join(unpacked, f"usr/share/icons/hicolor/{size}x{size}/apps/tavrelon.png")
        ok = os.path.exists(path) and Image.open(path).size == (size, size) and read(path, "rb") == read(
            os.path.join(ROOT, "packaging", "icons", f"tavrelon-{size}.png"), "rb")
        r.check(f"the {size}-pixel icon is the drawn one", ok)

    desktop = os.path.join(unpacked, "usr/share/applications/tavrelon.desktop")
    result = run(["desktop-file-validate", desktop])
    r.check("desktop-file-validate passes", result.returncode == 0 and not result.stdout.strip(),
            result.stdout.strip())
    entry = read(desktop)
    for key in ("GenericName", "Comment", "Keywords", "Name[zh_CN]", "Name[zh_TW]", "Comment[zh_CN]",
                "Comment[zh_TW]"):
        r.check(f"the desktop entry has {key}", re.search(rf"^{re.escape(key)}=.+$", entry, re.M) is not None)
    r.check("its categories are Utility;", re.search(r"^Categories=Utility;$", entry, re.M) is not None)

    metainfo_dir = os.path.join(unpacked, "usr/share/metainfo")
    metainfo = os.path.join(metainfo_dir, os.listdir(metainfo_dir)[0])
    result = run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
    r.check("appstreamcli validate --no-net passes (pedantic, too)", result.returncode == 0,
            result.stdout.strip() + result.stderr.strip())
    text = read(metainfo)
    description = re.search(r"<description>\s*<p>(.*?)</p>", text, re.S)
    r.check("the metainfo's description says the first surprise first",
            description is not None and all(part in " ".join(description.group(1).split()) for part in FIRST_SURPRISE),
            description and description.group(1))
    r.check("the metainfo has the release, the screenshot and the MIT license",
            f'<release version="{version}"' in text and "<screenshot type=\"default\">" in text
            and "<project_license>MIT</project_license>" in text)

    page = os.path.join(unpacked, "usr/share/man/man1/tavrelon.1.gz")
    result = run(["man", "--warnings", "-l", page], env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
    rendered = result.stdout
    headings = ["NAME", "SYNOPSIS", "DESCRIPTION", "THE FORCED SHUTDOWN", "OPTIONS", "FILES", "ENVIRONMENT",
                "EXIT STATUS"]
    missing = [h for h in headings if not re.search(rf"^{h}$", rendered, re.M)]
    r.check("man -l renders the page without a warning, with every section",
            result.returncode == 0 and not result.stderr.strip() and not missing,
            result.stderr.strip() + f" missing: {missing}")
    r.check("the page's footer gives the version", f"tavrelon {version}" in rendered)
    first = rendered.split("\nDESCRIPTION\n", 1)[-1].split("\n\n", 1)[0]
    r.check("its description says the first surprise first, and names /etc/tavrelon/tavrelon.stt",
            all(part in " ".join(first.split()) for part in FIRST_SURPRISE + ("/etc/tavrelon/tavrelon.stt",)), first)

    copyright_text = read(os.path.join(unpacked, "usr/share/doc/tavrelon/copyright"))
    license_lines = [line.strip() for line in read(os.path.join(ROOT, "LICENSE")).splitlines() if line.strip()]
    r.check("the copyright file is machine-readable and holds the MIT license",
            copyright_text.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
            and "\nLicense: MIT\n" in copyright_text
            and all(line in copyright_text for line in license_lines))


def check_command_line(r, program, version):
    """The installed file's command line, run with no display: nothing can open a window."""
    r.section("The Linux program's command line")
    env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"}
    run_it = lambda *args: run([program, *args], env=env, timeout=10)
    result = run_it("--version")
    r.check("--version prints the version and exits 0",
            (result.returncode, result.stdout, result.stderr) == (0, f"tavrelon {version}\n", ""),
            f"{result.returncode} {result.stdout!r} {result.stderr!r}")
    for option in ("--help", "-h"):
        result = run_it(option)
        r.check(f"{option} prints the usage and exits 0",
                result.returncode == 0 and result.stdout.startswith("Usage: tavrelon") and not result.stderr,
                f"{result.returncode} {result.stderr!r}")
    opening = result.stdout.split("\n\n")[1] if result.stdout.count("\n\n") else ""
    r.check("the usage says first that an untouched panel shuts down, forced, after 12 hours, and how to change it",
            all(part in opening for part in FIRST_SURPRISE[:4] + ("tavrelon.stt",)), opening)
    # One rule, in any order: an option stands alone, else a one-line hint and exit code 2.
    for args in (["--bogus"], ["--help", "extra"], ["extra", "--help"], ["--version", "--help"]):
        result = run_it(*args)
        r.check(f"tavrelon {' '.join(args)} is a misuse: a one-line hint on the error stream, exit code 2",
                result.returncode == 2 and not result.stdout and result.stderr.count("\n") == 1
                and "tavrelon --help" in result.stderr, f"{result.returncode} {result.stdout!r} {result.stderr!r}")
    with open("/dev/full", "w") as full:
        result = subprocess.run([program, "--help"], env=env, timeout=10, stdout=full, stderr=subprocess.PIPE,
                                text=True)
    r.check("--help that cannot be written (a full disk) exits 1 and says why",
            result.returncode == 1 and "No space left on device" in result.stderr,
            f"{result.returncode} {result.stderr!r}")

def group_icon_sizes(exe):
    """The picture sizes of the exe's icon, as the resource compiler reads them back."""
    rc = run(["x86_64-w64-mingw32-windres", "-i", exe, "-O", "rc"]).stdout
    block = rc.split("RT_GROUP_ICON", 1)[1].split("END", 1)[0]
    return sorted(256 if w == 0 else w for w in
                  (int(m, 8) for m in re.findall(r'"\\(\d{3})\\\d{3}\\000\\000"', block)))


def version_values(exe):
    rc = run(["x86_64-w64-mingw32-windres", "-i", exe, "-O", "rc"]).stdout
    return dict(re.findall(r'VALUE "(\w+)", "([^"]*)"', rc))


def check_windows(r, zip_path, setup, stage, version):
    r.section("The Windows zip and installer")
    with zipfile.ZipFile(zip_path) as z:
        names = sorted(z.namelist())
        want = sorted(f"Tavrelon/{n}" for n in ("tavrelon.exe", "tavrelon.stt", "digital.ttf", "LICENSE.txt",
                                                 "README.txt"))
        r.check("the zip holds the program, its two files, the license and a read-me", names == want, f"{names}")
        exe = z.read("Tavrelon/tavrelon.exe") if "Tavrelon/tavrelon.exe" in names else b""
        r.check("its program is the one built", exe == read(os.path.join(ROOT, "build/windows/tavrelon.exe"), "rb"))
        license_text = z.read("Tavrelon/LICENSE.txt").decode() if "Tavrelon/LICENSE.txt" in names else ""
        r.check("its license is LICENSE, with Windows line ends",
                license_text == read(os.path.join(ROOT, "LICENSE")).replace("\n", "\r\n"))
        readme = z.read("Tavrelon/README.txt").decode() if "Tavrelon/README.txt" in names else ""
        text = readme.replace("\r\n", "\n")
        opening = text.split("\n\n")[1] if "\n\n" in text else ""
        r.check("its read-me names the version and the license, and says first that an untouched panel shuts down, "
                "forced, after 12 hours, and how to change it", version in readme and "MIT license" in readme
                and all(part.lower() in " ".join(opening.lower().split()) for part in FIRST_SURPRISE), opening)
    exe_path = os.path.join(stage, "tavrelon.exe")
    sizes = group_icon_sizes(exe_path)
    r.check("the exe's icon has 16, 32, 48 and 256-pixel pictures", sizes == [16, 32, 48, 256], f"{sizes}")
    values = version_values(exe_path)
    r.check("its version resource names the product, the version and the copyright holder",
            values.get("ProductName") == "Tavrelon" and values.get("FileVersion") == version
            and "The Tavrelon developers" in values.get("LegalCopyright", "")
            and "MIT" in values.get("LegalCopyright", ""), f"{values}")
    setup_values = version_values(setup)
    r.check("the installer's own version resource gives the version and the license, and calls it the setup",
            setup_values.get("ProductVersion") == version and "MIT" in setup_values.get("LegalCopyright", "")
            and setup_values.get("FileDescription") == f"Tavrelon {version} setup", f"{setup_values}")
    uninstaller_values = version_values(os.path.join(stage, "uninstall.exe"))
    r.check("the uninstaller's version resource calls it the uninstaller",
            uninstaller_values.get("FileDescription") == f"Tavrelon {version} uninstaller"
            and uninstaller_values.get("FileVersion") == version, f"{uninstaller_values}")


def en_caption(settings_file):
    return sc.ini_value(settings_file, "En", "sh5", "cp1252")
