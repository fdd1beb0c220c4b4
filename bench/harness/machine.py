"""What the bench ran on, so that figures from different machines are not mixed up."""

import datetime
import os
import platform
import subprocess


def _first(path, prefix):
    try:
        with open(path) as f:
            for line in f:
                if line.startswith(prefix):
                    return line.split(":", 1)[1].strip()
    except FileNotFoundError:
        pass
    return None


def _output(command, cwd=None):
    try:
        return subprocess.run(command, cwd=cwd, capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return None


def _package_version(name):
    return _output(["dpkg-query", "-W", "-f=${Version}", name])


def describe(root):
    memory_kb = _first("/proc/meminfo", "MemTotal")
    commit = _output(["git", "rev-parse", "--short", "HEAD"], cwd=root)
    dirty = _output(["git", "status", "--porcelain", "--untracked-files=no"], cwd=root)
    return {
        "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
        "nproc": len(os.sched_getaffinity(0)),
        "cpu": _first("/proc/cpuinfo", "model name"),
        "memory_gib": round(int(memory_kb.split()[0]) / 1024 / 1024, 1) if memory_kb else None,
        "kernel": platform.release(),
        "os": _output(["sh", "-c", ". /etc/os-release && echo \"$PRETTY_NAME\""]),
        "commit": (commit or "?") + (" (with local changes)" if dirty else ""),
        "packages": {
            name: _package_version(name) for name in ("kshutdown", "libfltk1.3", "xvfb", "wine64", "valgrind")
        },
    }
