"""Scenarios of the Linux desktop alone, run after the shared ones (scenarios.py): pastes of
every type of text (also on the program built with the sanitizers), texts that hold the
toolkit's marks, the desktop's double-click time, the keyboard after a click in the box, a
press without motion, above asked again, the message window, the caption in the properties
that window lists read, the desktop's scale (Xft.dpi), the clock in a locale whose own time
format is no time a user can type, in a time locale apart from the system's, and across a
change of the time zone; the window under a compositing manager.
"""

import calendar
import contextlib
import os
import shutil
import signal
import subprocess
import threading
import time

from PIL import Image

import harness
import helpers
import layout
import readout_film as film
import scenarios as sc
import window_managers
import xsession as xs
from harness import now, seconds_until, sleep_until


def caption_for_window_lists(d, r):
    """The caption in WM_NAME and WM_ICON_NAME, as window lists read them"""
    with open(os.path.join(d.build, "tavrelon.stt"), "rb") as f:
        settings = f.read()
    latin = d.program_directory("latin-caption", settings=settings.replace(b"sh5=Tavrelon\r\n", b"sh5=D\xe9j\xe0 vu\r\n"))
    cases = [("en_US.UTF-8", None, "STRING", sc.caption_of(d, "en_US.UTF-8")),
             ("en_US.UTF-8", latin, "STRING", "D\u00e9j\u00e0 vu"),
             ("zh_CN.UTF-8", None, "COMPOUND_TEXT", sc.caption_of(d, "zh_CN.UTF-8")),
             ("zh_TW.UTF-8", None, "COMPOUND_TEXT", sc.caption_of(d, "zh_TW.UTF-8"))]
    for locale, directory, kind, want in cases:
        app = sc.start(d, locale, directory=directory, settle=0.2)
        for name in ("WM_NAME", "WM_ICON_NAME"):
            got = xs.property_as_read(app.window, name, locale)
            r.check(f"{locale}: {name} reads {want!r} ({kind})", got == (kind, want), f"{got}")
        d.stop_all()


# --- The desktop's scale ---------------------------------------------------------------------

# The desktop's Xft.dpi and the whole factor by which it magnifies the window: none below a
# scale of 1.5, settings outside 48 to 960 dpi ignored.
SCALES = [(None, 1), ("96", 1), ("120", 1), ("144", 2), ("192", 2), ("288", 3), ("0.4", 1), ("1000", 1)]


def magnified_region(factor):
    return {(factor * x + i, factor * y + j) for x, y in sc.expected_region() for i in range(factor)
            for j in range(factor)}


def magnified_box(box, factor):
    return tuple(v * factor for v in box)


def skin_difference(d, shot, factor):
    """The mean difference per channel between the bare skin on the screen, taken at each
    corner of every magnified pixel, and the green skin's picture."""
    picture = Image.open(os.path.join(d.pictures, "skin_green.png")).convert("RGB")
    total = count = 0
    for left, top, right, bottom in sc.BARE_BOXES:
        for y in range(top, bottom, 3):
            for x in range(left, right, 3):
                want = picture.getpixel((x, y))
                for i, j in ((0, 0), (factor - 1, factor - 1)):
                    got = shot.getpixel((factor * x + i, factor * y + j))
                    total += sum(abs(a - b) for a, b in zip(got, want))
                    count += 3
    return total / count


def centre_of(name, factor):
    """Where a control's middle pixel shows in the magnified window."""
    x, y = layout.centre(name)
    return factor * x + factor // 2, factor * y + factor // 2


def at_scale(setting):
    """The desktop's Xft.dpi for the programs started from now on; None: no setting."""
    xs.set_resources(None if setting is None else f"Xft.dpi: {setting}\n")


def the_desktops_scale(d, r):
    """The desktop's scale: the window magnified as a whole by a whole factor, its buttons acting"""
    try:
        for setting, factor in SCALES:
            at_scale(setting)
            label = f"Xft.dpi {setting}" if setting else "no Xft.dpi, a screen of 100 dpi"
            try:
                app = sc.start(d)
            except AssertionError as e:
                r.check(f"{label}: the window comes up", False, str(e))
                continue
            started = now()
            g = xs.geometry(app.window)
            want = (sc.CLIENT[0] * factor, sc.CLIENT[1] * factor)
            r.check(f"{label}: {want[0]} x {want[1]}", (g["width"], g["height"]) == want, f"{g['width']}x{g['height']}")
            shape = xs.shape_pixels(app.window)
            r.check(f"{label}: the rounded shape, magnified {factor} times", shape == magnified_region(factor),
                    f"{len(shape)} pixels, {len(magnified_region(factor))} wanted")
            shot = panel(d, app, factor)
            difference = skin_difference(d, shot, factor)
            r.check(f"{label}: the skin, each pixel {factor} x {factor}", difference < 4, f"{difference:.1f}")
            pv = magnified_box(sc.PV, factor)
            white = sum(1 for p in sc.pixels(shot, pv) if min(p) > 200)
            r.check(f"{label}: the elapsed read-out fills its box", white >= 200 * factor * factor, f"{white} white")
            r.check(f"{label}: near-black under Text1",
                    sc.share(shot, magnified_box(sc.TEXT1_BOX, factor), sc.NEAR_BLACK) >= 0.5)
            if factor == 2 and setting == "192":
                buttons_act_magnified(d, r, app, factor, started)
            d.stop_all()
    finally:
        at_scale(None)


def panel(d, app, factor):
    """The magnified window's client area in a screenshot."""
    x, y = app.origin()
    shot = xs.screenshot(os.path.join(d.work, "scale.png"))
    return xs.region_of(shot, x, y, sc.CLIENT[0] * factor, sc.CLIENT[1] * factor)


