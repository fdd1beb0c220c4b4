"""Runs every program of the bench on one private Xvfb, one after the other, in rounds,
and writes the raw figures to results.json for report.py.

    /usr/bin/python3 bench/harness/measure.py OUT.json

BENCH_ROUNDS (default 3) and BENCH_SECONDS (default 60) shorten a trial run;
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
# Preloaded, it hides the X server's Present extension: the program then draws every tick.
NO_PRESENT = helper("no_present")

ROUNDS = int(os.environ.get("BENCH_ROUNDS", "3"))
SECONDS = float(os.environ.get("BENCH_SECONDS", "60"))
# After the first map, so that the measured minute is the program's steady state.
SETTLE_S = 2.0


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


def measure_linux(name, command, added, session, round_number):
    log = os.path.join(WORK, "logs", f"{name.replace(' ', '_')}-{round_number}.log")
    launch = Launch(command, dict(session.environment(), **added), log, cwd=session.home)
    try:
        if launch.map_ms is None:
            return {"error": f"no window mapped ({launch.failure}); see {log}"}
        start_cpu = procstat.Sample(launch.pid)
        time.sleep(SETTLE_S)
        program_before = procstat.Sample(launch.pid)
        server_before = procstat.Sample(session.xvfb_pid)
        time.sleep(SECONDS)
        program_after = procstat.Sample(launch.pid)
        server_after = procstat.Sample(session.xvfb_pid)
        memory = procstat.memory_kb(launch.pid)
        if launch.process.poll() is not None:
            return {"error": f"ended during the run; see {log}"}
        program = program_after.since(program_before)
        server = server_after.since(server_before)
        return {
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
            "wakeups_per_s": program["switches"] / SECONDS,
            "x_wakeups_per_s": server["switches"] / SECONDS,
            "threads": program["threads"],
        }
    finally:
        launch.stop()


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
    }
    with Session(WORK, os.path.join(HERE, "dbus.conf")) as session:
        print(f"bench: Xvfb {session.display} (pid {session.xvfb_pid}), private bus {session.bus}", flush=True)
        for program in programs:
            if program not in built:
                print(f"bench: {program[0]}: not built ({program[1][0]})", flush=True)
        warm_up(built, session)
        for round_number in range(1, ROUNDS + 1):
            # Each round starts one further along, so no program always runs first.
            shift = (round_number - 1) % max(len(built), 1)
            for name, command, added in built[shift:] + built[:shift]:
                print(f"bench: round {round_number}/{ROUNDS}: {name} ...", end="", flush=True)
                figures = measure_linux(name, command, added, session, round_number)
                results["programs"][name]["rounds"].append(figures)
                print(" " + ("; ".join(f"{k}={v:.4g}" for k, v in figures.items() if isinstance(v, float))
                             if "error" not in figures else figures["error"]), flush=True)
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
    with open(out_path, "w") as f:
        json.dump(results, f, indent=1)
    print(f"bench: raw figures in {out_path}", flush=True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
