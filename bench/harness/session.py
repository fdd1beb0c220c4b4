"""The bench's private desktop: one fresh Xvfb with no window manager, and a private
message bus that stands in for both the session and the system bus."""

import os
import shutil
import signal
import subprocess


class Session:
    def __init__(self, work, dbus_config, server_prefix=()):
        """server_prefix: what the X server runs under (a profiler), if anything."""
        self.work = work
        self.server_prefix = list(server_prefix)
        self.home = os.path.join(work, "home")
        self.runtime = os.path.join(work, "runtime")
        for path in (self.home, self.runtime):
            shutil.rmtree(path, ignore_errors=True)
            os.makedirs(path, mode=0o700)
        self.dbus_config = dbus_config
        self.xvfb = None
        self.dbus = None
        self.display = None
        self.bus = None

    def __enter__(self):
        # -displayfd: the server picks a free display and says so once it accepts clients.
        # -dpi 96: Xvfb's own 100 dpi makes the earlier build of the pixel comparison lay its
        # window out 4 % larger (it sized by the screen's dots per inch alone); at 96 both
        # builds lay it out alike.
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            [*self.server_prefix, "Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-dpi", "96",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,),
            stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.work, "xvfb.log"), "w"),
        )
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start; see " + os.path.join(self.work, "xvfb.log"))
        self.display = ":" + number

        self.dbus = subprocess.Popen(
            ["dbus-daemon", "--config-file=" + self.dbus_config, "--nofork", "--print-address"],
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            text=True,
        )
        self.bus = self.dbus.stdout.readline().strip()
        if not self.bus:
            raise RuntimeError("the private dbus-daemon did not start")
        self.park_pointer()
        return self

    def park_pointer(self):
        """Puts the pointer in the screen's bottom right corner, off every program's window.
        Xvfb draws the pointer itself and starts it at the screen's centre, where a centred
        window's read-out lies: each tick's copy there would also remove and composite the
        pointer again in the server, a cost that a display's own cursor does not have and that
        a window elsewhere on the screen does not pay."""
        subprocess.run(["xdotool", "mousemove", "100000", "100000"], env=self.environment(), check=True)

    def __exit__(self, *exc):
        for process in (self.dbus, self.xvfb):
            if process and process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    @property
    def xvfb_pid(self):
        return self.xvfb.pid

    def environment(self, folders=None):
        """What every program in the bench runs with: our display, our bus, our home.
        folders: a name under the work folder for a home and runtime folders of its own, fresh,
        for one of several copies of a program that run at once (each keeps its settings)."""
        home, runtime = self.home, self.runtime
        if folders:
            home, runtime = (os.path.join(self.work, folders, part) for part in ("home", "runtime"))
            for path in (home, runtime):
                shutil.rmtree(path, ignore_errors=True)
                os.makedirs(path, mode=0o700)
        env = {
            key: value
            for key, value in os.environ.items()
            if key not in ("DESKTOP_SESSION", "XDG_CURRENT_DESKTOP", "SESSION_MANAGER", "WAYLAND_DISPLAY", "XAUTHORITY")
        }
        env.update(
            DISPLAY=self.display,
            HOME=home,
            XDG_RUNTIME_DIR=runtime,
            XDG_CONFIG_HOME=os.path.join(home, ".config"),
            XDG_CACHE_HOME=os.path.join(home, ".cache"),
            XDG_DATA_HOME=os.path.join(home, ".local", "share"),
            DBUS_SESSION_BUS_ADDRESS=self.bus,
            DBUS_SYSTEM_BUS_ADDRESS=self.bus,
        )
        return env
