"""The window managers that the Linux program is tried under, each on the driver's private X
server, with whatever private bus or files of its own it needs, run as the user the programs
run as (whose sockets, such as i3's command socket, only that user may reach). Nothing here
reaches the host's session or system bus: a window manager that wants a session bus gets one
of its own.
"""

import os
import subprocess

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
]


def start(name, work, user):
    """The window manager, running on the driver's server as the user of the command prefix
    `user`: its process."""
    if name not in WINDOW_MANAGERS:
        harness.fail_setup(f"unknown window manager {name!r}: one of {', '.join(WINDOW_MANAGERS)}")
    args, env = WINDOW_MANAGERS[name](work, user)
    with _log(work, name) as log:
        # Started in its own home: the runner's folder may be closed to the user (a clone
        # with mode 700), and i3 will not start where it cannot enter.
        process = harness.spawn(user + args, stdout=log, stderr=subprocess.STDOUT, env=env, cwd=env["HOME"])
    if not harness.wait_for(lambda: xs.window_manager_runs() or process.poll() is not None, timeout=10) \
            or process.poll() is not None:
        harness.fail_setup(f"{name} did not start: " + open(os.path.join(work, f"{name}.log")).read()[-500:])
    return process
