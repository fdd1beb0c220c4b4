"""The Windows program's driver: tavrelon.exe under Wine, in a fresh prefix of its own, on a
private X server without a window manager. "A shutdown" here is Wine ending every program
of the prefix: another Wine program, started in the same prefix, is ended too.
Usage: driver.py BUILD_DIR [SCREENSHOT_PNG]
"""

import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import driver_base  # noqa: E402
import harness  # noqa: E402
import helpers  # noqa: E402
import scenarios as sc  # noqa: E402
import xsession as xs  # noqa: E402

# Windows' own libraries: the only ones that a self-contained program may import.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll", "comctl32.dll",
               "msvcrt.dll", "ole32.dll", "oleaut32.dll", "shlwapi.dll", "uxtheme.dll", "imm32.dll",
               "version.dll", "winmm.dll", "ws2_32.dll", "ntdll.dll", "msimg32.dll", "comdlg32.dll"}


def control_at(window_class, box):
    """How the probe names a child window: its class and its client box."""
    return f"{window_class}@{','.join(map(str, box))}"


class WineDriver(driver_base.Driver):
    name = "windows"
    program = "tavrelon.exe"
    icon_sizes = [(32, 32), (16, 16)]
    survives_shutdown = False

    def __init__(self, build, work, screenshot=None):
        super().__init__(build, work)
        helpers.require("wine_probe", "fake_clock")
        self.screenshot_path = screenshot
        self.launched, self.other = [], None
        xs.start_server(work, (1024, 768), first=41)
        prefix = os.path.join(work, "prefix")
        os.makedirs(prefix)
        harness.give_to_user(prefix, self.user)
        self.env = dict(os.environ, WINEPREFIX=prefix, WINEARCH="win64", WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=", HOME=self.home)
        self.probe_exe = self.helper("wine_probe")
        started = time.monotonic()
        with open(os.path.join(work, "wineboot.log"), "w") as log:
            subprocess.run(self.user + ["wine", "wineboot", "-i"], env=self.env, stdout=log, stderr=log)
        self.wineserver("-w")
        print(f"prefix ready in {time.monotonic() - started:.0f} s", flush=True)
        harness.at_exit(lambda: self.wineserver("-k"))

    def wineserver(self, flag):
        subprocess.run(self.user + ["wineserver", flag], env=self.env, capture_output=True)

    def wine(self, args, cwd=None, env=None, **kw):
        # In a session of its own, as the Linux program is (linux/driver.py): a stopped one is
        # never hung up by the kernel for a process group that a job elsewhere leaves orphaned.
        return harness.spawn(self.user + ["wine"] + args, cwd=cwd or self.work, env=dict(self.env, **(env or {})),
                             start_new_session=True, **kw)

    def probe(self, *args, locale="en_US.UTF-8"):
        result = subprocess.run(self.user + ["wine", self.probe_exe, *map(str, args)], cwd=self.work,
                                env=dict(self.env, LC_ALL=locale), capture_output=True, encoding="utf-8",
                                errors="replace", timeout=60)
        return result.stdout.replace("\r", "")

    def probe_state(self, app, anywhere=False):
        """The probe's report on this program's window (found by its place, among the programs
        of the fault runs; anywhere: the one program's), as key=value pairs."""
        lines = self.probe("state", *([] if anywhere else app.origin())).splitlines()
        return dict(line.split("=", 1) for line in lines[1:] if "=" in line) | {"forms": lines[0] if lines else ""}

    # --- Checks before everything else ---

    def preflight(self, r):
        """What must hold before any scenario: the exe stands alone, and a shutdown request
        ends the programs of the prefix and nothing else (else the tests stop here)."""
        r.section("The exe, and Wine's shutdown request")
        exe = os.path.join(self.build, self.program)
        dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], capture_output=True, text=True).stdout
        dlls = sorted({line.split(":", 1)[1].strip().lower() for line in dump.splitlines() if "DLL Name:" in line})
        r.check("the exe imports only Windows' own libraries", dlls and set(dlls) <= SYSTEM_DLLS, f"{dlls}")
        r.check("the exe is under 1 MB", os.path.getsize(exe) < 1 << 20, f"{os.path.getsize(exe)} bytes")
        other = self.start_other()
        t0 = harness.now()
        request = self.wine([self.probe_exe, "shutdown"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ended = harness.seconds_until(lambda: not harness.alive(request), t0, 10)
        other_ended = harness.seconds_until(lambda: not harness.alive(other), t0, 3)
        r.check(f"the requesting program is ended ({ended and round(ended, 2)} s)", ended is not None)
        r.check(f"another program of the prefix is ended ({other_ended and round(other_ended, 2)} s)",
                other_ended is not None)
        if r.failed:
            harness.fail_setup("Wine does not carry out the shutdown request as these tests expect; stopping here")
        self.stop_all()

    def start_other(self):
        """Another program of the prefix, which lives until something ends it."""
        other = self.wine([self.probe_exe, "sleep", "300"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True)
        other.stdout.readline()  # it says when it runs
        self.launched.append(other)
        return other

    # --- The program ---

    def launch(self, directory, locale, env=None):
        with open(os.path.join(self.work, "program.log"), "a") as log:
            env = dict({"LC_ALL": locale, "PATH": self.path_with_opener()}, **(env or {}))
            process = self.wine([self.program], cwd=directory, env=env, stdout=log, stderr=subprocess.STDOUT)
        self.launched.append(process)
        return process

    def window_of(self, process):
        # Wine's tool tips are windows of the same class, one line high, and a long tip is wider
        # than the form: the form is the largest of them.
        sizes = {}
        for w in xs.windows_of_class(r"^tavrelon\.exe$", visible_only=True):
            if xs.property_cardinals(w, "_NET_WM_PID") == [process.pid]:
                g = xs.geometry(w)
                sizes[w] = (g["width"] * g["height"], g["height"])
        form = max(sizes, key=lambda w: sizes[w][0], default=None)
        return form if form is not None and sizes[form][1] > 50 else None

    def stop_all(self):
        self.wineserver("-k")
        self.wineserver("-w")
        for process in self.launched:
            process.wait(10)
        self.launched, self.other = [], None

    # --- What the backend shows ---

    def first_showing(self, r, app):
        state = self.probe_state(app)
        r.check("one form window visible (the loader is hidden)", state["forms"] == "forms=1 visible=1",
                state["forms"])
        r.check("Text1 reads the layout's text", state.get("text") == "12:00:00", state.get("text"))
        want = control_at("TavrelonPictureBox", sc.PV)
        r.check("the focus is on Pv", state.get("focus") == want, state.get("focus"))

    def after_tab(self, r, app):
        x, y = app.origin()
        xs.move_pointer(x + sc.BARE_PANEL[0], y + sc.BARE_PANEL[1])
        xs.key("Tab")
        want = control_at("Edit", sc.TEXT1_BOX)
        harness.wait_for(lambda: self.probe_state(app).get("focus") == want, timeout=3)
        focus = self.probe_state(app).get("focus")
        r.check("Tab moves the focus to Text1", focus == want, focus)

    def begin(self):
        self.other = self.start_other()

    def shutdown_seen(self, app):
        return not app.alive()

    def after_shutdown(self, r, app, t0):
        end = harness.seconds_until(lambda: not harness.alive(self.other), t0, 3)
        r.check(f"the other program of the prefix is ended too ({end and round(end, 2)} s)", end is not None)

    def requests(self):
        return []  # Wine ends the prefix; nothing stands in for a service to record them

    def clock_at(self, locale, second):
        return self.probe("clock", second, locale=locale).strip()

    def user_locale_env(self, system, user):
        # Wine takes the system's locale (the code page) from LC_CTYPE and the user's from
        # LC_MESSAGES; it writes its registry's Control Panel\International over from them
        # at each start, so values put there do not hold.
        return {"LC_ALL": "", "LANG": system, "LC_CTYPE": system, "LC_MESSAGES": user}

    def minimised(self, app):
        # Without a window manager Wine leaves a minimised window on the X screen, and moves
        # it far out of the way on its own.
        return self.probe_state(app, anywhere=True).get("iconic") == "1"

    def after_close(self, r, app):
        time.sleep(0.5)
        r.check("the other program lives on", harness.alive(self.other))

    def text1(self, app):
        return self.probe_state(app).get("text")

    def clipboard_holds(self, length):
        # Asking for the text makes Wine fetch it from the X clipboard's owner, if it has not.
        return self.probe("clipboard").strip() == f"length={length}"

    def text1_length(self, app):
        length = self.probe_state(app).get("length")
        return int(length) if length is not None else -1

    def save_screenshot(self, app, panel):
        if self.screenshot_path:
            panel.crop((0, 0, 241, 107)).save(self.screenshot_path)


def main():
    build = os.path.abspath(sys.argv[1])
    harness.ensure_locales(["en_US", "zh_CN", "zh_TW"])
    work = harness.work_folder("tavrelon-e2e.")
    driver = WineDriver(build, work, sys.argv[2] if len(sys.argv) > 2 else None)
    report = harness.Report()
    driver.preflight(report)
    return sc.main(driver, report)


if __name__ == "__main__":
    sys.exit(main())