def buttons_act_magnified(d, r, app, factor, started):
    label = f"magnified {factor} times"
    d.begin()
    sleep_until(started, 4.5)  # the elapsed time is past 00:00:03 before it is typed
    app.click(centre_of("Text1", factor))
    xs.key("End", "shift+Home")
    xs.type_text("00:00:03")
    t0 = now()
    app.click(centre_of("Image4", factor))
    end = seconds_until(lambda: d.shutdown_seen(app), t0, 6)
    r.check(f"{label}: Image4 restarts the timing, the target typed into Text1 comes",
            end is not None and end >= 2.0, f"{end and round(end, 2)} s after the click")
    requests = len(d.requests())
    app.click(centre_of("Image3", factor))
    r.check(f"{label}: Image3 asks for the shutdown",
            harness.wait_for(lambda: len(d.requests()) == requests + 1, timeout=3))
    upper = magnified_box(sc.POINTER_UPPER, factor)
    app.click(centre_of("Label2", factor))
    r.check(f"{label}: Label2 moves the pointer to the upper row",
            harness.wait_for(lambda: sc.pointer_pixels(panel(d, app, factor), upper) > 0, timeout=2, step=0.2))
    app.click(centre_of("Image1", factor))
    r.check(f"{label}: Image1 minimises the window", harness.wait_for(lambda: d.minimised(app), timeout=3))
    d.stop_all()
    app = sc.start(d, settle=0.2)
    app.click(centre_of("Image2", factor))
    r.check(f"{label}: Image2 ends the program", sc.wait_end(app, now(), 3) is not None)


# --- The clock in a locale whose %X is no time a user can type ---------------------------------

# Malaysia's time: its %X is "%I:%M:%S %p %Z" with empty designators, so that it reads
# "01:30:00  +08" at 01:30 and at 13:30. Without designators the clock is a 24-hour one.
MALAY = "ms_MY.UTF-8"
MALAY_ZONE = "<+08>-8"
AFTERNOON_TARGET = "13:30:00"


def fake_clock(d):
    """The preloaded clock (fake_clock.cpp, shared with the Windows driver)."""
    return d.preload("fake_clock")


def clock_starting_at(d, hour, minute, second):
    """The environment of a program whose clock alone starts at that time of day in Malaysia."""
    start = calendar.timegm((2024, 6, 3, hour, minute, second)) - 8 * 3600
    return {"LD_PRELOAD": fake_clock(d), "FAKE_CLOCK_START": str(start), "TZ": MALAY_ZONE}


def clock_mode_in_malay(d, r):
    """Clock mode in ms_MY: an afternoon target fires in the afternoon and not in the morning"""
    d.begin()
    # Two programs side by side, their clocks 12 s before 13:30:00 and before 01:30:00.
    launched = now()
    afternoon = sc.start(d, MALAY, env=clock_starting_at(d, 13, 29, 48), settle=0.2)
    x, y = afternoon.origin()
    xs.move_window(afternoon.window, 40, y)
    harness.wait_for(lambda: afternoon.origin() == (40, y), timeout=3)
    morning = sc.start(d, MALAY, env=clock_starting_at(d, 1, 29, 48), settle=0.2)
    for app in (afternoon, morning):
        app.click(sc.LABEL2_MODE)
        sc.type_target(app, AFTERNOON_TARGET)
    typed = now() - launched
    r.check(f"the target is typed before 13:30 ({typed:.1f} s of 12)", typed < 10)
    # 13:30:00 comes 11 to 12 s after the start, the first check after it within 0.8 s.
    sleep_until(launched, 10.5)
    r.check("no shutdown before 13:30:00", not d.shutdown_seen(afternoon))
    end = seconds_until(lambda: d.shutdown_seen(afternoon), launched, 4.5)
    r.note(f"the shutdown came {end if end is None else round(end, 2)} s after the start")
    r.check(f"{AFTERNOON_TARGET} fires in the afternoon", end is not None, f"{d.requests()[d.base:]}")
    sleep_until(launched, 16)
    r.check("one request in all", len(d.requests()) - d.base == 1, f"{d.requests()[d.base:]}")
    r.check("the afternoon's read-outs stand still: it asked", sc.frozen(d, afternoon))
    r.check(f"{AFTERNOON_TARGET} does not fire at 01:30: the morning's read-outs tick on", not sc.frozen(d, morning))
    d.stop_all()


def clock_in_a_time_locale_apart_from_the_system(d, r):
    """Clock mode with the system in en_US and the time in zh_TW: the clock's own marks match"""
    d.begin()
    # The code page is the system's, 1252, which lacks 時 分 秒: the clock text stays Unicode.
    env = {"LC_ALL": "", "LANG": "en_US.UTF-8", "LC_TIME": "zh_TW.UTF-8"}
    app = sc.start(d, "en_US.UTF-8", env=env)
    app.click(sc.LABEL2_MODE)
    t0 = now()
    target, _ = sc.clock_target(d, "zh_TW.UTF-8", 5)  # its second begins between 4 and 5 s from t0
    with xs.Clipboard(d.work, target):
        app.click(sc.TEXT1)
        xs.key("End", "shift+Home", "ctrl+v")
        typed = harness.wait_for(lambda: sc.copy_text1(app) == target, timeout=3, step=0.2)
    r.check(f"the target is pasted as the clock writes it ({target})", typed)
    sc.check_shutdown_between(r, d, app, t0, 3.9, 7.0, "clock in zh_TW")
    d.stop_all()


