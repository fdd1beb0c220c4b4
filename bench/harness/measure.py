"""Runs every program of the bench on one private Xvfb, one after the other, in rounds,
and writes the raw figures to results.json for report.py.

    /usr/bin/python3 bench/harness/measure.py OUT.json

BENCH_ROUNDS (default 3) and BENCH_SECONDS (default 60) shorten a trial run (also of the
four copies at once, which each round measures beside the one; BENCH_COPIES=0 leaves them
out); BENCH_EXTRA_ROUNDS (default 2, 0 leaves them out) and BENCH_EXTRA_SECONDS (default 25)
those of the figures with a compositing manager and at desktop scale 2;
BENCH_LINUX_PROGRAM measures another build of the Linux program (e.g. a trial fix).
"""

import hashlib
import json
import os
import shutil
import signal
import subprocess
import sys
import time

import machine
import procstat
import wine
from paths import HERE, ROOT, WORK, helper
from session import Session

MAPWAIT = helper("mapwait")
COPIES_NAME = "Tavrelon, copies at once"
# Preloaded, it hides the X server's Present extension: the program then draws every tick.
NO_PRESENT = helper("no_present")

ROUNDS = int(os.environ.get("BENCH_ROUNDS", "3"))
SECONDS = float(os.environ.get("BENCH_SECONDS", "60"))
# After the first map, so that the measured minute is the program's steady state.
SETTLE_S = 2.0

# Copies of the program at once on one X server; BENCH_COPIES=0 leaves them out.
COPIES = 0 if os.environ.get("BENCH_COPIES") == "0" else 4
# Each copy's window moved to the top left corner of a quarter of the 1280x1024 screen: the
# program centres its window, and copies on top of each other would hide each other's
# read-outs, which changes what the X server draws. A window is far smaller than a quarter, and
# the parked pointer in the bottom right corner is off all of them.
PLACES = [(0, 0), (640, 0), (0, 512), (640, 512)]

# The figures-only conditions (a compositing manager, desktop scale 2): fewer, shorter rounds.
EXTRA_ROUNDS = int(os.environ.get("BENCH_EXTRA_ROUNDS", "2"))
EXTRA_SECONDS = float(os.environ.get("BENCH_EXTRA_SECONDS", "25"))
# The sleeper floor and the program without Present say nothing new there.
EXTRA_PROGRAMS = ["Tavrelon", "KShutdown", "FLTK window", "Cells client"]
# A desktop at scale 2 tells X programs so by its resources; Qt follows Xft.dpi by itself (with
# QT_SCALE_FACTOR=2 on top, KShutdown's window comes out four times as wide as at 96 dpi).
SCALE_2_RESOURCES = "Xft.dpi: 192\n"


# The files that the program reads from beside itself.
BESIDE = ("digital.ttf", "tavrelon.stt")


