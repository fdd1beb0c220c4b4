"""The window managers that the Linux program is tried under, each on the driver's private X
server, with whatever private bus or files of its own it needs, run as the user the programs
run as (whose sockets, such as i3's command socket, only that user may reach). Nothing here
reaches the host's session or system bus: a window manager that wants a session bus gets one
of its own.

The Wayland compositors run headless on the CPU with their own Xwayland, which is then the X
server of the run: the driver runs in namespaces of its own (enter_namespace), so that their
sockets and displays meet nobody else's and nothing they start outlives the run.
"""

import json
import os
import shutil
import subprocess
import sys

from PIL import Image

import harness
import xsession as xs

I3_CONFIG = """# i3 config file (v4)
font pango:monospace 8
"""


def _log(work, name):
    return open(os.path.join(work, f"{name}.log"), "w")


def _private_session_bus(user):
    """A session bus of our own, for window managers that keep their settings behind one."""
    bus = harness.spawn(user + ["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                        stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    if not address.startswith("unix:"):
        harness.fail_setup(f"no private session bus: {address!r}")
    return address


def _environment(work, user, bus=False):
    env = dict(os.environ, HOME=os.path.join(work, "wm-home"))
    os.makedirs(env["HOME"], exist_ok=True)
    harness.give_to_user(env["HOME"], user)
    env.pop("SESSION_MANAGER", None)
    # None of the host's: a private one where the window manager needs one, else none at all.
    env["DBUS_SESSION_BUS_ADDRESS"] = _private_session_bus(user) if bus else "disabled:"
    return env


def openbox(work, user):
    return ["openbox", "--sm-disable"], _environment(work, user)


def xfwm4(work, user):
    # Xfce's settings live behind xfconf, on the session bus.
    return ["xfwm4"], _environment(work, user, bus=True)


def fluxbox(work, user):
    env = _environment(work, user)
    # No wallpaper: Debian's fluxbox would set one with a helper that is not installed, and
    # show why it failed in a window in the middle of the screen, behind the program's.
    os.makedirs(os.path.join(env["HOME"], ".fluxbox"), exist_ok=True)
    with open(os.path.join(env["HOME"], ".fluxbox", "overlay"), "w") as f:
        f.write("background: none\n")
    for path in (os.path.join(env["HOME"], ".fluxbox"), os.path.join(env["HOME"], ".fluxbox", "overlay")):
        harness.give_to_user(path, user)
    return ["fluxbox"], env


def i3(work, user):
    env = _environment(work, user)
    # In its own home: the work folder is the runner's alone.
    path = os.path.join(env["HOME"], "i3.config")
    with open(path, "w") as f:
        f.write(I3_CONFIG)
    harness.give_to_user(path, user)
    return ["i3", "-c", path], env


WINDOW_MANAGERS = {"openbox": openbox, "xfwm4": xfwm4, "fluxbox": fluxbox, "i3": i3}

# --- Wayland compositors with Xwayland ---------------------------------------------------------

SCREEN = (1600, 1200)
# Run by the compositor once its Xwayland listens, with the compositor's own DISPLAY: it lets
# the driver (root, whom an Xwayland that admits only its own user would refuse) in, and says
# where the display is (and sway's command socket, and the compositor's own display). It
# stays while the display does, as a compositor may end with the command it was given.
TELLER = """#!/bin/sh
[ -z "$TELL_USER" ] || xhost "+si:localuser:$TELL_USER" >/dev/null || exit 1
printf '%s\\n%s\\n%s\\n%s\\n' "$DISPLAY" "${XAUTHORITY:-}" "${SWAYSOCK:-}" "${WAYLAND_DISPLAY:-}" \\
  > "$TELL_FILE.new" &&
  mv "$TELL_FILE.new" "$TELL_FILE"
while xhost >/dev/null 2>&1; do sleep 1; done
"""


def _compositor_environment(work, user, tell):
    env = _environment(work, user, bus=True)
    runtime = os.path.join(work, "runtime")
    os.makedirs(runtime, mode=0o700)
    harness.give_to_user(runtime, user)
    env.update(XDG_RUNTIME_DIR=runtime, LIBGL_ALWAYS_SOFTWARE="1", DBUS_SYSTEM_BUS_ADDRESS="disabled:")
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "WAYLAND_SOCKET"):
        env.pop(name, None)
    # The driver's own user, where the compositor runs as another.
    env["TELL_USER"] = subprocess.run(["id", "-un"], capture_output=True, text=True).stdout.strip() if user else ""
    env["TELL_FILE"] = tell.told
    return env


class _Teller:
    def __init__(self, work):
        self.path = os.path.join(work, "tell-display")
        with open(self.path, "w") as f:
            f.write(TELLER)
        os.chmod(self.path, 0o755)
        self.told = os.path.join(work, "wm-home", "display")


def mutter(work, user, tell):
    return ["mutter", "--headless", "--wayland", f"--virtual-monitor={SCREEN[0]}x{SCREEN[1]}", "--", tell.path], \
        _compositor_environment(work, user, tell)


def kwin(work, user, tell):
    # A copy without the binary's file capability (CAP_SYS_RESOURCE, for its scheduling), which
    # a sandbox whose bounding set lacks it refuses to start; kwin goes by its name, so the
    # copy keeps it.
    folder = os.path.join(work, "kwin")
    os.makedirs(folder)
    binary = os.path.join(folder, "kwin_wayland")
    shutil.copyfile(shutil.which("kwin_wayland") or "/usr/bin/kwin_wayland", binary)
    os.chmod(binary, 0o755)
    env = _compositor_environment(work, user, tell)
    return [binary, "--virtual", "--xwayland", "--no-lockscreen", f"--width={SCREEN[0]}", f"--height={SCREEN[1]}",
            tell.path], env


def sway(work, user, tell):
    env = _compositor_environment(work, user, tell)
    config = os.path.join(env["HOME"], "sway.config")
    with open(config, "w") as f:
        f.write(f"output HEADLESS-1 resolution {SCREEN[0]}x{SCREEN[1]}\nxwayland enable\nexec {tell.path}\n")
    env.update(WLR_BACKENDS="headless", WLR_RENDERER="pixman", WLR_LIBINPUT_NO_DEVICES="1")
    return ["sway", "--config", config], env


COMPOSITORS = {"mutter": mutter, "kwin": kwin, "sway": sway}

# What the driver cannot try under a desktop, and why.
XTEST_MOVES = ("the compositor moves a window with its own pointer, which the fake input of the "
               "tests (XTest, which this Xwayland keeps to its X clients) does not move")
KEPT_ON_SCREEN = "{} keeps a window whole on the screen: it cannot be put past the screen's foot"
CANNOT_TRY = {
    "mutter": {"drag": XTEST_MOVES},
    "kwin": {"drag": XTEST_MOVES, "past the screen's foot": KEPT_ON_SCREEN.format("kwin")},
    "sway": {"drag": XTEST_MOVES, "past the screen's foot": KEPT_ON_SCREEN.format("sway")},
}

# Where a desktop decides otherwise than the program asks, and why: the checks of it run
# there all the same, and show that it still does.
DECIDES = {
    "sway": {"above": "sway keeps no window above the others: it drops _NET_WM_STATE_ABOVE, asked before or "
                      "after the map, and a window raised over the panel covers it"},
}

# The same, where a desktop decides so only at times: the checks of it are not counted
# there when they fail.
DECIDES_AT_TIMES = {
    "kwin": {"message placed": "kwin puts the message window in the screen's top-left corner at times (1 of 12 "
                               "runs, more on a busy machine), though the program gives its place before the map"},
}

# Desktops that keep a minimised window mapped, drawn nowhere (mutter, for the pictures of
# its overview): iconic and hidden there, but viewable to X.
ICONIC_STAYS_MAPPED = {"mutter"}


def in_sways_scratchpad(window, user):
    """Whether sway holds the X window in its scratchpad, where it keeps it mapped, out of X's
    sight: by sway's own tree of windows."""
    found = subprocess.run(user + ["swaymsg", "-s", os.environ["SWAYSOCK"], "-r", "-t", "get_tree"],
                           capture_output=True, text=True)
    if found.returncode != 0:
        return False

    def holds(node):
        inside = node.get("nodes", []) + node.get("floating_nodes", [])
        return node.get("window") == window or any(holds(n) for n in inside)
    return any(holds(w) for o in json.loads(found.stdout).get("nodes", []) for w in o.get("nodes", [])
               if w.get("name") == "__i3_scratch")


# Desktops whose scratchpad X does not see: how to find a window there instead.
SCRATCHPAD_OUT_OF_SIGHT = {"sway": in_sways_scratchpad}

COMPOSITOR_DISPLAY = {}


def sways_screen(box, user, folder):
    """An area of the screen as sway draws it (its screen-copy protocol, through grim): a
    picture, or None where there is none."""
    path = os.path.join(folder, "drawn.png")
    taken = subprocess.run(user + ["grim", "-g", "{},{} {}x{}".format(*box), path], capture_output=True, text=True,
                           env=dict(os.environ, **COMPOSITOR_DISPLAY))
    return Image.open(path).convert("RGB") if taken.returncode == 0 else None


# How the driver sees what a compositor draws, where it can: sway's screen copy. mutter's
# screen cast wants PipeWire, and kwin's screenshots are for the callers it knows by their
# desktop files: neither is tried.
COMPOSITOR_SCREENS = {"sway": sways_screen}
UNSEEN_SCREEN = "the compositor's own drawing is out of the driver's reach"

# Known faults of the program under a desktop: what, and why. (Under sway, which draws no
# window shapes, the corners were black until the panel was drawn on a 32-bit visual with
# transparent corners.)
KNOWN = {}

# What a window manager can change, run under each besides openbox (which runs everything):
# the window shown centred, above, rounded; a drag; minimise; close; typing and paste into
# the box; tool tips; the message window; double-clicks.
DESKTOP_SCENARIOS = [
    "the_window_in_english",
    "simplified_chinese_minimise_and_close_request",
    "elapsed_mode",
    "clock_in_a_time_locale_apart_from_the_system",
    "tool_tips_let_clicks_through",
    "double_clicks_on_controls",
    "the_message_window",
    "above_asked_again",
    "typing_after_the_focused_window_closed",
    "a_press_without_motion_is_a_click",
    "rounded_by_alpha_under_a_compositor",
    "the_corners_as_drawn",
]


def is_compositor(name):
    return name in COMPOSITORS


NAMESPACED = "TAVRELON_NAMESPACED"
# Mount, IPC, network (its abstract sockets: X displays and buses) and process namespaces; a
# /tmp of its own for the X sockets, the buses and the work folder. The driver is the first
# process there: when it ends, whatever is left there ends with it. A checkout under /tmp
# (a clone made there) is bound back into the new /tmp, from the old one, which the shell
# still stands in: its first argument, the checkout's path under /tmp or nothing.
NAMESPACE = ["unshare", "--mount", "--ipc", "--net", "--pid", "--fork", "--kill-child", "--mount-proc",
             "--propagation", "private", "--", "sh", "-c",
             'cd /tmp && mount -t tmpfs -o mode=1777 tmpfs /tmp && mkdir -m 1777 /tmp/.X11-unix && '
             'if [ -n "$1" ]; then mkdir -p "/tmp/$1" && mount --no-canonicalize --bind "$1" "/tmp/$1"; fi && '
             'cd "$2" && shift 2 && exec "$@"', "sh"]
CHECKOUT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))