ZONES = "/usr/share/zoneinfo"
SHANGHAI_AHEAD_OF_UTC = 8 * 3600


def zone_named_by_tz(d):
    """A zone file that TZ names, in UTC; and the change to Shanghai: the link replaced whole,
    as the desktop's own setting of the zone replaces it."""
    zone = os.path.join(d.home, f"zone-{len(os.listdir(d.home))}")
    os.symlink(os.path.join(ZONES, "UTC"), zone)

    def change():
        os.symlink(os.path.join(ZONES, "Asia", "Shanghai"), zone + ".new")
        os.rename(zone + ".new", zone)
    return {"env": {"TZ": ":" + zone}}, change


def system_zone(d):
    """TZ unset, and in a mount namespace of the program's own a file of the test's in the place
    of /etc/localtime, in UTC; the change to Shanghai: the file written over in place."""
    zone = os.path.join(d.work, f"localtime-{len(os.listdir(d.work))}")
    shutil.copyfile(os.path.join(ZONES, "UTC"), zone)
    os.chmod(zone, 0o644)
    wrap = ["unshare", "--mount", "--propagation", "private", "--",
            "sh", "-c", 'mount --bind "$1" /etc/localtime && shift && exec "$@"', "sh", zone]
    return {"env": {"TZ": None}, "wrap": wrap}, lambda: shutil.copyfile(os.path.join(ZONES, "Asia", "Shanghai"), zone)


ZONE_CASES = [("TZ names a zone file", zone_named_by_tz, False), ("TZ unset: /etc/localtime", system_zone, True)]


def clock_across_a_change_of_time_zone(d, r):
    """The time zone changed from UTC to Shanghai: a target in the clock's jump fires nothing, one in the new time fires"""
    for label, make, needs_root in ZONE_CASES:
        if needs_root and (os.geteuid() != 0 or not os.path.exists("/etc/localtime")):
            r.skip(label, "it needs root's rights for a mount namespace, and /etc/localtime")
            continue
        d.begin()
        how, change = make(d)
        app = sc.start(d, **how)
        app.click(sc.LABEL2_MODE)
        target, _ = sc.clock_target(d, app.locale, 3 * 3600)
        held = sc.type_until_held(r, d, app, target)
        r.check(f"{label}: a target 3 h ahead in UTC is typed ({target})", held in (None, target), f"{held!r}")
        change()
        fired = harness.wait_for(lambda: d.shutdown_seen(app), timeout=4)
        r.check(f"{label}: no shutdown in the 4 s after the change: the jump of 8 h passes over the target", not fired)
        if not fired:
            target, begins = sc.clock_target(d, app.locale, 10, SHANGHAI_AHEAD_OF_UTC)  # time for a few tries
            held = sc.type_until_held(r, d, app, target)
            r.check(f"{label}: a target in Shanghai's time is typed ({target})", held in (None, target), f"{held!r}")
            r.check(f"{label}: typed before its second", now() < begins, f"{now() - begins:.1f} s after")
            sc.check_shutdown_between(r, d, app, begins, 0.0, 1.6, f"{label}: a target in Shanghai's time")
        d.stop_all()


# --- Frames drawn ahead ----------------------------------------------------------------------

def no_present(d):
    """The preload that hides the X server's Present extension (no_present.cpp)."""
    return d.preload("no_present")


