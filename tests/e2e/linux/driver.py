"""The Linux program's driver: the program on a private X server with a window manager
(openbox, or the one TAVRELON_DESKTOP names: window_managers.py), and a stand-in logind on a
private D-Bus bus. "A shutdown" here is one PowerOff
call recorded by the stand-in; the real system bus is never used.
Usage: driver.py BUILD_DIR [SCREENSHOT_PNG]
"""

import contextlib
import os
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import desktop  # noqa: E402
import driver_base  # noqa: E402
import harness  # noqa: E402
import helpers  # noqa: E402
import scenarios as sc  # noqa: E402
import window_managers  # noqa: E402
import xsession as xs  # noqa: E402

PY = "/usr/bin/python3"
NORMAL_STATE, ICONIC_STATE = 1, 3  # WM_STATE
REAL_SYSTEM_BUS = ("/run/dbus/system_bus_socket", "/var/run/dbus/system_bus_socket")


class LinuxDriver(driver_base.Driver):
    name = "linux"
    program = "tavrelon"
    icon_sizes = [(16, 16), (32, 32), (48, 48), (64, 64)]
    survives_shutdown = True

    def __init__(self, build, work, screenshot=None):
        super().__init__(build, work)
        helpers.require("fake_clock", "no_present", "no_shape", "message_probe")
        self.screenshot_path = screenshot
        self.launched = []
        self.logs = {}
        # Xvfb's own resolution, 100 dpi, and no desktop resources (no Xft.dpi): the program
        # lays itself out at 96 dpi all the same. The desktop's scale is tried in desktop.py.
        # The screen has room for every fault start.
        self.desktop = os.environ.get("TAVRELON_DESKTOP", "openbox")
        # A compositor brings its own X server, Xwayland.
        compositor = window_managers.is_compositor(self.desktop)
        self.x_server = None if compositor else xs.start_server(work, (1600, 1200), first=60)
        if compositor:
            xs.read_screen_from_windows()
        self.window_manager = window_managers.start(self.desktop, work, self.user)
        self._start_bus()

    def _start_bus(self):
        address, self.record, _ = self.private_bus("")
        os.environ["DBUS_SYSTEM_BUS_ADDRESS"] = address
        os.environ.pop("DBUS_SESSION_BUS_ADDRESS", None)

    def private_bus(self, name):
        """A private bus with a stand-in logind of its own: its address, the stand-in's record
        file and the bus daemon's process (ending it takes the bus away)."""
        suffix = f"-{name}" if name else ""
        log = open(os.path.join(self.work, f"bus{suffix}.log"), "w")
        bus = harness.spawn(["dbus-daemon", f"--config-file={HERE}/bus.conf", "--nofork", "--print-address=1"],
                            stdout=subprocess.PIPE, stderr=log, text=True)
        address = bus.stdout.readline().strip()
        if not address.startswith("unix:") or any(real in address for real in REAL_SYSTEM_BUS):
            harness.fail_setup(f"refusing to run: the program would reach the real system bus ({address!r})")
        record = os.path.join(self.work, f"power-offs{suffix}.txt")
        logind_log = os.path.join(self.work, f"logind{suffix}.log")
        with open(logind_log, "w") as log:
            harness.spawn([PY, os.path.join(HERE, "logind_stub.py"), address, record], stderr=log)
        if not harness.wait_for(lambda: os.path.exists(record + ".ready"), timeout=10):
            harness.fail_setup("the stand-in logind did not start: " + open(logind_log).read())
        return address, record, bus

    # --- The program ---

    def launch(self, directory, locale, env=None, program=None, cwd=None, wrap=(), run=None):
        """Also, for the fault table: the program's path as given (relative to cwd), another
        start directory, commands that wrap the start (run as root, before the user is set), and
        `run`, the command line that starts the program instead of its path."""
        address = (env or {}).get("DBUS_SYSTEM_BUS_ADDRESS", os.environ["DBUS_SYSTEM_BUS_ADDRESS"])
        assert not any(real in address for real in REAL_SYSTEM_BUS), "private bus only"
        full = dict(os.environ, LC_ALL=locale, LANG=locale, TZ="UTC", HOME=self.home, PATH=self.path_with_opener())
        full.update(env or {})  # a case's own, the zone among them; None leaves a variable unset
        full = {name: value for name, value in full.items() if value is not None}
        command = run or [program or os.path.join(directory, self.program)]
        # Each program's output on its own: the messages it writes are checked.
        log_path = os.path.join(self.work, f"program-{len(self.logs)}.log")
        # In a session of its own: the scenarios stop the program (SIGSTOP), and the kernel
        # hangs up a stopped process whose process group a job ending elsewhere leaves
        # orphaned, as when runs of the tests share one shell's group.
        with open(log_path, "a") as log:
            process = harness.spawn(list(wrap) + self.user + command, env=full, cwd=cwd or directory,
                                    stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        self.logs[process.pid] = log_path
        self.launched.append(process)
        return process

    def output_of(self, app):
        """What the program has written on stdout and stderr so far."""
        with open(self.logs[app.process.pid], errors="replace") as f:
            return f.read()

    def _windows(self, process, visible_only):
        return [w for w in xs.windows_of_class("tavrelon", visible_only=visible_only)
                if xs.property_cardinals(w, "_NET_WM_PID") == [process.pid]]

    def window_of(self, process):
        windows = self._windows(process, True)
        return windows[0] if windows else None

    def stop_all(self):
        for process in self.launched:
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
        for process in self.launched:
            process.wait(5)
        self.launched = []

    # --- What the backend shows ---

    def first_showing(self, r, app):
        r.check("WM_CLASS is tavrelon, Tavrelon", xs.property_text(app.window, "WM_CLASS") == '"tavrelon", "Tavrelon"')
        # Not even unmapped: the loader has no X window at all.
        r.check("the loader has no X window", len(self._windows(app.process, False)) == 1)
        r.check("input shaped like the window", xs.shape_pixels(app.window, xs.SHAPE_INPUT) == sc.expected_region())

    def begin(self):
        self.logind_answers("yes")
        self.base = len(self.requests())
        self.requests_base = len(self.request_moments())

    def requests(self):
        return self._lines(self.record)

    def request_moments(self):
        """When each request reached the stand-in, in the boot-time clock's milliseconds."""
        return [float(line) for line in self._lines(self.record + ".at")]

    def dropped(self):
        """When the callers with an unanswered request went away (monotonic seconds)."""
        return [float(line.split()[0]) for line in self._lines(self.record + ".dropped")]

    def slow_answers(self):
        """What the stand-in found when it answered a slow request: "answered" or "caller gone"."""
        return self._lines(self.record + ".slow")

    def alerts(self, app):
        return alerts_of(app)

    def message_shows(self, window, caption, text):
        """Whether the message window shows `text`: its pixels against those of the same
        message shown by message_probe, which is built from the program's own code."""
        probe = helpers.path("message_probe")
        mine = self.message_pixels(window)
        before = set(visible_named_windows())
        process = harness.spawn([probe, caption, text], env=dict(os.environ, LC_ALL="en_US.UTF-8"),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            found = harness.wait_for(lambda: [w for w in visible_named_windows() if w not in before
                                              and xs.property_string(w, "WM_NAME") == caption], timeout=5)
            return bool(found) and self.message_pixels(found[0]) == mine
        finally:
            process.kill()
            process.wait()

    def message_pixels(self, window):
        # Moved into the screen's corner, whole and clear of the programs' windows.
        subprocess.run(["xdotool", "windowmove", str(window), "0", "0"], check=False)
        harness.wait_for(lambda: xs.geometry(window)["y"] < 40, timeout=2)
        time.sleep(0.3)
        g = xs.geometry(window)
        shot = xs.screenshot(os.path.join(self.work, "message.png"))
        # Without the row of the button, whose focus frame comes and goes with the focus.
        return xs.region_of(shot, g["x"], g["y"], g["width"], g["height"] - 40).tobytes(), (g["width"], g["height"])

    def _lines(self, path):
        try:
            with open(path) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def logind_answers(self, answer, message=None):
        """How the stand-in answers from now on; a refusal's message, where given."""
        if message is None:
            with contextlib.suppress(FileNotFoundError):
                os.remove(self.record + ".message")
        else:
            with open(self.record + ".message", "w") as f:
                f.write(message)
        with open(self.record + ".answer", "w") as f:
            f.write(answer)

    def shutdown_seen(self, app):
        return len(self.requests()) > self.base

    def after_shutdown(self, r, app, t0):
        time.sleep(0.3)
        made = self.requests()[self.base:]
        r.check("one PowerOff request, not interactive", made == ["PowerOff interactive=false"], f"{made}")
        r.check("the program lives on under the stand-in", app.alive())
        time.sleep(0.5)
        r.check("a granted request shows no message", not alerts_of(app), f"{alerts_of(app)}")
        r.check("and writes none", "not shut down" not in self.output_of(app), self.output_of(app)[-300:])

    def clock_at(self, locale, second):
        env = dict(os.environ, LC_ALL=locale, TZ="UTC")
        return subprocess.run(["date", "-d", f"@{second}", "+%X"], env=env, capture_output=True, encoding="utf-8",
                              check=True).stdout.strip()

    def user_locale_env(self, system, user):
        # The program formats the clock in LC_TIME's locale and takes the rest from LANG.
        return {"LC_ALL": "", "LANG": system, "LC_TIME": user}

    def decides(self, what):
        for table, always in ((window_managers.DECIDES, True), (window_managers.DECIDES_AT_TIMES, False)):
            reason = table.get(self.desktop, {}).get(what)
            if reason:
                return f"{self.desktop}: {reason}", always
        return None, True

    def cannot_try(self, what):
        reason = window_managers.CANNOT_TRY.get(self.desktop, {}).get(what)
        return reason and f"{self.desktop}: {reason}"

    def known(self, what):
        """The known fault of the program under this desktop about `what`, where there is one."""
        reason = window_managers.KNOWN.get(self.desktop, {}).get(what)
        return reason and f"{self.desktop}: {reason}"

    def as_drawn(self, box):
        """An area of the screen as the user sees it: the X server's own screen, or the
        compositor's drawing where the driver can see it; None where it cannot."""
        if not window_managers.is_compositor(self.desktop):
            return xs.screenshot(os.path.join(self.work, "drawn.png")).crop(
                (box[0], box[1], box[0] + box[2], box[1] + box[3]))
        look = window_managers.COMPOSITOR_SCREENS.get(self.desktop)
        return look(box, self.user, self.home) if look else None

    def minimised(self, app):
        """Out of sight and no longer a normal window: iconic (_NET_WM_STATE_HIDDEN), or in the
        scratchpad of a window manager that keeps no iconic windows (i3 withdraws it there).
        Under a desktop that keeps iconic windows mapped: iconic and hidden; under one whose
        scratchpad X does not see, in that scratchpad."""
        hidden = "_NET_WM_STATE_HIDDEN" in (xs.property_text(app.window, "_NET_WM_STATE") or "")
        state = xs.property_cardinals(app.window, "WM_STATE")[:1]
        if self.desktop in window_managers.SCRATCHPAD_OUT_OF_SIGHT:
            return window_managers.SCRATCHPAD_OUT_OF_SIGHT[self.desktop](app.window, self.user)
        if self.desktop in window_managers.ICONIC_STAYS_MAPPED:
            return hidden and state == [ICONIC_STATE]
        return (hidden or state != [NORMAL_STATE]) and xs.geometry(app.window)["state"] != "IsViewable"

    def after_close(self, r, app):
        r.check("it exits with status 0", app.process.returncode == 0, f"{app.process.returncode}")

    def text1(self, app):
        return sc.copy_text1(app)

    def clipboard_holds(self, length):
        return True  # FLTK asks the X clipboard's owner at the paste

    def text1_length(self, app):
        return None  # only the clipboard tells it

    def after_tab(self, r, app):
        pass  # the focus shows only through the keys that reach Text1

    def save_screenshot(self, app, panel):
        if self.screenshot_path:
            sc.save_screenshot(app, panel, self.screenshot_path)


def visible_named_windows():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], capture_output=True, text=True)
    # Once each: xdotool names a window again for each way it matches, as under fluxbox.
    return list(dict.fromkeys(int(w) for w in found.stdout.split()))


def alerts_of(app):
    """The viewable windows that are transient for the program's window: its messages."""
    return [w for w in visible_named_windows() if xs.property_cardinals(w, "WM_TRANSIENT_FOR") == [app.window]]


def main():
    window_managers.enter_namespace(os.environ.get("TAVRELON_DESKTOP", "openbox"))
    build = os.path.abspath(sys.argv[1])
    harness.ensure_locales(["en_US", "zh_CN", "zh_TW", "ms_MY", "ja_JP"])
    work = harness.work_folder("tavrelon-linux-e2e.")
    driver = LinuxDriver(build, work, sys.argv[2] if len(sys.argv) > 2 else None)
    if driver.desktop != "openbox" and not os.environ.get("TAVRELON_E2E_ONLY"):
        os.environ["TAVRELON_E2E_ONLY"] = ",".join(window_managers.DESKTOP_SCENARIOS)
    sc.SCENARIOS.extend(desktop.SCENARIOS)  # the Linux desktop's own, after the shared ones
    return sc.main(driver)


if __name__ == "__main__":
    sys.exit(main())