def snapshot(program, name):
    """A copy of the program and the files beside it, so that a rebuild during the run
    cannot change what the later rounds measure. None when it is not built."""
    if not os.path.isfile(program):
        return None
    folder = os.path.join(WORK, "snapshot", name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for file in (os.path.basename(program), *BESIDE):
        source = os.path.join(os.path.dirname(program), file)
        if os.path.isfile(source):
            shutil.copy2(source, folder)
    return os.path.join(folder, os.path.basename(program))


def identify(path):
    with open(path, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:12]
    built = time.strftime("%Y-%m-%d %H:%M", time.gmtime(os.path.getmtime(path)))
    return f"sha256 {digest}, built {built} UTC"


def linux_programs(tavrelon):
    """Name, command line, environment added; the command's first word missing means "not built"."""
    kshutdown = "/usr/bin/kshutdown"
    return [
        ("Tavrelon", [tavrelon], {}),
        # The same program where the X server lacks Present: every tick drawn as it comes.
        ("Tavrelon without Present", [tavrelon], {"LD_PRELOAD": NO_PRESENT}),
        # Test mode: it counts down and shows a message instead of shutting down.
        ("KShutdown", [kshutdown, "--test", "30"], {}),
        ("FLTK window", [helper("fltk_window")], {}),
        # The floor of drawing the read-outs: characters rendered once, only changes copied.
        ("Cells client", [helper("cells_client"), os.path.join(WORK, "digital.ttf")], {}),
    ]


class Launch:
    """A program started under mapwait, which reports its first map."""

    def __init__(self, command, env, log_path, cwd, timeout_s=30):
        self.log = open(log_path, "w")
        self.process = subprocess.Popen(
            [MAPWAIT, "--timeout", str(timeout_s), "--", *command],
            env=env,
            cwd=cwd,
            stdout=subprocess.PIPE,
            stderr=self.log,
            text=True,
        )
        line = self.process.stdout.readline()
        fields = dict(part.split("=", 1) for part in line.split())
        self.pid = int(fields.get("pid", "0"))
        self.window = int(fields.get("window", "0"), 16)
        try:
            self.map_ms = float(fields.get("map_ms", ""))
        except ValueError:
            self.map_ms = None
            self.failure = fields.get("map_ms", "no report from mapwait")

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)  # passed on to the program
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                if self.pid:
                    try:
                        os.kill(self.pid, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
                self.process.wait()
        self.log.close()


def log_path(name, round_number, condition=""):
    return os.path.join(WORK, "logs", f"{condition}{name.replace(' ', '_')}-{round_number}.log")


def measure_linux(name, command, added, session, round_number, seconds=SECONDS, condition="", beside=None):
    """beside: {label: pid} of other processes whose CPU and wake-ups in the same seconds count
    (a compositing manager)."""
    log = log_path(name, round_number, condition)
    launch = Launch(command, dict(session.environment(), **added), log, cwd=session.home)
    beside = beside or {}
    try:
        if launch.map_ms is None:
            return {"error": f"no window mapped ({launch.failure}); see {log}"}
        start_cpu = procstat.Sample(launch.pid)
        time.sleep(SETTLE_S)
        program_before = procstat.Sample(launch.pid)
        server_before = procstat.Sample(session.xvfb_pid)
        beside_before = {label: procstat.Sample(pid) for label, pid in beside.items()}
        time.sleep(seconds)
        program_after = procstat.Sample(launch.pid)
        server_after = procstat.Sample(session.xvfb_pid)
        beside_after = {label: procstat.Sample(pid) for label, pid in beside.items()}
        memory = procstat.memory_kb(launch.pid)
        if launch.process.poll() is not None:
            return {"error": f"ended during the run; see {log}"}
        program = program_after.since(program_before)
        server = server_after.since(server_before)
        figures = {}
        for label in beside:
            change = beside_after[label].since(beside_before[label])
            figures[f"{label}_cpu_s"] = change["cpu_s"]
            figures[f"{label}_wakeups_per_s"] = change["switches"] / seconds
        return figures | {
            "map_ms": launch.map_ms,
            "start_cpu_s": start_cpu.cpu_s(),
            "hwm_kb": memory["hwm_kb"],
            "rss_kb": memory["rss_kb"],
            "cpu_s": program["cpu_s"],
            # The clock-tick split of the same minute, for where the time goes.
            "user_s": program["user_s"],
            "system_s": program["system_s"],
            "x_user_s": server["user_s"],
            "x_system_s": server["system_s"],
            "x_cpu_s": server["cpu_s"],
            "wakeups_per_s": program["switches"] / seconds,
            "x_wakeups_per_s": server["switches"] / seconds,
            "threads": program["threads"],
        }
    finally:
        launch.stop()


def window_place(window, session):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)], env=session.environment(),
                         capture_output=True, text=True).stdout
    fields = dict(line.split("=", 1) for line in out.split())
    return int(fields.get("X", -1)), int(fields.get("Y", -1))


