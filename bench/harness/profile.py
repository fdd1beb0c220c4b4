"""Where the time goes: the program's own cost per display tick on the headless machine
(callgrind, two runs whose difference leaves the start-up out), and, when the Linux program
is built, callgrind profiles of its start-up and of its steady running, a perf profile of
the X server during the same seconds, and its resident memory by mapping; and the
instructions per display tick of the program and of the X server together, both under
callgrind over a fixed number of ticks, for the Linux program and the cells client.

    /usr/bin/python3 bench/harness/profile.py OUT_DIR
"""

import glob
import json
import os
import re
import subprocess
import sys
import time

from measure import MAPWAIT, NO_PRESENT, ROOT, WORK, HERE
from paths import helper
from session import Session

SHORT, LONG = 1000, 11000
X11_SECONDS = 10
# Ticks of time over which the program and the X server are counted together, both under
# callgrind: eight batches of frames drawn ahead, so that the batches drawn in the window
# (whose frames the X server may show after it) weigh little.
TICKS = int(os.environ.get("BENCH_PROFILE_TICKS", "400"))
# Past the first paints, the pool of frames grown to its size, and the first showing of most
# digits (each measured and rendered once).
SETTLE_S = 30


def callgrind_total(out_file):
    with open(out_file) as f:
        for line in f:
            if line.startswith("totals:") or line.startswith("summary:"):
                return int(line.split()[1])
    raise RuntimeError("no totals in " + out_file)


def annotate(out_file, inclusive, lines=30):
    command = ["callgrind_annotate", "--threshold=99"]
    if inclusive:
        command.append("--inclusive=yes")
    text = subprocess.run(command + [out_file], capture_output=True, text=True, check=True).stdout
    body = text.split("file:function", 1)[-1].splitlines()[2:]
    if inclusive:
        # main and the loaders above it hold everything; they say nothing.
        body = [line for line in body if "(100.0%)" not in line and "(99." not in line]
    return "\n".join(line[:220] for line in body[:lines])


def headless(out_dir):
    driver = helper("tick_driver")
    totals = {}
    for ticks in (SHORT, LONG):
        out_file = os.path.join(WORK, f"callgrind.headless.{ticks}.out")
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out_file}", driver, str(ticks)],
                       check=True, capture_output=True)
        totals[ticks] = callgrind_total(out_file)
    per_tick = (totals[LONG] - totals[SHORT]) / (LONG - SHORT)
    long_file = os.path.join(WORK, f"callgrind.headless.{LONG}.out")
    with open(os.path.join(out_dir, "profile-headless.txt"), "w") as f:
        f.write(f"The program on the headless machine, {LONG} display ticks of 100 ms (callgrind, instructions).\n")
        f.write(f"Per display tick, start-up left out ({LONG} ticks less {SHORT}): {per_tick:,.0f} instructions.\n")
        f.write(f"Whole run of {LONG} ticks, start-up included: {totals[LONG]:,} instructions.\n\n")
        f.write("Most instructions, in the function itself:\n")
        f.write(annotate(long_file, inclusive=False) + "\n\n")
        f.write("Most instructions, with what the function calls:\n")
        f.write(annotate(long_file, inclusive=True) + "\n")
    print(f"profile: headless: {per_tick:,.0f} instructions per display tick", flush=True)


def memory_map(pid):
    """Resident kilobytes by what is mapped (file, or heap, stack, anonymous)."""
    sizes = {}
    name = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            fields = line.split()
            if not fields[0].endswith(":") and "-" in fields[0]:
                name = fields[5] if len(fields) > 5 else "[anonymous]"
            elif fields[0] == "Rss:":
                sizes[name] = sizes.get(name, 0) + int(fields[1])
    return sorted(sizes.items(), key=lambda item: -item[1])


