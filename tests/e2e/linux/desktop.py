"""Scenarios of the Linux desktop alone, run after the shared ones (scenarios.py): the caption
in the properties that window lists read, the desktop's scale (Xft.dpi), and the clock in a
locale whose own time format is no time a user can type, and in a time locale apart from the
system's.
"""

import calendar
import os
import signal
import subprocess
import threading
import time

from PIL import Image

import harness
import layout
import readout_film as film
import scenarios as sc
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

HERE = os.path.dirname(os.path.abspath(__file__))
# Malaysia's time: its %X is "%I:%M:%S %p %Z" with empty designators, so that it reads
# "01:30:00  +08" at 01:30 and at 13:30. Without designators the clock is a 24-hour one.
MALAY = "ms_MY.UTF-8"
MALAY_ZONE = "<+08>-8"
AFTERNOON_TARGET = "13:30:00"


def preload(d, name):
    """A library to preload, built from name.cpp beside this file."""
    return d.preload(os.path.join(HERE, f"{name}.cpp"))


def fake_clock(d):
    """The preloaded clock (fake_clock.cpp, shared with the Windows driver)."""
    return d.preload(os.path.join(HERE, "..", "fake_clock.cpp"))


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


# --- Frames drawn ahead ----------------------------------------------------------------------

def no_present(d):
    """The preload that hides the X server's Present extension (no_present.cpp)."""
    return preload(d, "no_present")


def voluntary_switches(pid):
    """How often a process's main thread has gone to sleep by itself."""
    with open(f"/proc/{pid}/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith("voluntary_ctxt_switches"))


def wake_ups(pid, seconds):
    """How often a process's main thread went to sleep by itself, per second, over `seconds`."""
    first = voluntary_switches(pid)
    time.sleep(seconds)
    return (voluntary_switches(pid) - first) / seconds


# Where the server has the Present extension the program draws about a second of read-out
# frames at once and sleeps; where it has not, it draws every tick. Either way the read-outs
# change ten times a second on the screen and an elapsed target fires on time. Wake-ups:
# the shutdown check's 800 ms timer alone wakes the program 1.25 times a second.
FRAME_CASES = [
    ("without Present", True, lambda wakes: wakes >= 8.0, "at least 8"),
    ("with Present", False, lambda wakes: wakes <= 4.0, "at most 4"),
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
        x, y = app.origin()
        left, top, right, bottom = sc.PV
        moments = xs.changes_of_area(x + left, y + top, right - left, bottom - top, WATCH_S)
        gaps = [b - a for a, b in zip(moments, moments[1:])]
        steady = sorted(gaps)[len(gaps) // 2] if gaps else None
        r.check(f"{label}: the elapsed read-out changes ten times a second on the screen",
                0.8 * 10 * WATCH_S <= len(moments) <= 1.1 * 10 * WATCH_S and steady is not None
                and 0.08 <= steady <= 0.12, f"{len(moments)} changes in {WATCH_S} s, median gap {steady}")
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


def pv_on_screen(app):
    x, y = app.origin()
    left, top, right, bottom = sc.PV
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
    camera = film.Film(d.work, pv_on_screen(app))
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
        wrong = film.faults(frames, starts, pauses, request, FILM_TARGET)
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


SCENARIOS = [
    a_click_the_window_manager_holds_back,
    caption_for_window_lists,
    the_desktops_scale,
    clock_mode_in_malay,
    clock_in_a_time_locale_apart_from_the_system,
    readouts_with_and_without_present,
    readouts_filmed_as_the_tick_draws,
    the_x_server_stopped_across_the_target,
]