def _namespace_command():
    under_tmp = os.path.relpath(CHECKOUT, "/tmp") if CHECKOUT.startswith("/tmp/") else ""
    return NAMESPACE + [under_tmp, os.getcwd()]


def enter_namespace(name):
    """Runs the driver again in namespaces of its own, where the desktop is a compositor; else,
    or once there, returns. Where the system allows none, the compositor runs in the host's,
    with a runtime folder of its own all the same, and finds a free display itself."""
    if not is_compositor(name) or os.environ.get(NAMESPACED):
        return
    tried = subprocess.run(_namespace_command() + ["true"], capture_output=True, text=True)
    if tried.returncode != 0:
        print(f"{name} runs without namespaces of its own: {tried.stderr.strip()}", flush=True)
        return
    os.environ[NAMESPACED] = "1"
    sys.stdout.flush()
    os.execvp(NAMESPACE[0], _namespace_command() + [sys.executable] + sys.argv)


def _start_compositor(name, work, user):
    """The compositor and its Xwayland, whose display becomes the run's: its process."""
    tell = _Teller(work)
    args, env = COMPOSITORS[name](work, user, tell)
    # Xwayland and the teller, which it starts, end with the namespace at the latest.
    with _log(work, name) as log:
        process = harness.spawn(user + args, stdout=log, stderr=subprocess.STDOUT, env=env, cwd=env["HOME"])
    # 60 s: a compositor on the CPU of a busy machine.
    if not harness.wait_for(lambda: os.path.exists(tell.told) or process.poll() is not None, timeout=60) \
            or process.poll() is not None:
        harness.fail_setup(f"{name} did not start its Xwayland: "
                           + open(os.path.join(work, f"{name}.log"), errors="replace").read()[-800:])
    # Its log goes with the run's private /tmp: shown where the compositor ended on its own.
    harness.at_exit(lambda: process.poll() is None or print(
        f"{name} ended during the run: " + open(os.path.join(work, f"{name}.log"), errors="replace").read()[-1500:],
        file=sys.stderr, flush=True))
    with open(tell.told) as f:
        display, authority, commands, wayland = (f.read().splitlines() + ["", "", "", ""])[:4]
    os.environ["DISPLAY"] = display
    # For the driver's own look at the compositor's screen; the programs do without it.
    COMPOSITOR_DISPLAY.update(WAYLAND_DISPLAY=wayland, XDG_RUNTIME_DIR=env["XDG_RUNTIME_DIR"])
    # As the programs of the compositor's session have them.
    if authority:
        os.environ["XAUTHORITY"] = authority
    if commands:
        os.environ["SWAYSOCK"] = commands
    if not harness.wait_for(xs.window_manager_runs, timeout=30):
        harness.fail_setup(f"{name} manages no X windows on {display}")
    return process


def start(name, work, user):
    """The window manager, running on the driver's server as the user of the command prefix
    `user` (a compositor: with its own X server): its process."""
    if is_compositor(name):
        return _start_compositor(name, work, user)
    if name not in WINDOW_MANAGERS:
        harness.fail_setup(f"unknown desktop {name!r}: one of {', '.join(list(WINDOW_MANAGERS) + list(COMPOSITORS))}")
    args, env = WINDOW_MANAGERS[name](work, user)
    with _log(work, name) as log:
        # Started in its own home: the runner's folder may be closed to the user (a clone
        # with mode 700), and i3 will not start where it cannot enter.
        process = harness.spawn(user + args, stdout=log, stderr=subprocess.STDOUT, env=env, cwd=env["HOME"])
    if not harness.wait_for(lambda: xs.window_manager_runs() or process.poll() is not None, timeout=10) \
            or process.poll() is not None:
        harness.fail_setup(f"{name} did not start: " + open(os.path.join(work, f"{name}.log")).read()[-500:])
    return process
