"""What every end-to-end run needs besides X: the report of its checks, a work folder, the
host's locales, processes and the unprivileged user the programs run as.
"""

import atexit
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback


class Report:
    """Counts checks; a failed check is printed and the run goes on."""

    def __init__(self):
        self.passed = self.failed = self.skipped = 0
        self.started = time.monotonic()
        self._known = None  # the known fault that the checks in progress may show
        self.known = []  # the known faults that showed

    class _Known:
        def __init__(self, report, reason, kind="known fault, not mended",
                     still="the known fault still shows (when it is mended, drop its mark)"):
            self.report, self.reason, self.shown = report, reason, False
            self.kind, self.still = kind, still

        def __enter__(self):
            self.report._known = self
            return self

        def __exit__(self, kind, value, trace):
            self.report._known = None
            if kind is not None:
                self.shown = True
                print(f"  known {type(value).__name__}: {value}", flush=True)
            if self.shown:
                self.report.known.append((self.kind, self.reason))
            if self.still:
                self.report.check(self.still, self.shown, self.reason)
            return kind is not None and issubclass(kind, Exception)

    def known_fault(self, reason):
        """A block whose checks may fail for a fault that is known and not mended yet: they are
        reported, not counted; that the fault still shows is the one check that counts."""
        return Report._Known(self, reason)

    def desktop_decides(self, reason):
        """A block whose checks fail where the desktop decides otherwise than the program asks,
        as known_fault's: that the desktop still does is the one check that counts."""
        return Report._Known(self, reason, "the desktop decides",
                             "the desktop still decides so (when it no longer does, drop its mark)")

    def desktop_decides_at_times(self, reason):
        """As desktop_decides, for a desktop that decides so only at times: its checks are
        reported, not counted, when they fail, and nothing is asked of them."""
        return Report._Known(self, reason, "the desktop decides at times", None)

    def section(self, title):
        print(title, flush=True)

    def check(self, name, ok, detail=""):
        if not ok and self._known is not None:
            self._known.shown = True
            print(f"  known {name}" + (f": {detail}" if detail else ""), flush=True)
            return ok
        if ok:
            self.passed += 1
            print(f"  ok   {name}", flush=True)
        else:
            self.failed += 1
            print(f"  FAIL {name}" + (f": {detail}" if detail else ""), flush=True)
        return ok

    def skip(self, name, why):
        self.skipped += 1
        print(f"  skip {name}: {why}", flush=True)

    def note(self, text):
        print(f"       {text}", flush=True)

    def run(self, scenario, *args):
        """Runs one scenario; an exception in it counts as one failed check and the run goes on."""
        started = time.monotonic()
        self.section(scenario.__doc__.strip().splitlines()[0] if scenario.__doc__ else scenario.__name__)
        try:
            scenario(*args)
        except Exception as e:  # noqa: BLE001 - any fault of one scenario is reported, not fatal
            self.check(f"{scenario.__name__} ran to its end", False, f"{type(e).__name__}: {e}")
            traceback.print_exc(limit=3)
        self.note(f"({time.monotonic() - started:.1f} s)")

    def summary(self):
        seconds = time.monotonic() - self.started
        for kind, reason in dict.fromkeys(self.known):
            print(f"{kind}: {reason}", flush=True)
        skipped = f", {self.skipped} skipped" if self.skipped else ""
        print(f"{self.passed} passed, {self.failed} failed{skipped}", flush=True)
        print(f"       in {seconds:.0f} s", flush=True)
        return 0 if self.failed == 0 else 1


# What the runs write, the unprivileged user must read, whatever umask the tests inherit.
os.umask(0o022)

# At exit, in this order: the last steps that drivers ask for (while everything still runs),
# the processes started here, the work folders.
_last_steps, _children, _folders = [], [], []


@atexit.register
def _clean_up():
    for step in reversed(_last_steps):
        step()
    for process in reversed(_children):
        if process.poll() is None:
            process.terminate()  # a server removes its lock files when asked to end
    for process in reversed(_children):
        try:
            process.wait(3)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    for path in _folders:
        shutil.rmtree(path, True)


def at_exit(step):
    _last_steps.append(step)


def work_folder(prefix):
    """A folder for one run, readable by the unprivileged user, removed at exit."""
    path = tempfile.mkdtemp(prefix=prefix, dir="/tmp")
    os.chmod(path, 0o755)
    _folders.append(path)
    return path


# --- Processes --------------------------------------------------------------------------

def spawn(args, **kw):
    """A process that is ended at exit if it still runs."""
    process = subprocess.Popen(args, **kw)
    _children.append(process)
    return process


def alive(process):
    return process.poll() is None


def now():
    return time.monotonic()


def sleep_until(t0, seconds):
    left = t0 + seconds - now()
    if left > 0:
        time.sleep(left)


def wait_for(condition, timeout=10.0, step=0.05):
    """Polls until condition() is truthy; returns its last value."""
    deadline = now() + timeout
    value = condition()
    while not value and now() < deadline:
        time.sleep(step)
        value = condition()
    return value


def seconds_until(condition, t0, limit, step=0.02):
    """Seconds from t0 until condition() holds, or None when it does not within limit seconds."""
    deadline = now() + limit
    while not condition():
        if now() > deadline:
            return None
        time.sleep(step)
    return now() - t0


# --- The unprivileged user ---------------------------------------------------------------

NOBODY = 65534


def as_user_prefix():
    """The command prefix that runs a program without root's rights: as root, setpriv to
    nobody; as anyone else, nothing. A program run so cannot read a file of mode 000."""
    if os.geteuid() != 0:
        return []
    prefix = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", "--"]
    if subprocess.run(prefix + ["true"], capture_output=True).returncode != 0:
        return []
    return prefix


def reads_any_file(prefix):
    """Whether programs run with this prefix read files of mode 000 all the same (root does)."""
    return os.geteuid() == 0 and not prefix


def give_to_user(path, prefix):
    if prefix:
        os.chown(path, NOBODY, NOBODY)


# --- Locales -----------------------------------------------------------------------------

def ensure_locales(names):
    """Generates the UTF-8 locales that the host lacks: the programs take their language from them."""
    have = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower().split()
    for name in names:
        if f"{name.lower()}.utf8" not in have:
            print(f"generating the locale {name}.UTF-8", flush=True)
            root = [] if os.geteuid() == 0 else ["sudo"]
            subprocess.run(root + ["localedef", "-i", name, "-f", "UTF-8", f"{name}.UTF-8"], check=True)


def fail_setup(message):
    print(message, file=sys.stderr, flush=True)
    sys.exit(2)