def resident(program, session, seconds=3):
    launch = subprocess.Popen([MAPWAIT, "--", program], env=session.environment(), cwd=session.home,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    fields = dict(part.split("=", 1) for part in launch.stdout.readline().split())
    try:
        time.sleep(seconds)
        return memory_map(int(fields["pid"]))
    finally:
        launch.terminate()
        launch.wait(timeout=30)


def x11(out_dir):
    # The copy that the measurements ran, when there is one.
    program = os.path.join(WORK, "snapshot", "linux", "tavrelon")
    if not os.access(program, os.X_OK):
        program = os.environ.get("BENCH_LINUX_PROGRAM") or os.path.join(ROOT, "build", "linux", "tavrelon")
    if not os.access(program, os.X_OK):
        print("profile: Linux program not built", flush=True)
        return
    out_file = os.path.join(WORK, "callgrind.x11.out")
    for old in glob.glob(out_file + "*"):
        os.remove(old)
    perf_data = os.path.join(WORK, "perf.xvfb.data")
    with Session(WORK, os.path.join(HERE, "dbus.conf")) as session:
        env = session.environment()
        log = open(os.path.join(WORK, "logs", "profile-x11.log"), "w")
        launch = subprocess.Popen(
            [MAPWAIT, "--timeout", "120", "--", "valgrind", "--tool=callgrind", f"--callgrind-out-file={out_file}",
             program], env=env, cwd=session.home, stdout=subprocess.PIPE, stderr=log, text=True)
        fields = dict(part.split("=", 1) for part in launch.stdout.readline().split())
        pid = fields.get("pid")
        try:
            # Part 1: from the start to the first map; part 2: steady running.
            subprocess.run(["callgrind_control", "-d", pid], check=True, capture_output=True)
            time.sleep(3)
            subprocess.run(["callgrind_control", "-z", pid], check=True, capture_output=True)
            perf = subprocess.run(
                ["perf", "record", "-q", "-e", "cpu-clock", "-F", "10000", "-g", "-o", perf_data, "-p",
                 str(session.xvfb_pid), "--", "sleep", str(X11_SECONDS)], capture_output=True, text=True)
            subprocess.run(["callgrind_control", "-d", pid], check=True, capture_output=True)
        finally:
            launch.terminate()
            launch.wait(timeout=60)
            log.close()
        memory = {"Tavrelon": resident(program, session),
                  "FLTK window": resident(helper("fltk_window"), session)}
    startup, steady = out_file + ".1", out_file + ".2"
    with open(os.path.join(out_dir, "profile-x11.txt"), "w") as f:
        f.write(f"The Linux program on Xvfb ({program}).\n\n")
        if os.path.isfile(startup):
            f.write(f"Start-up to the first map (callgrind): {callgrind_total(startup):,} instructions.\n")
            f.write("Most instructions, with what the function calls:\n" + annotate(startup, inclusive=True) + "\n")
            f.write("Most instructions, in the function itself:\n" + annotate(startup, inclusive=False) + "\n\n")
        if os.path.isfile(steady):
            total = callgrind_total(steady)
            ticks = X11_SECONDS * 10
            f.write(f"Steady running, {X11_SECONDS} s (callgrind): {total:,} instructions, "
                    f"{total / ticks:,.0f} per 100 ms display tick.\n")
            # After a zeroing, callgrind books the functions themselves on the frames that were
            # live then, so only the view with what each function calls is meaningful here.
            f.write("Most instructions, with what the function calls:\n" + annotate(steady, inclusive=True) + "\n\n")
        else:
            f.write("Steady running (callgrind): no dump was written.\n\n")
        if perf.returncode == 0:
            report = subprocess.run(["perf", "report", "-i", perf_data, "--stdio", "--no-children", "-g", "none",
                                     "--sort", "dso,symbol", "--percent-limit", "1"],
                                    capture_output=True, text=True).stdout
            samples = next((line.split(":")[1].strip() for line in report.splitlines()
                            if line.startswith("# Samples:")), "?")
            lines = [line.rstrip(" -") for line in report.splitlines() if line.strip() and not line.startswith("#")]
            f.write(f"X server (perf, cpu-clock samples at 10 kHz, {samples} samples) during the same "
                    f"{X11_SECONDS} s:\n")
            f.write("\n".join(lines[:30]) + "\n\n")
        else:
            f.write("X server (perf): " + (perf.stderr.strip().splitlines() or ["perf failed"])[-1] + "\n\n")
        for name, mapping in memory.items():
            total = sum(kb for _, kb in mapping)
            f.write(f"Resident memory of {name} after 3 s, {total:,} kB, by mapping (largest first):\n")
            for path, kb in mapping[:15]:
                f.write(f"  {kb:>7,} kB  {path}\n")
            f.write("\n")
    print("profile: Linux program: " + ("written" if os.path.isfile(steady) else "no dump"), flush=True)


def calls_to(out_file, name):
    """How often functions whose names hold `name` were called, from a callgrind dump."""
    names, total, callee = {}, 0, None
    with open(out_file, errors="replace") as f:
        for line in f:
            if line.startswith(("fn=", "cfn=")):
                match = re.match(r"c?fn=\((\d+)\)(?: (.*))?", line.rstrip("\n"))
                if match:
                    if match.group(2):
                        names[match.group(1)] = match.group(2)
                    callee = names.get(match.group(1)) if line.startswith("cfn=") else None
            elif line.startswith("calls=") and callee is not None:
                if name in callee:
                    total += int(line.split()[0][len("calls="):])
                callee = None
    return total


def program_and_server(name, command, tick_function, out_dir, added=None):
    """Instructions per display tick of a program and of the X server that shows it, both
    under callgrind on a fresh Xvfb of their own, over TICKS ticks of steady running.
    added: environment for the program."""
    prefix = os.path.join(WORK, f"callgrind.ticks.{name.replace(' ', '_')}")
    for old in glob.glob(prefix + "*"):
        os.remove(old)
    server_out, program_out = prefix + ".xvfb.out", prefix + ".program.out"
    with Session(WORK, os.path.join(HERE, "dbus.conf"),
                 server_prefix=["valgrind", "--tool=callgrind", f"--callgrind-out-file={server_out}"]) as session:
        log = open(os.path.join(WORK, "logs", f"ticks-{name.replace(' ', '_')}.log"), "w")
        launch = subprocess.Popen(
            [MAPWAIT, "--timeout", "120", "--", "valgrind", "--tool=callgrind", f"--callgrind-out-file={program_out}",
             *command], env=dict(session.environment(), **(added or {})), cwd=session.home, stdout=subprocess.PIPE,
            stderr=log, text=True)
        fields = dict(part.split("=", 1) for part in launch.stdout.readline().split())
        pid, server = fields.get("pid"), str(session.xvfb_pid)
        try:
            time.sleep(SETTLE_S)
            for who in (pid, server):
                subprocess.run(["callgrind_control", "-z", who], check=True, capture_output=True)
            started = time.monotonic()
            time.sleep(TICKS / 10)
            for who in (server, pid):
                subprocess.run(["callgrind_control", "-d", who], check=True, capture_output=True)
            seconds = time.monotonic() - started
        finally:
            launch.terminate()
            launch.wait(timeout=60)
            log.close()
    program_dump = sorted(glob.glob(program_out + ".*"))[-1]
    server_dump = sorted(glob.glob(server_out + ".*"))[-1]
    # Ticks of time: drawn ahead, a window's drawings are not its ticks.
    ticks = round(seconds * 10)
    drawings = calls_to(program_dump, tick_function) if tick_function else ticks
    figures = {"ticks": ticks, "drawings": drawings, "seconds": seconds,
               "program_per_tick": callgrind_total(program_dump) / ticks,
               "server_per_tick": callgrind_total(server_dump) / ticks}
    with open(os.path.join(out_dir, f"profile-ticks-{name.replace(' ', '-').lower()}.txt"), "w") as f:
        f.write(f"{name} and the X server, both under callgrind, over {ticks} display ticks of time "
                f"({seconds:.1f} s; {drawings} drawings).\n")
        f.write(f"Program: {figures['program_per_tick']:,.0f} instructions per tick; "
                f"X server: {figures['server_per_tick']:,.0f}.\n\n")
        f.write("Program, most instructions with what the function calls:\n" + annotate(program_dump, True) + "\n\n")
        f.write("X server, most instructions with what the function calls:\n" + annotate(server_dump, True) + "\n")
    print(f"profile: {name}: {figures['program_per_tick']:,.0f} instructions per tick in the program, "
          f"{figures['server_per_tick']:,.0f} in the X server ({ticks} ticks)", flush=True)
    return figures


def per_tick(out_dir):
    program = os.path.join(WORK, "snapshot", "linux", "tavrelon")
    if not os.access(program, os.X_OK):
        program = os.environ.get("BENCH_LINUX_PROGRAM") or os.path.join(ROOT, "build", "linux", "tavrelon")
    figures = {}
    if os.access(program, os.X_OK):
        # Without Present every tick is drawn as it comes; with it, a second of frames at once.
        figures["Tavrelon without Present"] = program_and_server("Tavrelon without Present", [program], "DrawTip",
                                                                 out_dir, {"LD_PRELOAD": NO_PRESENT})
        figures["Tavrelon"] = program_and_server("Tavrelon", [program], "DrawTip", out_dir)
    figures["Cells client"] = program_and_server(
        "Cells client", [helper("cells_client"), os.path.join(WORK, "digital.ttf")], None, out_dir)
    return figures


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    os.makedirs(os.path.join(WORK, "logs"), exist_ok=True)
    headless(out_dir)
    x11(out_dir)
    with open(os.path.join(WORK, "per_tick.json"), "w") as f:
        json.dump(per_tick(out_dir), f, indent=1)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