def measure_copies(command, session, round_number):
    """COPIES copies of the program at once, each with its own home and runtime folders and
    its window moved to its own place, over the same seconds: their CPU and wake-ups summed,
    and the X server's."""
    launches = []
    try:
        for copy, (x, y) in enumerate(PLACES[:COPIES], start=1):
            log = log_path(f"Tavrelon_copy_{copy}", round_number)
            env = session.environment(folders=os.path.join("copies", str(copy)))
            launch = Launch(command, env, log, cwd=env["HOME"])
            launches.append(launch)
            if launch.map_ms is None:
                return {"error": f"copy {copy}: no window mapped ({launch.failure}); see {log}"}
            moved = subprocess.run(["xdotool", "windowmove", str(launch.window), str(x), str(y)],
                                   env=session.environment(), capture_output=True, text=True)
            if moved.returncode != 0:
                return {"error": f"copy {copy}: its window could not be moved: {moved.stderr.strip()}"}
        time.sleep(SETTLE_S)
        # Each where it was put, or the figure is not of windows side by side.
        for copy, (launch, place) in enumerate(zip(launches, PLACES), start=1):
            seen = window_place(launch.window, session)
            if seen != place:
                return {"error": f"copy {copy}: its window is at {seen}, not at {place}"}
        before = [procstat.Sample(launch.pid) for launch in launches]
        server_before = procstat.Sample(session.xvfb_pid)
        time.sleep(SECONDS)
        after = [procstat.Sample(launch.pid) for launch in launches]
        server = procstat.Sample(session.xvfb_pid).since(server_before)
        peaks = [procstat.memory_kb(launch.pid)["hwm_kb"] for launch in launches]
        for copy, launch in enumerate(launches, start=1):
            if launch.process.poll() is not None:
                log = log_path(f"Tavrelon_copy_{copy}", round_number)
                return {"error": f"copy {copy} ended during the run; see {log}"}
        changes = [a.since(b) for a, b in zip(after, before)]
        return {
            "copies": len(launches),
            "cpu_s": sum(change["cpu_s"] for change in changes),
            "cpu_s_each": [change["cpu_s"] for change in changes],
            "x_cpu_s": server["cpu_s"],
            "wakeups_per_s": sum(change["switches"] for change in changes) / SECONDS,
            "x_wakeups_per_s": server["switches"] / SECONDS,
            "hwm_kb": max(peaks),
        }
    finally:
        for launch in launches:
            launch.stop()


def printed(figures):
    if "error" in figures:
        return figures["error"]
    return "; ".join(f"{k}={v:.4g}" for k, v in figures.items() if isinstance(v, float))


def measure_condition(key, built, prepare):
    """The single-program rounds once more on a fresh Xvfb made ready by prepare(session),
    which returns {label: pid} of what runs beside the programs and counts with them."""
    programs = [program for program in built if program[0] in EXTRA_PROGRAMS]
    result = {"rounds": EXTRA_ROUNDS, "seconds": EXTRA_SECONDS,
              "programs": {name: {"built": True, "rounds": []} for name, _, _ in programs}}
    with Session(os.path.join(WORK, key), os.path.join(HERE, "dbus.conf")) as session:
        beside, finish = prepare(session)
        try:
            warm_up(programs, session)
            for round_number in range(1, EXTRA_ROUNDS + 1):
                shift = (round_number - 1) % max(len(programs), 1)
                for name, command, added in programs[shift:] + programs[:shift]:
                    print(f"bench: {key} round {round_number}/{EXTRA_ROUNDS}: {name} ...", end="", flush=True)
                    figures = measure_linux(name, command, added, session, round_number, EXTRA_SECONDS,
                                            condition=f"{key}-", beside=beside)
                    result["programs"][name]["rounds"].append(figures)
                    print(" " + printed(figures), flush=True)
        finally:
            finish()
    return result


def with_compositor(session):
    """xcompmgr on the session's X server, as it runs by default."""
    log = open(os.path.join(WORK, "logs", "xcompmgr.log"), "w")
    compositor = subprocess.Popen(["xcompmgr"], env=session.environment(), stdout=subprocess.DEVNULL, stderr=log)
    time.sleep(1)
    if compositor.poll() is not None:
        log.close()
        raise RuntimeError(f"xcompmgr ended at once; see {log.name}")

    def finish():
        compositor.terminate()
        try:
            compositor.wait(timeout=10)
        except subprocess.TimeoutExpired:
            compositor.kill()
            compositor.wait()
        log.close()

    return {"compositor": compositor.pid}, finish


def at_scale_2(session):
    subprocess.run(["xrdb", "-nocpp", "-merge"], input=SCALE_2_RESOURCES, text=True, env=session.environment(),
                   check=True)
    return {}, lambda: None


