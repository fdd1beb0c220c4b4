"""Where each helper program of the tests and the bench is built: every one is a CMake target
of one build (cmake/helpers.cmake puts it in that build's helpers/ folder), and this is the
one table of which build that is. A helper that is not built stops the run with the make
target that builds it.

    /usr/bin/python3 tests/e2e/helpers.py NAME...   prints each helper's path (for the shell scripts)
"""

import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# Where the presets build (CMakePresets.json).
BUILD_ROOT = os.path.join(ROOT, "build")

# Each helper's file, by the build that makes it: the make target is build-BUILD.
BUILDS = {
    "headless": ["layout_dump", "fake_clock.so", "reader_probe"],
    "linux": ["message_probe", "no_present.so", "no_shape.so", "fltk_window", "cells_client", "sleeper", "mapwait", "readout_grab",
              "tick_driver"],
    "windows": ["wine_probe.exe", "system_reader_probe.exe", "win32_minimal.exe", "win32_ticker.exe"],
}
_FILES = {os.path.splitext(file)[0]: (build, file) for build, files in BUILDS.items() for file in files}


class Missing(SystemExit):
    """A helper that is not built: nothing that needs it can run."""


def path(name):
    """The built helper `name` (as its CMake target is named)."""
    if name not in _FILES:
        raise KeyError(f"no helper {name!r}; the helpers are {sorted(_FILES)}")
    build, file = _FILES[name]
    built = os.path.join(BUILD_ROOT, build, "helpers", file)
    if not os.path.isfile(built):
        raise Missing(f"{built} is missing: run make build-{build}")
    return built


def require(*names):
    """Stops at once, before anything runs, if one of the helpers is not built."""
    for name in names:
        path(name)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        raise SystemExit("usage: helpers.py NAME...")
    for name in sys.argv[1:]:
        print(path(name))