def voluntary_switches(pid):
    """How often a process's main thread has gone to sleep by itself."""
    with open(f"/proc/{pid}/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith("voluntary_ctxt_switches"))


def wake_ups(pid, seconds):
    """How often a process's main thread went to sleep by itself, per second, over `seconds`."""
    first = voluntary_switches(pid)
    time.sleep(seconds)
    return (voluntary_switches(pid) - first) / seconds


# Where the server has the Present extension the program draws seconds of read-out frames
# at once and sleeps, waking for the shutdown check only at a moment that matches; where it
# has not, it draws every tick and checks every 800 ms. Either way the read-outs
# change ten times a second on the screen and an elapsed target fires on time. Wake-ups:
# with Present well under once a second (the 800 ms timer would add 1.25).
FRAME_CASES = [
    ("without Present", True, lambda wakes: wakes >= 8.0, "at least 8"),
    ("with Present", False, lambda wakes: wakes <= 2.0, "at most 2"),
]
WATCH_S = 3.0


def readouts_with_and_without_present(d, r):
    """The read-outs with the X server's Present extension and without it"""
    for label, hidden, wakes_ok, wakes_want in FRAME_CASES:
        d.begin()
        xs.move_pointer(0, 0)  # no tip of the last case's button over the read-outs
        app = sc.start(d, env={"LD_PRELOAD": no_present(d)} if hidden else None, settle=2.0)
        wakes = wake_ups(app.process.pid, WATCH_S)
        r.check(f"{label}: the program wakes {wakes_want} times a second", wakes_ok(wakes), f"{wakes:.1f}")
        moments = xs.changes_of_area(*box_on_screen(app, sc.PV), WATCH_S)
        gaps = [b - a for a, b in zip(moments, moments[1:])]
        steady = sorted(gaps)[len(gaps) // 2] if gaps else None
        r.check(f"{label}: the elapsed read-out changes ten times a second on the screen",
                0.8 * 10 * WATCH_S <= len(moments) <= 1.1 * 10 * WATCH_S and steady is not None
                and 0.08 <= steady <= 0.12, f"{len(moments)} changes in {WATCH_S} s, median gap {steady}")
        # The clock's text turns at the first tick of each wall-clock second, and at no other
        # moment: a frame of it left on the screen would show as a change of its own.
        wall = time.time()
        turns = [wall + m for m in xs.changes_of_area(*box_on_screen(app, sc.PV1), WATCH_S)]
        lags = sorted((t + 0.05) % 1.0 - 0.05 for t in turns)
        lag = lags[len(lags) // 2] if lags else None
        r.check(f"{label}: the clock read-out changes once a second, as the second begins",
                WATCH_S - 1 <= len(turns) <= WATCH_S + 1 and lag is not None and -0.02 <= lag <= 0.3,
                f"{len(turns)} changes in {WATCH_S} s, median {lag} s into the second")
        sc.check_ticking(r, d, app, f"{label}: ")
        t0 = now()
        app.click(sc.IMAGE4_RESTART)
        clicked = now() - t0
        sc.type_target(app, "00:00:03")
        sc.check_shutdown_between(r, d, app, t0, 2.35, 3.75 + clicked, f"{label}, elapsed")
        d.stop_all()


# Restarts and stops of the process at different phases of the tick, the last stop across the
# target's second, in seconds from the program's window coming up.
RESTARTS_AT = [1.00, 1.73, 2.46, 3.42, 4.07, 4.91, 5.55, 6.18]
STOPS = [(7.05, 1.30), (9.43, 0.55), (11.90, 1.70)]
FILM_TARGET = "00:00:07"  # 12.68 s from the last restart: within the last stop


def box_on_screen(app, box):
    """A read-out box's place on the screen: left, top, width and height."""
    x, y = app.origin()
    left, top, right, bottom = box
    return x + left, y + top, right - left, bottom - top


def click_moments(app, point):
    """A click, and the moments (boot-time milliseconds) between which the program took it."""
    earliest = film.boot_ms()
    app.click(point)
    latest = film.boot_ms()
    xs.move_pointer(0, 0)  # no tool tip over the read-outs
    return earliest, latest


def filmed_run(d, hidden):
    """One run of restarts, stops and the target, filmed: the film, the starts of timing, the
    stops and the request's moment."""
    d.begin()
    xs.move_pointer(0, 0)
    launched = film.boot_ms()
    app = sc.start(d, env={"LD_PRELOAD": no_present(d)} if hidden else None, settle=0.0)
    starts = [(launched, film.boot_ms())]
    camera = film.Film(d.work, box_on_screen(app, sc.PV))
    sc.type_target(app, FILM_TARGET)
    xs.move_pointer(0, 0)
    t0 = now()
    switches = voluntary_switches(app.process.pid)
    pauses = []
    for at in RESTARTS_AT:
        sleep_until(t0, at)
        starts.append(click_moments(app, sc.IMAGE4_RESTART))
    for at, seconds in STOPS:
        sleep_until(t0, at)
        stopped = film.boot_ms()
        app.stop()
        time.sleep(seconds)
        went_on = film.boot_ms()
        app.resume()
        pauses.append((stopped, went_on))
    harness.wait_for(lambda: d.request_moments()[d.requests_base:], timeout=3)
    wakes = (voluntary_switches(app.process.pid) - switches) / (now() - t0)
    time.sleep(1.0)  # frames after the request would show by now
    frames = camera.stop()
    moments = d.request_moments()[d.requests_base:]
    d.stop_all()
    return frames, starts, pauses, moments, wakes


def readouts_filmed_as_the_tick_draws(d, r):
    """The elapsed read-out, filmed, shows what a tick every 100 ms would, with and without Present"""
    wakes = {}
    for label, hidden, _, _ in FRAME_CASES:
        frames, starts, pauses, moments, wakes[hidden] = filmed_run(d, hidden)
        texts = [t for _, _, t in frames]
        r.note(f"{label}: {len(frames)} frames filmed ({len(film.passing(frames))} passing within a refresh), "
               f"{len(moments)} request(s), {wakes[hidden]:.1f} wake-ups a second")
        r.check(f"{label}: one request", len(moments) == 1, f"{moments}")
        request = moments[0] if moments else None
        wrong = film.faults(frames, starts, pauses, request, FILM_TARGET, ticked=hidden)
        r.check(f"{label}: every frame is one that the 100 ms tick would show then, none after the request, "
                f"{FILM_TARGET} stays", not wrong, "; ".join(wrong[:12]) + f" ({len(wrong)} in all)")
        if request is not None:
            late = request - pauses[-1][1]
            r.check(f"{label}: the target passed in the last stop is asked for as it goes on", late <= 200,
                    f"{late:.0f} ms after")
        r.check(f"{label}: the film read every frame", None not in texts[1:], f"{texts.count(None)} unread")
    # The clicks and stops wake both alike; the frames drawn ahead spare most of the ticks.
    r.check("with Present the program drew ahead: it woke far less often", wakes[False] < 0.7 * wakes[True],
            f"{wakes[False]:.1f} against {wakes[True]:.1f} a second")


SERVER_TARGET = "00:00:05"
SERVER_STOP = (2.0, 7.0)  # from the restart: seconds until the X server stops, and for how long


def the_x_server_stopped_across_the_target(d, r):
    """The X server stopped across an elapsed target: the request goes out on time all the same"""
    for label, hidden in (("without Present", True), ("with Present", False)):
        d.begin()
        app = sc.start(d, env={"LD_PRELOAD": no_present(d)} if hidden else None)
        sc.type_target(app, SERVER_TARGET)
        earliest, latest = click_moments(app, sc.IMAGE4_RESTART)
        t0 = now()
        sleep_until(t0, SERVER_STOP[0])
        # Nothing here speaks to the X server until it goes on.
        d.x_server.send_signal(signal.SIGSTOP)
        try:
            harness.wait_for(lambda: d.request_moments()[d.requests_base:], timeout=SERVER_STOP[1], step=0.02)
            sleep_until(t0, sum(SERVER_STOP))
        finally:
            d.x_server.send_signal(signal.SIGCONT)
        moments = d.request_moments()[d.requests_base:]
        r.check(f"{label}: one request while the X server was stopped", len(moments) == 1, f"{moments}")
        if moments:
            # The target's second shows from 4.5 s after the restart; a check comes within 0.8 s.
            after = moments[0] - latest
            r.check(f"{label}: asked for on time", earliest + 4500 - 5 <= moments[0] <= latest + 4500 + 800 + 200,
                    f"{after:.0f} ms after the restart")
        r.check(f"{label}: the program lives on", app.alive())
        d.stop_all()


def a_click_the_window_manager_holds_back(d, r):
    """A click that the window manager lets through late still comes before the keys after it"""
    d.begin()
    app = sc.start(d)
    text = "00:12:34"
    sc.type_target(app, text)
    # Openbox takes the press first; stopped, it holds the press back as a busy machine does.
    d.window_manager.send_signal(signal.SIGSTOP)
    threading.Timer(0.5, d.window_manager.send_signal, (signal.SIGCONT,)).start()
    with xs.Placeholder() as placeholder:
        app.click(sc.TEXT1)
        xs.key("End", "shift+Home")
        time.sleep(0.8)  # the press let through by now: a late one would have dropped the selection
        xs.key("ctrl+c")
        copied = harness.wait_for(placeholder.replaced, timeout=3, step=0.1)
    r.check("the keys after the click select and copy the whole text", copied == text, f"{copied!r}")
    d.stop_all()


# --- The keyboard after a click in the box ------------------------------------------------------

def typing_after_the_focused_window_closed(d, r):
    """Typing into the box after a click, when the window that had the keys has closed"""
    d.begin()
    with xs.RootMessages("_NET_ACTIVE_WINDOW") as asked:
        app = sc.start(d)
        with xs.window_with_the_focus() as focused:
            r.check("another window holds the keys first", focused)
        sc.type_target(app, "00:12:34")
        text = sc.copy_text1(app)
        mine = [data for window, data in asked.collect() if window == app.window]
    r.check("the keys typed after the click reach the box", text == "00:12:34", f"{text!r}")
    # The window manager refuses a request without the user's time, or one it takes for the
    # program's own doing: none at the start, one with the press's time for the click.
    r.check("the window asks for the focus as an application, only with the press's time",
            bool(mine) and all(data[0] == 1 and data[1] != 0 for data in mine), f"{mine}")
    d.stop_all()


# --- A press without motion ---------------------------------------------------------------------

def a_press_without_motion_is_a_click(d, r):
    """A press on the bare panel hands the move to the window manager only once the pointer moves"""
    d.begin()
    app = sc.start(d)
    with xs.RootMessages("_NET_WM_MOVERESIZE") as asked:
        app.click(sc.BARE_PANEL, button=1)
        app.click(sc.BARE_PANEL, button=3)
        app.double_click(sc.BARE_PANEL)
        swapped = harness.wait_for(lambda: sc.nearest_skin(d, app.shot(d, "still"))[0] == "skin_brick", timeout=3,
                                   step=0.2)
        still = [data for window, data in asked.collect() if window == app.window]
        r.check("presses without motion ask for no move", not still, f"{still}")
        r.check("the double-click swaps the skin", swapped)
        x, y = app.origin()
        xs.press_and_drag(x + sc.BARE_PANEL[0], y + sc.BARE_PANEL[1], 40, 20)
        harness.wait_for(lambda: app.origin() == (x + 40, y + 20), timeout=2)
        moved = [data for window, data in asked.collect() if window == app.window]
    r.check("a drag asks for one move, from the place pressed", len(moved) == 1 and moved[0][2:] == [8, 1, 1]
            and moved[0][:2] == [x + sc.BARE_PANEL[0], y + sc.BARE_PANEL[1]], f"{moved}")
    if d.cannot_try("drag"):
        r.skip("and the window follows the pointer", d.cannot_try("drag"))
    else:
        r.check("and the window follows the pointer", app.origin() == (x + 40, y + 20), f"{app.origin()}")
    d.stop_all()


# --- Above the other windows -------------------------------------------------------------------

def above_asked_again(d, r):
    """Above the other windows: asked of the window manager after the map, and again when cleared"""
    def asks_for_above(messages, window):
        return [data for w, data in messages if w == window and data[0] == 1 and data[3] == 1
                and above in data[1:3]]
    with xs.RootMessages("_NET_WM_STATE") as asked:
        above = xs.atom("_NET_WM_STATE_ABOVE")
        app = sc.start(d)
        # Once; and once more where the desktop showed the state for a moment and dropped it,
        # as sway does at times.
        most = 2 if d.decides("above")[0] else 1
        asks = len(asks_for_above(asked.collect(), app.window))
        r.check("asked for after the map, as an application", 1 <= asks <= most, f"{asked.collect()}")
        with sc.as_the_desktop_decides(d, r, "above"):
            xs.clear_state(app.window)
            again = harness.wait_for(lambda: len(asks_for_above(asked.collect(), app.window)) == asks + 1, timeout=3)
            r.check("asked for again when found cleared", again, f"{asked.collect()}")
    x, y = app.origin()
    with xs.window_over(x - 20, y - 20, sc.CLIENT[0] + 40, sc.CLIENT[1] + 40), \
            sc.as_the_desktop_decides(d, r, "above"):
        time.sleep(0.5)
        sc.check_skin(r, d, app.shot(d, "above"), "skin_green", "a window raised over it leaves it in front")
    d.stop_all()


# --- Under a compositing manager ---------------------------------------------------------------

@contextlib.contextmanager
def compositing(d):
    """A compositing manager on the driver's server while the block runs: the window
    manager's own where it composites (xfwm4 on Xvfb), else xcompmgr beside it."""
    if xs.compositor_runs():
        yield
        return
    with open(os.path.join(d.work, "xcompmgr.log"), "w") as log:
        process = harness.spawn(d.user + ["xcompmgr"], stdout=log, stderr=subprocess.STDOUT)
    try:
        if not harness.wait_for(lambda: xs.compositor_runs() or process.poll() is not None, timeout=10) \
                or process.poll() is not None:
            harness.fail_setup("xcompmgr did not start: " + open(os.path.join(d.work, "xcompmgr.log")).read()[-500:])
        yield
    finally:
        process.terminate()
        process.wait(timeout=10)
        harness.wait_for(lambda: not xs.compositor_runs(), timeout=5)


def no_shape(d):
    """The preload that takes the shape extension away from the program (no_shape.cpp)."""
    return d.preload("no_shape")


def corners_beside(shot, origin):
    """Each corner pixel of the window on the screen, with the screen's pixel 3 pixels beside
    the window on that side."""
    x, y = origin
    pairs = []
    for cx, outside in ((0, -3), (sc.REGION_W, sc.CLIENT[0] + 2)):
        for cy in (0, sc.REGION_H):
            pairs.append((shot.getpixel((x + cx, y + cy)), shot.getpixel((x + outside, y + cy))))
    return pairs


def rounded_by_alpha_under_a_compositor(d, r):
    """Under a compositing manager a 32-bit window, its corners transparent with or without the shape; else as before"""
    screen = xs.visual_of(xs.root_window())
    if not xs.compositor_runs():
        xs.move_pointer(1, 1)
        d.begin()
        app = sc.start(d)
        r.check("without a compositor: the screen's own visual", xs.visual_of(app.window) == screen,
                f"{xs.visual_of(app.window)}, the screen's {screen}")
        sc.check_skin(r, d, app.shot(d, "uncomposited"), "skin_green", "without a compositor")
        d.stop_all()
    region = sc.expected_region()
    with compositing(d):
        for label, env in (("shaped", None), ("without the shape", {"LD_PRELOAD": no_shape(d)})):
            xs.move_pointer(1, 1)  # away from the panel: no tool tip over it
            d.begin()
            app = sc.start(d, env=env, settle=1.0)
            depth = xs.visual_of(app.window)[0]
            r.check(f"{label}: a 32-bit visual", depth == 32, f"depth {depth}")
            held = xs.window_pixels(app.window, *sc.CLIENT) or {}
            corners = [v for p, v in held.items() if p not in region]
            panel = [v for p, v in held.items() if p in region]
            shown = [v for v in corners if v != 0]
            r.check(f"{label}: the corners fully transparent", corners and not shown,
                    f"{len(shown)} of {len(corners)} pixels not, such as {[hex(v) for v in shown[:4]]}")
            seen_through = [v for v in panel if v >> 24 != 0xFF]
            r.check(f"{label}: the panel opaque", panel and not seen_through,
                    f"{len(seen_through)} of {len(panel)} pixels not, such as {[hex(v) for v in seen_through[:4]]}")
            screen_shot = xs.screenshot(os.path.join(d.work, f"composited-{label.replace(' ', '-')}.png"))
            beneath = corners_beside(screen_shot, app.origin())
            r.check(f"{label}: the screen shows what lies beneath in the corners", all(a == b for a, b in beneath),
                    f"{beneath}")
            sc.check_skin(r, d, app.panel(screen_shot), "skin_green", label)
            r.check(f"{label}: no compositor's shadow asked for",
                    xs.property_cardinals(app.window, "_COMPTON_SHADOW") == [0],
                    f"{xs.property_cardinals(app.window, '_COMPTON_SHADOW')}")
            if env is None:
                r.check("a tool tip comes up", sc.tooltip_shows(app, sc.IMAGE3_SHUT_DOWN))
                # The program's own: a window manager's frames and bars are of that kind too.
                pid = xs.property_cardinals(app.window, "_NET_WM_PID")
                tips = [(w, box) for w, box in xs.tip_windows_and_boxes()
                        if xs.property_cardinals(w, "_NET_WM_PID") == pid]
                r.check("the tool tip opaque", tips and all(opaque(w, box[2:]) for w, box in tips), f"{tips}")
            d.stop_all()
        r.check("the message window opaque", message_opaque(d))


def opaque(window, size):
    """Whether every pixel that a window holds is opaque."""
    held = xs.window_pixels(window, *size)
    return bool(held) and all(v >> 24 == 0xFF for v in held.values())


def message_opaque(d):
    """A message window as the program shows one (message_probe): whether it is opaque."""
    process = harness.spawn([helpers.path("message_probe"), "Composited", "A message over a compositor."],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        found = harness.wait_for(lambda: xs.windows_of_pid(process.pid), timeout=5)
        if not found:
            return False
        time.sleep(0.3)
        g = xs.geometry(found[0])
        return opaque(found[0], (g["width"], g["height"]))
    finally:
        process.kill()
        process.wait()


# --- The corners as the user sees them ------------------------------------------------------------

def the_corners_as_drawn(d, r):
    """The rounded corners as the screen shows them: over a white window, the white shows there"""
    width, height = xs.screen_size()
    x, y = (width - sc.CLIENT[0]) // 2, (height - sc.CLIENT[1]) // 2
    # The window first: a desktop that keeps no window above maps the later one over it.
    with xs.window_over(x - 20, y - 20, sc.CLIENT[0] + 40, sc.CLIENT[1] + 40):
        app = sc.start(d)
        x, y = app.origin()
        drawn = d.as_drawn((x, y, *sc.CLIENT))
        if drawn is None:
            r.skip("the corners as drawn", f"{d.desktop}: {window_managers.UNSEEN_SCREEN}")
        else:
            known = d.known("corners drawn")
            with r.known_fault(known) if known else contextlib.nullcontext():
                corners = [sum(drawn.getpixel((cx, cy))) // 3 for cx in (0, sc.REGION_W) for cy in (0, sc.REGION_H)]
                r.check("what lies under the corners shows there", min(corners) > 200, f"{corners}")
            r.check("and the panel in the middle", sc.nearest_skin(d, drawn)[0] == "skin_green",
                    f"{sc.nearest_skin(d, drawn)}")
        d.stop_all()


# --- The message window ------------------------------------------------------------------------

def message_of(d, r, app, label, factor):
    """The message that a refused shutdown brings: its window, or None."""
    d.logind_answers("refuse")
    app.click(centre_of("Image3", factor))
    found = harness.wait_for(lambda: d.alerts(app), timeout=5) or []
    r.check(f"{label}: one message window, owned by the panel", len(found) == 1, f"{found}")
    return found[0] if found else None


def the_message_window(d, r):
    """The message window: the program's class, over the panel, magnified with it"""
    sizes = {}
    try:
        for setting, factor in (None, 1), ("192", 2):
            at_scale(setting)
            d.begin()
            app = sc.start(d)
            x, y = app.origin()
            xs.move_window(app.window, x - 300, y - 200)  # off the middle, where a window manager may put any window
            harness.wait_for(lambda: app.origin() == (x - 300, y - 200), timeout=3)
            label = f"magnified {factor} times"
            window = message_of(d, r, app, label, factor)
            if window is None:
                d.stop_all()
                continue
            r.check(f"{label}: WM_CLASS is the program's",
                    xs.property_text(window, "WM_CLASS") == '"tavrelon", "Tavrelon"', xs.property_text(window, "WM_CLASS"))
            g, p = xs.geometry(window), xs.geometry(app.window)
            centre = (g["x"] + g["width"] // 2, g["y"] + g["height"] // 2)
            over = p["x"] <= centre[0] < p["x"] + p["width"] and p["y"] <= centre[1] < p["y"] + p["height"]
            with sc.as_the_desktop_decides(d, r, "message placed"):
                r.check(f"{label}: placed over the panel", over, f"message at {g}, panel at {p}")
            sizes[factor] = (g["width"], g["height"])
            xs.close_request(window)
            r.check(f"{label}: the message goes when it is closed", harness.wait_for(lambda: not d.alerts(app), 3))
            d.stop_all()
    finally:
        at_scale(None)
    if len(sizes) == 2:
        # The text's width goes with the font's, which a font's hinting keeps from being exact.
        (w1, h1), (w2, h2) = sizes[1], sizes[2]
        r.check("the message is magnified with the panel", h2 == 2 * h1 and abs(w2 - 2 * w1) <= 0.05 * w2, f"{sizes}")


# --- Pastes of every type of text ----------------------------------------------------------

# Compound text: Latin-1 as it is, other character sets behind escapes: GB2312's 时 (its two
# bytes in the right half), then back to Latin-1.
COMPOUND_SHI = b"\x1b$)A\xca\xb1\x1b-A"
# By X type: a unit of bytes and the text it stands for. Ten bytes each: a text in one piece.
PASTE_UNITS = {
    "STRING": (b"caf\xe9 12:00", "caf\u00e9 12:00"),
    "UTF8_STRING": ("\u65f612:00\u00e9".encode(), "\u65f612:00\u00e9"),
    "COMPOUND_TEXT": (COMPOUND_SHI + b"\xe9", "\u65f6\u00e9"),
    # An owner that answers TEXT with TEXT itself: compound text, whose first set is Latin-1.
    "TEXT": (COMPOUND_SHI + b"\xe9", "\u65f6\u00e9"),
}
MEGABYTE = 1 << 20  # over what the X server takes in one request: the owner hands it over in pieces


def sanitized_program(d):
    """A folder with the Linux program built with the sanitizers, and its files."""
    build = os.path.join(os.path.dirname(d.build), "linux-sanitize")
    folder = os.path.join(d.work, "sanitized")
    os.makedirs(folder)
    for name, source in ((d.program, build), ("digital.ttf", d.build), ("tavrelon.stt", d.build)):
        shutil.copyfile(os.path.join(source, name), os.path.join(folder, name))
        os.chmod(os.path.join(folder, name), 0o755 if name == d.program else 0o644)
    os.chmod(folder, 0o755)
    return folder


def paste_typed(d, app, kind, data):
    """Pastes the bytes as the X type given into Text1, once it shows something else: what
    Text1 holds then, once its look has changed with the paste."""
    sc.type_target(app, "-")
    before = app.shot(d, "paste-a")
    with xs.Clipboard(d.work, data, kind):
        app.click(sc.TEXT1)
        xs.key("End", "shift+Home", "ctrl+v")
        harness.wait_for(lambda: sc.differs(before, app.shot(d, "paste-b"), sc.TEXT1_BOX), timeout=20, step=0.3)
    return d.text1(app)


def pastes_of_every_type(d, r):
    """Pastes of STRING, UTF8_STRING, COMPOUND_TEXT and TEXT, of 10 bytes and of 1 MB, each
    taken whole and converted by its type, also by the program built with the sanitizers"""
    d.begin()
    programs = [("", None, {}),
                ("sanitizers: ", sanitized_program(d), {"ASAN_OPTIONS": "detect_leaks=0", "UBSAN_OPTIONS": ""})]
    for label, directory, env in programs:
        app = sc.start(d, directory=directory, env=env)
        for kind, (unit, text) in PASTE_UNITS.items():
            for size, repeat in (("10 bytes", 1), ("1 MB", -(-MEGABYTE // len(unit)))):
                got = paste_typed(d, app, kind, unit * repeat)
                want = text * repeat
                r.check(f"{label}{kind} of {size}: Text1 holds the text, converted", got == want,
                        f"{len(got or '')} characters, {len(want)} wanted; it begins {(got or '')[:24]!r}")
        r.check(f"{label}the program still runs", app.alive())
        said = d.output_of(app)
        r.check(f"{label}no sanitizer report", "Sanitizer" not in said and "runtime error" not in said, said[-600:])
        d.stop_all()


# --- Texts with the toolkit's marks ------------------------------------------------------------

# Settings whose tool tips and caption hold "@", which the toolkit reads as the start of a
# symbol's name (leaving out all that follows), and "&", its mark of a shortcut. Two sets,
# alike but for the order of letters after the marks: drawn whole, their tips look apart.
MARKED_TEXTS = [{"sh1": "Shut down now @ once & for all", "sh6": "Target @ alice & bob", "sh5": "Tavrelon @ home & work"},
                {"sh1": "Shut down now @ once & for lal", "sh6": "Target @ alice & obb", "sh5": "Tavrelon @ home & wrok"}]


def tip_pixels(d, app, point):
    """The pixels of the one tool tip that resting on a point brings up, once they have
    stopped changing; None when no one tip comes up."""
    _, boxes = sc.tip_over(app, point, point)
    if len(boxes) != 1:
        return None
    x, y = app.origin()
    left, top, right, bottom = boxes[0]
    last = None

    def settled():
        nonlocal last
        shot = xs.screenshot(os.path.join(d.work, "tip.png"))
        pixels, last = last, shot.crop((x + left, y + top, x + right, y + bottom)).tobytes()
        return pixels == last
    return last if harness.wait_for(settled, timeout=3, step=0.2) else None


def texts_with_the_toolkits_marks(d, r):
    """Tool tips and the caption with "@" and "&" from the settings file: shown whole"""
    tips = []
    for i, texts in enumerate(MARKED_TEXTS):
        settings = "[En]\r\n" + "".join(f"{key}={value}\r\n" for key, value in texts.items())
        app = sc.start(d, directory=d.program_directory(f"marked-{i}", settings=settings.encode("cp1252")))
        r.check(f"the caption {texts['sh5']!r} whole", app.caption() == texts["sh5"], f"{app.caption()!r}")
        tips.append({control: tip_pixels(d, app, point) for control, point in (("Image3", sc.IMAGE3_SHUT_DOWN),
                                                                               ("Text1", sc.TEXT1))})
        d.stop_all()
    for control, key in (("Image3", "sh1"), ("Text1", "sh6")):
        shown = [t[control] for t in tips]
        r.check(f"{control}'s tip shows", all(shown))
        r.check(f"{control}'s tip is drawn past its @: {MARKED_TEXTS[0][key]!r} and {MARKED_TEXTS[1][key]!r} look apart",
                all(shown) and shown[0] != shown[1])


# --- The desktop's double-click time -----------------------------------------------------------

def the_desktops_double_click_time(d, r):
    """The desktop's double-click time (XSETTINGS): two presses 1.5 s apart pair within 3 s, and
    the program follows the desktop's settings as their manager comes and goes"""
    d.begin()
    longer = {"Net/DoubleClickTime": 3000}
    with xs.XSettingsManager(longer):
        app = sc.start(d)
        rows = sc.rows_of_two_clicks(d, app, 1.5)
        r.check("within a time of 3 s: two presses 1.5 s apart are a double-click", rows == sc.PAIRED,
                f"rows {rows}")
    # The pointer in the upper row: the two clicks below move it down and back, a double-click
    # down only. Each pair comes well after the last press, whatever the time.
    rows = sc.rows_of_two_clicks(d, app, 1.5, quiet=3.5)
    r.check("the manager gone: Windows' 500 ms again, two clicks", rows == ["upper", "lower", "upper"], f"rows {rows}")
    with xs.XSettingsManager(longer):
        rows = sc.rows_of_two_clicks(d, app, 1.5, quiet=3.5)
        r.check("a new manager's 3 s: a double-click again", rows == ["upper", "lower", "lower"], f"rows {rows}")
    d.stop_all()


SCENARIOS = [
    pastes_of_every_type,
    rounded_by_alpha_under_a_compositor,
    texts_with_the_toolkits_marks,
    the_desktops_double_click_time,
    the_message_window,
    above_asked_again,
    typing_after_the_focused_window_closed,
    a_press_without_motion_is_a_click,
    a_click_the_window_manager_holds_back,
    caption_for_window_lists,
    the_desktops_scale,
    clock_mode_in_malay,
    clock_in_a_time_locale_apart_from_the_system,
    clock_across_a_change_of_time_zone,
    readouts_with_and_without_present,
    readouts_filmed_as_the_tick_draws,
    the_x_server_stopped_across_the_target,
    the_corners_as_drawn,
]
