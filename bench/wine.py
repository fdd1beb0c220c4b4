"""The Windows program: its size, the DLLs it imports, and its start-up under Wine set
against a minimal Win32 program's under the same Wine."""

import os
import re
import subprocess
import time

# DLLs that every Windows installation has; anything else would have to ship with the exe.
SYSTEM_DLLS = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "dwmapi.dll", "gdi32.dll", "gdiplus.dll", "imm32.dll",
    "kernel32.dll", "msimg32.dll", "msvcrt.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll", "shell32.dll",
    "shlwapi.dll", "ucrtbase.dll", "user32.dll", "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll",
}
ROUNDS = int(os.environ.get("BENCH_WINE_ROUNDS", "7"))


def imports(exe):
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], capture_output=True, text=True, check=True).stdout
    return sorted({name.lower() for name in re.findall(r"DLL Name: (\S+)", dump)})


def is_system(dll):
    return dll in SYSTEM_DLLS or dll.startswith("api-ms-win-")


def measure(exe, work, session, launch_class):
    """exe: the Windows program, None when it is not built."""
    minimal = os.path.join(work, "win32_minimal.exe")
    result = {"built": exe is not None}
    if not result["built"]:
        print("bench: Windows program: not built (build/windows/tavrelon.exe)", flush=True)
        return result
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
    finally:
        subprocess.run(["wineserver", "-k"], env=env)
    return result
