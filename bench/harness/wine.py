"""The Windows program: its size, the DLLs it imports, its start-up under Wine set against a
minimal Win32 program's under the same Wine, and its CPU at steady running set against a
minimal Win32 program that shows the same two read-outs at 10 Hz (bench/clients/win32_ticker.cpp):
the program, the Wine server and the X server together, in alternating rounds."""

import os
import re
import subprocess
import time

import procstat
from paths import helper

# DLLs that every Windows installation has; anything else would have to ship with the exe.
SYSTEM_DLLS = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "dwmapi.dll", "gdi32.dll", "gdiplus.dll", "imm32.dll",
    "kernel32.dll", "msimg32.dll", "msvcrt.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll", "shell32.dll",
    "shlwapi.dll", "ucrtbase.dll", "user32.dll", "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll",
}
ROUNDS = int(os.environ.get("BENCH_WINE_ROUNDS", "7"))
CPU_ROUNDS = int(os.environ.get("BENCH_WINE_CPU_ROUNDS", "5"))
CPU_SECONDS = float(os.environ.get("BENCH_WINE_SECONDS", "20"))
SETTLE_S = 2.0


def imports(exe):
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], capture_output=True, text=True, check=True).stdout
    return sorted({name.lower() for name in re.findall(r"DLL Name: (\S+)", dump)})


def is_system(dll):
    return dll in SYSTEM_DLLS or dll.startswith("api-ms-win-")


def prefix_processes(prefix):
    """{pid: command name} of the processes that run with this Wine prefix."""
    found = {}
    marker = b"WINEPREFIX=" + prefix.encode() + b"\0"
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if marker not in f.read() + b"\0":
                    continue
            with open(f"/proc/{entry}/comm") as f:
                found[int(entry)] = f.read().strip()
        except (FileNotFoundError, ProcessLookupError, PermissionError):
            continue
    return found


def steady_cpu(name, path, env, work, session, launch_class, round_number):
    """CPU and wake-ups over CPU_SECONDS of steady running: the program, the Wine server,
    the X server, and Wine's other processes of the prefix (its desktop and services)."""
    log = os.path.join(work, "logs", f"wine-cpu-{name.replace(' ', '_')}-{round_number}.log")
    session.park_pointer()
    launch = launch_class(["wine", path], env, log, cwd=os.path.dirname(path), timeout_s=60)
    try:
        if launch.map_ms is None:
            return {"error": f"no window mapped; see {log}"}
        time.sleep(SETTLE_S)
        processes = prefix_processes(env["WINEPREFIX"])
        servers = [pid for pid, comm in processes.items() if comm.startswith("wineserver")]
        others = [pid for pid, comm in processes.items()
                  if pid != launch.pid and pid not in servers and comm != "mapwait"]
        watched = {"program": [launch.pid], "wineserver": servers, "x": [session.xvfb_pid], "others": others}
        before = {key: [procstat.Sample(pid) for pid in pids] for key, pids in watched.items()}
        time.sleep(CPU_SECONDS)
        after = {key: [procstat.Sample(pid) for pid in pids] for key, pids in watched.items()}
        if launch.process.poll() is not None:
            return {"error": f"ended during the run; see {log}"}
        figures = {}
        for key in watched:
            changes = [a.since(b) for a, b in zip(after[key], before[key])]
            figures[f"{key}_cpu_s"] = sum(c["cpu_s"] for c in changes)
            figures[f"{key}_wakeups_per_s"] = sum(c["switches"] for c in changes) / CPU_SECONDS
        figures["seconds"] = CPU_SECONDS
        return figures
    finally:
        launch.stop()


def measure(exe, work, session, launch_class, reference=None):
    """exe: the Windows program, None when it is not built; reference: an earlier build's,
    measured in the same rounds when given."""
    result = {"built": exe is not None}
    if not result["built"]:
        print("bench: Windows program: not built (build/windows/tavrelon.exe)", flush=True)
        return result
    minimal = helper("win32_minimal")
    result["size_bytes"] = os.path.getsize(exe)
    result["imports"] = imports(exe)
    result["foreign_imports"] = [dll for dll in result["imports"] if not is_system(dll)]
    result["minimal_size_bytes"] = os.path.getsize(minimal)

    env = session.environment()
    env.update(
        WINEPREFIX=os.path.join(work, "wineprefix"),
        WINEDLLOVERRIDES="mscoree,mshtml=",
        WINEDEBUG="-all",
        WINEARCH="win64",
    )
    if not os.path.isdir(os.path.join(env["WINEPREFIX"], "drive_c")):
        print("bench: creating the Wine prefix ...", flush=True)
        subprocess.run(["wineboot", "-i"], env=env, capture_output=True)
    # A server kept running, so that each start measures the program, not Wine's boot.
    subprocess.run(["wineserver", "-p"], env=env)
    programs = [("minimal Win32", minimal), ("Tavrelon.exe", exe)]
    result["startup"] = {name: [] for name, _ in programs}
    ticker = helper("win32_ticker")
    cpu_programs = [("minimal 10 Hz Win32", ticker), ("Tavrelon.exe", exe)]
    if reference:
        cpu_programs.append(("Tavrelon.exe, earlier build", reference))
    result["cpu"] = {name: [] for name, _ in cpu_programs}
    try:
        for round_number in range(ROUNDS + 1):
            for name, path in programs if round_number % 2 else reversed(programs):
                log = os.path.join(work, "logs", f"wine-{name.replace(' ', '_')}-{round_number}.log")
                launch = launch_class(["wine", path], env, log, cwd=os.path.dirname(path), timeout_s=60)
                time.sleep(1)
                launch.stop()
                # Round 0 warms the prefix and the page cache up.
                if round_number > 0:
                    result["startup"][name].append(launch.map_ms)
            if round_number > 0:
                print(f"bench: Wine round {round_number}/{ROUNDS}: "
                      + ", ".join(f"{name} {result['startup'][name][-1]} ms" for name, _ in programs), flush=True)
        for round_number in range(1, CPU_ROUNDS + 1):
            # Each round starts one further along, so no program always runs first.
            shift = (round_number - 1) % len(cpu_programs)
            for name, path in cpu_programs[shift:] + cpu_programs[:shift]:
                figures = steady_cpu(name, path, env, work, session, launch_class, round_number)
                result["cpu"][name].append(figures)
                total = sum(figures.get(f"{key}_cpu_s", 0) for key in ("program", "wineserver", "x"))
                print(f"bench: Wine CPU round {round_number}/{CPU_ROUNDS}: {name}: "
                      + (figures["error"] if "error" in figures else
                         f"{total * 1e3:.1f} ms over {CPU_SECONDS:g} s (program {figures['program_cpu_s'] * 1e3:.1f}, "
                         f"wineserver {figures['wineserver_cpu_s'] * 1e3:.1f}, X {figures['x_cpu_s'] * 1e3:.1f})"),
                      flush=True)
    finally:
        subprocess.run(["wineserver", "-k"], env=env)
    return result