def wakeup_floor():
    """CPU microseconds that a bare wake-up every 100 ms costs on this machine."""
    out = subprocess.run([helper("sleeper"), "10"], capture_output=True, text=True, check=True).stdout
    return float(dict(part.split("=", 1) for part in out.split())["wakeup_us"])


def warm_up(programs, session):
    """One unmeasured start of each, so that every program's first measured start finds
    its files in the page cache and its fontconfig cache written."""
    for name, command, added in programs:
        log = os.path.join(WORK, "logs", f"{name.replace(' ', '_')}-warm-up.log")
        launch = Launch(command, dict(session.environment(), **added), log, cwd=session.home)
        time.sleep(1)
        launch.stop()


def main(out_path):
    os.makedirs(os.path.join(WORK, "logs"), exist_ok=True)
    linux_build = os.environ.get("BENCH_LINUX_PROGRAM") or os.path.join(ROOT, "build", "linux", "tavrelon")
    tavrelon = snapshot(linux_build, "linux") or linux_build
    programs = linux_programs(tavrelon)
    built = [program for program in programs if os.access(program[1][0], os.X_OK)]
    results = {
        "machine": machine.describe(ROOT),
        "linux_program": {"path": linux_build, "id": identify(tavrelon) if os.path.isfile(tavrelon) else None},
        "seconds": SECONDS,
        "wakeup_floor_us": [],
        "settle_s": SETTLE_S,
        "rounds": ROUNDS,
        "programs": {name: {"command": command, "built": os.access(command[0], os.X_OK), "rounds": []}
                     for name, command, _ in programs},
        "copies": {"copies": COPIES, "places": PLACES[:COPIES], "rounds": []},
        "conditions": {},
    }
    with Session(WORK, os.path.join(HERE, "dbus.conf")) as session:
        print(f"bench: Xvfb {session.display} (pid {session.xvfb_pid}), private bus {session.bus}", flush=True)
        for program in programs:
            if program not in built:
                print(f"bench: {program[0]}: not built ({program[1][0]})", flush=True)
        warm_up(built, session)
        # The copies at once take their turn in each round like one more program.
        rotation = built + [(COPIES_NAME, program[1], {}) for program in built[:1]
                            if program[0] == "Tavrelon" and COPIES > 0]
        for round_number in range(1, ROUNDS + 1):
            # Each round starts one further along, so no program always runs first.
            shift = (round_number - 1) % max(len(rotation), 1)
            for name, command, added in rotation[shift:] + rotation[:shift]:
                print(f"bench: round {round_number}/{ROUNDS}: {name} ...", end="", flush=True)
                if name == COPIES_NAME:
                    figures = measure_copies(command, session, round_number)
                    results["copies"]["rounds"].append(figures)
                else:
                    figures = measure_linux(name, command, added, session, round_number)
                    results["programs"][name]["rounds"].append(figures)
                print(" " + printed(figures), flush=True)
            results["wakeup_floor_us"].append(wakeup_floor())
            print(f"bench: round {round_number}/{ROUNDS}: a bare 100 ms wake-up costs "
                  f"{results['wakeup_floor_us'][-1]:.1f} µs of CPU", flush=True)
        exe = snapshot(os.path.join(ROOT, "build", "windows", "tavrelon.exe"), "windows")
        reference = os.environ.get("BENCH_REFERENCE_BUILD")
        reference_exe = os.path.join(reference, "windows", "tavrelon.exe") if reference else None
        if reference_exe and not os.path.isfile(reference_exe):
            reference_exe = None
        results["windows"] = wine.measure(exe, WORK, session, Launch, reference_exe)
        if exe:
            results["windows"]["id"] = identify(exe)
    if EXTRA_ROUNDS > 0:
        for key, prepare in (("compositing", with_compositor), ("scale-2", at_scale_2)):
            try:
                results["conditions"][key] = measure_condition(key, built, prepare)
            except (RuntimeError, subprocess.CalledProcessError) as failure:
                print(f"bench: {key}: {failure}", flush=True)
                results["conditions"][key] = {"error": str(failure)}
    with open(out_path, "w") as f:
        json.dump(results, f, indent=1)
    print(f"bench: raw figures in {out_path}", flush=True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
