"""The Linux program's driver: the program on a private X server with a window manager
(openbox), and a stand-in logind on a private D-Bus bus. "A shutdown" here is one PowerOff
call recorded by the stand-in; the real system bus is never used.
Usage: driver.py BUILD_DIR [SCREENSHOT_PNG]
"""

import os
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import driver_base  # noqa: E402
import harness  # noqa: E402
import scenarios as sc  # noqa: E402
import xsession as xs  # noqa: E402

PY = "/usr/bin/python3"
REAL_SYSTEM_BUS = ("/run/dbus/system_bus_socket", "/var/run/dbus/system_bus_socket")


class LinuxDriver(driver_base.Driver):
    name = "linux"
    program = "tavrelon"
    icon_sizes = [(32, 32)]
    survives_shutdown = True

    def __init__(self, build, work, screenshot=None):
        super().__init__(build, work)
        self.screenshot_path = screenshot
        self.launched = []
        xs.start_server(work, (1280, 1024), dpi=96, first=60)
        # A fresh server holds no desktop resources: the resolution is its own 96 dpi.
        with open(os.path.join(work, "openbox.log"), "w") as log:
            harness.spawn(["openbox", "--sm-disable"], stdout=log, stderr=subprocess.STDOUT)
        if not harness.wait_for(xs.window_manager_runs, timeout=10):
            harness.fail_setup("openbox did not start")
        self._start_bus()

    def _start_bus(self):
        log = open(os.path.join(self.work, "bus.log"), "w")
        bus = harness.spawn(["dbus-daemon", f"--config-file={HERE}/bus.conf", "--nofork", "--print-address=1"],
                            stdout=subprocess.PIPE, stderr=log, text=True)
        address = bus.stdout.readline().strip()
        if not address.startswith("unix:") or any(real in address for real in REAL_SYSTEM_BUS):
            harness.fail_setup(f"refusing to run: the program would reach the real system bus ({address!r})")
        os.environ["DBUS_SYSTEM_BUS_ADDRESS"] = address
        os.environ.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.record = os.path.join(self.work, "power-offs.txt")
        with open(os.path.join(self.work, "logind.log"), "w") as log:
            harness.spawn([PY, os.path.join(HERE, "logind_stub.py"), address, self.record], stderr=log)
        if not harness.wait_for(lambda: os.path.exists(self.record + ".ready"), timeout=10):
            harness.fail_setup("the stand-in logind did not start: " + open(os.path.join(self.work, "logind.log")).read())

    # --- The program ---

    def launch(self, directory, locale, env=None):
        address = (env or {}).get("DBUS_SYSTEM_BUS_ADDRESS", os.environ["DBUS_SYSTEM_BUS_ADDRESS"])
        assert not any(real in address for real in REAL_SYSTEM_BUS), "private bus only"
        full = dict(os.environ, LC_ALL=locale, LANG=locale, TZ="UTC", HOME=self.home, PATH=self.path_with_opener())
        full.update(env or {})
        with open(os.path.join(self.work, "program.log"), "a") as log:
            process = harness.spawn(self.user + [os.path.join(directory, self.program)], env=full, cwd=directory,
                                    stdout=log, stderr=subprocess.STDOUT)
        self.launched.append(process)
        return process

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

    def requests(self):
        return self._lines(self.record)

    def dropped(self):
        """When the callers with an unanswered request went away (monotonic seconds)."""
        return [float(line.split()[0]) for line in self._lines(self.record + ".dropped")]

    def _lines(self, path):
        try:
            with open(path) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def logind_answers(self, answer):
        with open(self.record + ".answer", "w") as f:
            f.write(answer)

    def shutdown_seen(self, app):
        return len(self.requests()) > self.base

    def after_shutdown(self, r, app, t0):
        time.sleep(0.3)
        made = self.requests()[self.base:]
        r.check("one PowerOff request, not interactive", made == ["PowerOff interactive=false"], f"{made}")
        r.check("the program lives on under the stand-in", app.alive())

    def clock_at(self, locale, second):
        env = dict(os.environ, LC_ALL=locale, TZ="UTC")
        return subprocess.run(["date", "-d", f"@{second}", "+%X"], env=env, capture_output=True, encoding="utf-8",
                              check=True).stdout.strip()

    def user_locale_env(self, system, user):
        # The program formats the clock in LC_TIME's locale and takes the rest from LANG.
        return {"LC_ALL": "", "LANG": system, "LC_TIME": user}

    def minimised(self, app):
        hidden = "_NET_WM_STATE_HIDDEN" in (xs.property_text(app.window, "_NET_WM_STATE") or "")
        return hidden and xs.geometry(app.window)["state"] != "IsViewable"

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


def main():
    build = os.path.abspath(sys.argv[1])
    harness.ensure_locales(["en_US", "zh_CN", "zh_TW"])
    work = harness.work_folder("tavrelon-linux-e2e.")
    driver = LinuxDriver(build, work, sys.argv[2] if len(sys.argv) > 2 else None)
    return sc.main(driver)


if __name__ == "__main__":
    sys.exit(main())
