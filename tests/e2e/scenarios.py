"""End-to-end scenarios of the timer, one list for every program that runs it.

Each scenario states what a user sees and does; a driver starts the program and reports
what the system shows. The window's size, place, topmost state, shape, caption, pixels of
the skin and the read-outs are the same for every backend; where the observable differs (what
"a shutdown" looks like, how a minimised window shows, what a close leaves behind), the
driver says. What a driver provides is declared once, in driver_base.Driver, which every
driver subclasses: one that leaves out a part of it cannot be started.
"""

import contextlib
import os
import signal
import time

from PIL import Image

import harness
import layout
import xsession as xs
from harness import now, seconds_until, sleep_until

# The window region that the program builds at 96 dpi, CreateRoundRectRgn(0, 0, 241, 107,
# 16, 24), as the system rasterises it: 240 x 106 pixels, these insets on the corner rows.
CORNER_INSETS = [6, 4, 3, 2, 2, 1, 1, 1]
REGION_W, REGION_H = 240, 106
CLIENT = layout.CLIENT

# Client pixels of the controls at 96 dpi, from the program's own layout: the middle of each.
IMAGE1_MINIMISE = layout.centre("Image1")
IMAGE2_CLOSE = layout.centre("Image2")
IMAGE3_SHUT_DOWN = layout.centre("Image3")
IMAGE4_RESTART = layout.centre("Image4")
LABEL2_MODE = layout.centre("Label2")
TEXT1 = layout.centre("Text1")
LABEL1_HOME_PAGE = layout.centre("Label1")
# Boxes as left, top, right, bottom (exclusive).
PV = layout.box("Pv")
PV1 = layout.box("Pv1")
TEXT1_BOX = layout.box("Text1")
POINTER_COLUMN = layout.box("Label2")  # Label2 lies over the column the mode pointer moves in
NEAR_BLACK = (8, 8, 8)
# Places on the skin's plain panel (ui/pictures/README.md), checked to be clear of every
# control: a point between the well and the home-page strip, the title band and the band
# below the well.
BARE_PANEL = (120, 82)
layout.bare((*BARE_PANEL, BARE_PANEL[0] + 1, BARE_PANEL[1] + 1))
BARE_BOXES = list(layout.bare((16, 0, 224, 34), (40, 74, 200, 92)))
SKINS = ("skin_green", "skin_big5", "skin_brick")
# Captions by locale: the settings file's section and the code page it is written in.
LOCALES = {"en_US.UTF-8": ("En", "cp1252"), "zh_CN.UTF-8": ("Gb", "gbk"), "zh_TW.UTF-8": ("Big5", "big5"),
           "ja_JP.UTF-8": ("En", "cp1252")}


def expected_region():
    pixels = set()
    for y in range(REGION_H):
        edge = min(y, REGION_H - 1 - y)
        inset = CORNER_INSETS[edge] if edge < len(CORNER_INSETS) else 0
        pixels.update((x, y) for x in range(inset, REGION_W - inset))
    return pixels


def ini_value(path, section, key, encoding):
    """A value of the settings file, read as the program's sections are meant to be read."""
    current = None
    with open(path, "rb") as f:
        for raw in f.read().splitlines():
            line = raw.strip()
            if line.startswith(b"[") and line.endswith(b"]"):
                current = line[1:-1].strip().decode("ascii", "replace").lower()
            elif current == section.lower() and b"=" in line:
                name, value = line.split(b"=", 1)
                if name.strip().decode("ascii", "replace").lower() == key.lower():
                    return value.strip().decode(encoding)
    return ""


def caption_of(d, locale):
    section, encoding = LOCALES[locale]
    return ini_value(os.path.join(d.build, "tavrelon.stt"), section, "sh5", encoding)


# --- The program on screen ------------------------------------------------------------------

class App:
    def __init__(self, process, window, locale):
        self.process, self.window, self.locale = process, window, locale

    def origin(self):
        g = xs.geometry(self.window)
        return g["x"], g["y"]

    def click(self, point, **kw):
        x, y = self.origin()
        xs.click(x + point[0], y + point[1], **kw)

    def panel(self, shot):
        """This window's client area in a screenshot of the whole screen."""
        return xs.region_of(shot, *self.origin(), *CLIENT)

    def shot(self, d, name):
        return self.panel(xs.screenshot(os.path.join(d.work, name + ".png")))

    def double_click(self, point, last_hold=0.05):
        """Two presses as quickly as a hand makes them; the second held for last_hold s."""
        self.click(point, repeat=2, last_hold=last_hold)

    def stop(self):
        """Stops the process, as a stall or a swap-out does (SIGSTOP), until resume()."""
        os.kill(self.process.pid, signal.SIGSTOP)

    def resume(self):
        os.kill(self.process.pid, signal.SIGCONT)

    def alive(self):
        return harness.alive(self.process)

    def caption(self):
        return xs.property_string(self.window, "_NET_WM_NAME")


def start(d, locale="en_US.UTF-8", directory=None, env=None, settle=0.6, **how):
    """The program, with its window shown and its first ticks drawn; `how`: what else the
    driver's launch takes."""
    process = d.launch(directory or d.staged(), locale, env, **how)
    window = harness.wait_for(lambda: d.window_of(process) if harness.alive(process) else "ended", timeout=15)
    if not window or window == "ended":
        d.stop_all()
        raise AssertionError("the program's window did not come up")
    time.sleep(settle)
    return App(process, window, locale)


def pixels(image, box):
    return list(image.crop(box).getdata())


def share(image, box, colour):
    values = pixels(image, box)
    return sum(1 for c in values if c == colour) / len(values)


def white_in_pv(image):
    return sum(1 for r, g, b in pixels(image, PV) if min(r, g, b) > 200)


def orange_in_pv1(image):
    return sum(1 for r, g, b in pixels(image, PV1) if r > 200 and 60 < g < 190 and b < 90)


def differs(a, b, box):
    return a.crop(box).tobytes() != b.crop(box).tobytes()


def corners(image):
    return max(sum(image.getpixel((x, y))) // 3 for x in (0, REGION_W) for y in (0, REGION_H))


def nearest_skin(d, image):
    """The skin picture that the bare skin matches best, and the mean difference per channel."""
    distances = {}
    for name in SKINS:
        picture = Image.open(os.path.join(d.pictures, name + ".png")).convert("RGB")
        total = count = 0
        for box in BARE_BOXES:
            for p, q in zip(pixels(image, box), pixels(picture, box)):
                total += abs(p[0] - q[0]) + abs(p[1] - q[1]) + abs(p[2] - q[2])
                count += 3
        distances[name] = total / count
    best = min(distances, key=distances.get)
    return best, distances[best]


def check_skin(r, d, image, want, label):
    name, distance = nearest_skin(d, image)
    r.check(f"{label}: the {want.split('_')[1]} skin", name == want and distance < 4, f"{name} ({distance:.1f})")


def changes(d, apps, first, boxes, timeout=4.0):
    """For each program, whether every box of its panel comes to differ from `first` (one
    screenshot of the whole screen) in later screenshots: a program that a busy machine
    holds back a while still shows its change, one that stands still does not."""
    left = {i: set(boxes) for i in range(len(apps))}
    deadline = now() + timeout
    while any(left.values()) and now() < deadline:
        time.sleep(0.2)
        shot = xs.screenshot(os.path.join(d.work, "changes.png"))
        for i, app in enumerate(apps):
            left[i] = {box for box in left[i] if not differs(app.panel(first), app.panel(shot), box)}
    return [not left[i] for i in range(len(apps))]


def check_ticking(r, d, app, label=""):
    """Both read-outs change: the elapsed one within a few tenths, the clock within a second."""
    whole = xs.screenshot(os.path.join(d.work, "tick-a.png"))
    pv, pv1 = (changes(d, [app], whole, [box])[0] for box in (PV, PV1))
    r.check(f"{label}the elapsed read-out changes", pv)
    r.check(f"{label}the clock read-out changes", pv1)


def clock_target(d, locale, lead, step=0):
    """The clock text of the wall-clock second that begins `lead` seconds from now, as the
    program writes it, and when that second begins on the monotonic clock: however long the
    driver takes to format it, the second is fixed before it is asked. `step`: the seconds
    that the program's clock has been set forward."""
    wall, mono = time.time(), now()
    second = int(wall) + lead
    return d.clock_at(locale, second + step), mono + (second - wall)


def type_target(app, text):
    """Clicks into Text1 and replaces its text."""
    app.click(TEXT1)
    xs.key("End", "shift+Home")
    xs.type_text(text)


def replacing_the_target(d, r):
    """The two ways the documents give to replace the target's text: a double-click on Text1, or a click, End and Shift+Home"""
    app = start(d)
    ways = [("a double-click on Text1", lambda: app.double_click(TEXT1), "01:02:03"),
            ("a click, End and Shift+Home", lambda: (app.click(TEXT1), xs.key("End", "shift+Home")), "04:05:06")]
    for way, select, text in ways:
        for attempt in range(3):  # a character that a busy machine lost: as type_until_held
            select()
            xs.type_text(text)
            held = d.text1(app)
            if held is None or held == text:
                break
            r.note(f"typed again after {way}: Text1 held {held!r}")
        r.check(f"{way} selects the whole target, and typing replaces it", held in (text, None), f"{held!r}")
    d.stop_all()


def type_until_held(r, d, app, text, tries=3):
    """Types a target until Text1 holds it; what Text1 holds, or None where the driver cannot
    tell. xdotool types a character that the keyboard map lacks by mapping a key to it for the
    moment of the press, and a program that a busy machine holds back may read the press only
    after the key is unmapped again, and lose the character."""
    for attempt in range(tries):
        if attempt:
            r.note(f"typed again: Text1 held {held!r}")
        type_target(app, text)
        held = d.text1(app)
        if held is None or held == text:
            break
    return held


def copy_text1(app):
    """Text1's whole text, as copying it to the clipboard hands it over. The clipboard holds
    a text of its own first, so that what an earlier owner held is never taken for the copy."""
    with xs.Placeholder() as placeholder:
        app.click(TEXT1)
        xs.key("End", "shift+Home", "ctrl+c")
        return harness.wait_for(lambda: placeholder.replaced(), timeout=15, step=0.2)


def tooltip_shows(app, point):
    """Hovering over a control long enough for its tool tip: whether a tip window appeared."""
    x, y = app.origin()
    xs.move_pointer(x + BARE_PANEL[0], y + BARE_PANEL[1])
    time.sleep(0.4)
    before = xs.viewable_top_windows()
    xs.move_pointer(x + point[0], y + point[1])
    time.sleep(0.2)
    xs.move_pointer(x + point[0] + 1, y + point[1] + 1)
    return harness.wait_for(lambda: xs.viewable_top_windows() > before, timeout=3, step=0.2)


def check_home_page(r, d, app, want, label):
    """A click on the home-page strip asks the desktop's opener for `want` (None: for nothing)."""
    before = len(d.opened())
    app.click(LABEL1_HOME_PAGE)
    if want is None:
        time.sleep(1.5)
    else:
        harness.wait_for(lambda: len(d.opened()) > before, timeout=15, step=0.2)
    got = d.opened()[before:]
    r.check(f"{label}: the home-page strip opens {want or 'nothing'}", got == ([want] if want else []), f"{got}")


def frozen(d, app):
    """The elapsed read-out comes to a stop within a few seconds (the program may be slow to
    take the click on a busy machine), then stands still for a second."""
    a = app.shot(d, "frozen-a")
    deadline = now() + 3
    while now() < deadline:
        time.sleep(0.3)
        b = app.shot(d, "frozen-b")
        if not differs(a, b, PV):
            time.sleep(1.0)
            return not differs(a, app.shot(d, "frozen-c"), PV)
        a = b
    return False


def pointer_moves(d, app):
    """A click on Label2 moves the mode pointer, and the window shows it at once."""
    before = app.shot(d, "pointer-a")
    app.click(LABEL2_MODE)
    # Within 2 s: a window that waited on the request would stand still for its 5 s.
    return harness.wait_for(lambda: differs(before, app.shot(d, "pointer-b"), POINTER_COLUMN), timeout=2, step=0.1)


# The pointer's rows before two clicks and after each: two clicks move it there and back, a
# click and a double-click (which no handler takes) only there.
TWO_CLICKS = ["lower", "upper", "lower"]
PAIRED = ["lower", "upper", "upper"]


def pointer_row(d, app):
    """The row in which the mode pointer stands ("upper" or "lower"), or None."""
    shot = app.shot(d, "row")
    upper, lower = pointer_pixels(shot, POINTER_UPPER), pointer_pixels(shot, POINTER_LOWER)
    return "upper" if upper and not lower else "lower" if lower and not upper else None


def rows_of_two_clicks(d, app, gap, quiet=1.0):
    """Clicks the pointer's column twice at one spot, the presses `gap` seconds apart and the
    first `quiet` seconds after any before it: the pointer's row before the clicks and after
    each. (The column's tool tip comes below it and covers neither row.)"""
    x, y = app.origin()
    xs.move_pointer(x + BARE_PANEL[0], y + BARE_PANEL[1])
    time.sleep(quiet)
    rows = [pointer_row(d, app)]
    t0 = now()
    for i in range(2):
        sleep_until(t0, gap * i)
        app.click(LABEL2_MODE)
        # The pointer moves at once or not at all: the first click's answer is looked for
        # before the second comes, the second's for a while.
        limit = max(0.1, t0 + gap - 0.3 - now()) if i == 0 else 1.5
        harness.wait_for(lambda: pointer_row(d, app) not in (rows[-1], None), timeout=limit, step=0.05)
        rows.append(pointer_row(d, app))
    return rows


def wait_end(app, t0, limit):
    return seconds_until(lambda: not app.alive(), t0, limit)


def check_shutdown_between(r, d, app, t0, earliest, latest, what):
    """No shutdown before `earliest` seconds after t0, one by `latest`."""
    sleep_until(t0, earliest - 0.4)
    r.check(f"{what}: no shutdown before the target", not d.shutdown_seen(app))
    end = seconds_until(lambda: d.shutdown_seen(app), t0, latest - (now() - t0) + 1.0)
    r.note(f"the shutdown came {end if end is None else round(end, 2)} s after the start of timing")
    r.check(f"{what}: the shutdown comes after the target", end is not None and end >= earliest, f"{end}")
    r.check(f"{what}: at the first check after it", end is not None and end <= latest, f"{end}")
    d.after_shutdown(r, app, t0)


def as_the_desktop_decides(d, r, what):
    """The checks of the block as they are, or, where the desktop decides `what` otherwise,
    reported with the reason and not counted (that it still does is the check, where it
    always does)."""
    reason, always = d.decides(what)
    if not reason:
        return contextlib.nullcontext()
    return r.desktop_decides(reason) if always else r.desktop_decides_at_times(reason)


# --- Scenarios ----------------------------------------------------------------------------

def the_window_in_english(d, r):
    """The window in English: shown once, its place, shape, read-outs, controls, skins, close"""
    d.begin()
    with xs.MapEvents() as maps:
        app = start(d)
    # The hidden loader window must never be mapped.
    r.check("one window mapped, once", maps.count == 1, f"{maps.count} maps")
    d.first_showing(r, app)
    g = xs.geometry(app.window)
    sw, sh = xs.screen_size()
    r.check("245 x 112", (g["width"], g["height"]) == CLIENT, f"{g['width']}x{g['height']}")
    r.check("centred", (g["x"], g["y"]) == ((sw - CLIENT[0]) // 2, (sh - CLIENT[1]) // 2), f"{g['x']},{g['y']}")
    with as_the_desktop_decides(d, r, "above"):
        r.check("topmost", "_NET_WM_STATE_ABOVE" in (xs.property_text(app.window, "_NET_WM_STATE") or ""))
    r.check("the power icon", xs.icon_sizes(app.window) == d.icon_sizes, f"{xs.icon_sizes(app.window)}")
    # The system's rounded region leaves out its last column and row, as CreateRoundRectRgn does.
    r.check("shaped to the system's rounded region", xs.shape_pixels(app.window) == expected_region())
    shot = app.shot(d, "english")
    r.check("the rounded corners are cut away", corners(shot) <= 40, f"{corners(shot)}")
    r.check("the caption is the En section's", app.caption() == caption_of(d, "en_US.UTF-8"), f"{app.caption()!r}")
    check_skin(r, d, shot, "skin_green", "English")
    r.check("the elapsed read-out is drawn", white_in_pv(shot) >= 200, f"{white_in_pv(shot)} white pixels")
    r.check("the clock read-out is drawn", orange_in_pv1(shot) >= 30, f"{orange_in_pv1(shot)} orange pixels")
    r.check("near-black under Pv", share(shot, PV, NEAR_BLACK) >= 0.5, f"{share(shot, PV, NEAR_BLACK):.2f}")
    r.check("near-black under Text1", share(shot, TEXT1_BOX, NEAR_BLACK) >= 0.5)
    check_ticking(r, d, app)
    d.save_screenshot(app, shot)
    r.check("Image3 shows its tool tip", tooltip_shows(app, IMAGE3_SHUT_DOWN))
    d.after_tab(r, app)
    seen = []
    for want in ("skin_brick", "skin_green"):
        app.click(BARE_PANEL, repeat=2)
        harness.wait_for(lambda: nearest_skin(d, app.shot(d, "swap"))[0] == want, timeout=3, step=0.2)
        seen.append(nearest_skin(d, app.shot(d, "swap"))[0])
    r.check("a double-click brings the brick skin, a second one the green back", seen == ["skin_brick", "skin_green"],
            f"{seen}")
    if d.cannot_try("drag"):
        r.skip("a drag on the bare skin moves the window, one on Pv moves it back", d.cannot_try("drag"))
    else:
        x0, y0 = app.origin()
        xs.press_and_drag(x0 + BARE_PANEL[0], y0 + BARE_PANEL[1], 50, 30)
        moved = harness.wait_for(lambda: app.origin() == (x0 + 50, y0 + 30), timeout=2)
        r.check("a drag on the bare skin moves the window", moved, f"to {app.origin()}")
        x1, y1 = app.origin()
        xs.press_and_drag(x1 + 100, y1 + 60, -50, -30)
        back = harness.wait_for(lambda: app.origin() == (x0, y0), timeout=2)
        r.check("a drag on Pv moves it back", back, f"to {app.origin()}")
    check_home_page(r, d, app, None, "English")
    t0 = now()
    app.click(IMAGE2_CLOSE)
    end = wait_end(app, t0, 3)
    r.check(f"the close button ends the program ({end and round(end, 2)} s)", end is not None)
    d.after_close(r, app)
    d.stop_all()


def elapsed_mode(d, r):
    """Elapsed mode: a target a few seconds after a restart of timing"""
    d.begin()
    app = start(d)
    t0 = now()
    app.click(IMAGE4_RESTART)  # timing restarts: elapsed 00:00:04 comes 4 s from here
    clicked = now() - t0  # the restart comes with the release, which a busy machine delays
    type_target(app, "00:00:04")
    text = d.text1(app)
    if text is not None:
        r.check("the target is typed", text == "00:00:04", f"{text!r}")
    # The read-out rounds to whole seconds, so 00:00:04 shows from 3.5 s on; the first check
    # after that comes within 0.8 s. The tick counter is refreshed every few tens of
    # milliseconds, and the click and the display tick take their time: 0.15 s either side.
    check_shutdown_between(r, d, app, t0, 3.35, 4.75 + clicked, "elapsed")
    d.stop_all()


def clock_mode(d, r):
    """Clock mode: after a click on the pointer column, a clock text a few seconds ahead"""
    d.begin()
    app = start(d)
    app.click(LABEL2_MODE)
    target, begins = clock_target(d, app.locale, 5)
    type_target(app, target)
    text = d.text1(app)
    if text is not None:
        r.check(f"the target is typed ({target})", text == target, f"{text!r}")
    # The first check in the target's second comes within 0.8 s of its start.
    check_shutdown_between(r, d, app, begins, 0.0, 1.6, "clock")
    d.stop_all()


def image3_shuts_down_now(d, r):
    """Image3: shutting down now"""
    d.begin()
    app = start(d)
    t0 = now()
    app.click(IMAGE3_SHUT_DOWN)
    end = seconds_until(lambda: d.shutdown_seen(app), t0, 3)
    r.check(f"the shutdown is asked for at once ({end and round(end, 2)} s)", end is not None)
    d.after_shutdown(r, app, t0)
    if d.survives_shutdown:
        r.check("the read-outs stay frozen", frozen(d, app))
        requests = len(d.requests())
        app.click(IMAGE3_SHUT_DOWN)
        r.check("a second click asks again", harness.wait_for(lambda: len(d.requests()) == requests + 1, timeout=3))
    d.stop_all()


def simplified_chinese_minimise_and_close_request(d, r):
    """Simplified Chinese; minimising; a close request from outside"""
    d.begin()
    app = start(d, "zh_CN.UTF-8")
    r.check("the caption is the Gb section's", app.caption() == caption_of(d, "zh_CN.UTF-8"), f"{app.caption()!r}")
    check_skin(r, d, app.shot(d, "gb"), "skin_green", "Simplified Chinese")
    check_home_page(r, d, app, layout.HOME_PAGES["Simplified"], "Simplified Chinese")
    app.click(IMAGE1_MINIMISE)
    r.check("Image1 minimises the window", harness.wait_for(lambda: d.minimised(app), timeout=3))
    time.sleep(0.5)
    r.check("the program keeps running when minimised", app.alive())
    t0 = now()
    xs.close_request(app.window)
    end = wait_end(app, t0, 3)
    r.check(f"a close request ends the program ({end and round(end, 2)} s)", end is not None)
    d.after_close(r, app)
    d.stop_all()


def traditional_chinese(d, r):
    """Traditional Chinese"""
    app = start(d, "zh_TW.UTF-8")
    r.check("the caption is the Big5 section's", app.caption() == caption_of(d, "zh_TW.UTF-8"), f"{app.caption()!r}")
    check_skin(r, d, app.shot(d, "big5"), "skin_big5", "Traditional Chinese")
    check_home_page(r, d, app, layout.HOME_PAGES["Traditional"], "Traditional Chinese")
    d.stop_all()


def stopped_across_the_target(d, r):
    """A program stopped across its target second asks for the shutdown once it runs again"""
    for mode in ("elapsed", "clock"):
        d.begin()
        app = start(d)
        if mode == "elapsed":
            type_target(app, "00:00:06")
            t0 = now()
            app.click(IMAGE4_RESTART)  # 00:00:06 shows from 5.5 s after this on
            begins = ends = t0 + 5.5
        else:
            app.click(LABEL2_MODE)
            target, begins = clock_target(d, app.locale, 6)
            type_target(app, target)
            t0, ends = begins - 6, begins + 1
        # Stopped from well before the target's second to well after it: the read-out and
        # the checks step over it.
        sleep_until(t0, 3)
        app.stop()
        r.check(f"{mode}: no shutdown before the stop", not d.shutdown_seen(app))
        r.check(f"{mode}: stopped before the target's second", now() < begins - 0.5, f"{begins - now():.1f} s before")
        sleep_until(ends, 4)
        r.check(f"{mode}: no shutdown while stopped", not d.shutdown_seen(app))
        app.resume()
        t1 = now()
        end = seconds_until(lambda: d.shutdown_seen(app), t1, 4)
        r.check(f"{mode}: once it runs again, the shutdown is asked for "
                f"({end if end is None else round(end, 2)} s after)", end is not None)
        if end is not None:
            d.after_shutdown(r, app, t1)
        d.stop_all()


def clock_set_forward(d, r):
    """A clock set forward fires no target that the step passes over; in the new time the target fires as ever"""
    for what, ahead, step in (("set forward 2 h across a target 30 min ahead", 1800, 7200),
                              ("set forward 25 h, the target an hour past when typed", -3600, 25 * 3600)):
        d.begin()
        env, step_file = d.stepped_clock()
        app = start(d, env=env)
        app.click(LABEL2_MODE)
        target, _ = clock_target(d, app.locale, ahead)
        held = type_until_held(r, d, app, target)
        r.check(f"{what}: the target is typed ({target})", held in (None, target), f"{held!r}")
        with open(step_file + ".part", "w") as f:
            f.write(f"{step}\n")
        os.chmod(step_file + ".part", 0o644)
        os.rename(step_file + ".part", step_file)
        fired = harness.wait_for(lambda: d.shutdown_seen(app), timeout=3)
        r.check(f"{what}: no shutdown in the 3 s after the step", not fired)
        if not fired:
            # The step took: a target of the new time fires at its second.
            target, begins = clock_target(d, app.locale, 6, step)
            type_until_held(r, d, app, target)
            check_shutdown_between(r, d, app, begins, 0.0, 1.6, f"{what}: a target in the new time")
        d.stop_all()


def double_clicks_on_controls(d, r):
    """A double-click on a control acts once: the pointer's column, the home-page strip, Image4"""
    d.begin()
    app = start(d, "zh_CN.UTF-8")
    before = app.shot(d, "double-a")
    app.double_click(LABEL2_MODE)
    moved = harness.wait_for(lambda: differs(before, app.shot(d, "double-b"), POINTER_COLUMN), timeout=3, step=0.2)
    time.sleep(0.6)  # a second move would have come by now
    moved = moved and differs(before, app.shot(d, "double-b"), POINTER_COLUMN)
    r.check("a double-click on the pointer's column moves the pointer once", moved)
    app.click(LABEL2_MODE)
    back = harness.wait_for(lambda: not differs(before, app.shot(d, "double-c"), POINTER_COLUMN), timeout=3, step=0.2)
    r.check("a click then moves it back", back)
    # Past the system's double-click time of 500 ms: two clicks, though within a second.
    rows = rows_of_two_clicks(d, app, 0.7)
    r.check("two clicks 0.7 s apart on the pointer's column move it twice", rows == TWO_CLICKS, f"rows {rows}")
    opened = len(d.opened())
    app.double_click(LABEL1_HOME_PAGE)
    harness.wait_for(lambda: len(d.opened()) > opened, timeout=15, step=0.2)
    time.sleep(2)  # the opener of a second click would have written by now
    want = layout.HOME_PAGES["Simplified"]
    r.check("a double-click on the home-page strip opens the page once", d.opened()[opened:] == [want],
            f"{d.opened()[opened:]}")
    check_skin(r, d, app.shot(d, "double-d"), "skin_green", "no skin swap on a control")
    # The second press held for 4 s: were its release a click, timing would restart there,
    # and the target would come 4 s late. Restarted before the target is typed, so that the
    # run since the start cannot reach it first.
    app.click(IMAGE4_RESTART)
    type_target(app, "00:00:05")
    t0 = now()
    app.double_click(IMAGE4_RESTART, last_hold=4)
    check_shutdown_between(r, d, app, t0, 4.35, 6.5, "a double-click on Image4 restarts timing once")
    d.stop_all()


# Faults of the user-locale scenario that are known and not mended yet, by backend.
USER_LOCALE_KNOWN = {}


def clock_in_a_user_locale_apart_from_the_system(d, r):
    """Clock mode with the user's locale apart from the system's (en-US): the clock's own text"""
    known = USER_LOCALE_KNOWN.get(d.name)
    with r.known_fault(known) if known else contextlib.nullcontext():
        clock_in_user_locales(d, r)


def clock_in_user_locales(d, r):
    system = "en_US.UTF-8"
    for user in ("zh_TW.UTF-8", "zh_CN.UTF-8"):
        d.begin()
        # The reference: a program whose every locale is the user's draws the clock's text.
        reference = start(d, user)
        xs.move_window(reference.window, 8, 8)
        harness.wait_for(lambda: reference.origin() == (8, 8), timeout=2)
        app = start(d, system, env=d.user_locale_env(system, user))
        r.note(f"{user}: the clock reads {d.clock_at(user, int(time.time()))!r}")

        def same_readout():
            shot = xs.screenshot(os.path.join(d.work, "user-locale.png"))
            mask = orange_mask(app.panel(shot))
            return any(mask) and mask == orange_mask(reference.panel(shot))
        # The two draw the same second in one of a few screenshots.
        r.check(f"{user}: the read-out draws the clock's own characters",
                harness.wait_for(same_readout, timeout=5, step=0.2))
        app.click(LABEL2_MODE)
        target, begins = clock_target(d, user, 10)  # time for a few tries at typing it
        text = type_until_held(r, d, app, target)
        if text is not None:
            r.check(f"{user}: the target is typed ({target})", text == target, f"{text!r}")
        r.check(f"{user}: typed before its second", now() < begins, f"{now() - begins:.1f} s after")
        check_shutdown_between(r, d, app, begins, 0.0, 1.6, f"{user}: the clock's text as typed")
        d.stop_all()


def orange_mask(image):
    """Which pixels of Pv1 the clock's text covers."""
    return [r > 200 and 60 < g < 190 and b < 90 for r, g, b in pixels(image, PV1)]


def save_screenshot(app, shot, path):
    """The panel as the user sees it: the skin's pixels inside the window's shape."""
    out = Image.new("RGBA", (REGION_W, REGION_H), (0, 0, 0, 0))
    for (x, y) in xs.shape_pixels(app.window):
        if x < REGION_W and y < REGION_H:
            out.putpixel((x, y), shot.getpixel((x, y)) + (255,))
    out.save(path)


# --- The mode pointer and the tool tips -------------------------------------------------------

# The pointer's two rows: the layout's (the lower, Top 840) and the one a toggle moves it to
# (Top 540), 20 pixels higher at 15 twips per pixel.
POINTER_LOWER = layout.box("Im5")
POINTER_UPPER = (POINTER_LOWER[0], POINTER_LOWER[1] - 20, POINTER_LOWER[2], POINTER_LOWER[3] - 20)
POINTER_GREEN = (72, 255, 115)


def pointer_pixels(image, box):
    return sum(1 for c in pixels(image, box) if all(abs(a - b) <= 40 for a, b in zip(c, POINTER_GREEN)))


def the_mode_pointer_stands_in_one_row(d, r):
    """The mode pointer: after each toggle it stands in one row, and the other shows the skin"""
    app = start(d)
    x, y = app.origin()
    for toggle in range(1, 6):
        want = "upper" if toggle % 2 else "lower"
        app.click(LABEL2_MODE)
        xs.move_pointer(x + BARE_PANEL[0], y + BARE_PANEL[1])  # no tool tip over the column
        there = POINTER_UPPER if want == "upper" else POINTER_LOWER
        harness.wait_for(lambda: pointer_pixels(app.shot(d, "pointer"), there) > 0, timeout=2, step=0.2)
        time.sleep(0.3)
        shot = app.shot(d, "pointer")
        rows = pointer_pixels(shot, POINTER_UPPER), pointer_pixels(shot, POINTER_LOWER)
        one = rows[0] > 0 and rows[1] == 0 if want == "upper" else rows[0] == 0 and rows[1] > 0
        r.check(f"toggle {toggle}: the pointer in the {want} row only", one, f"pointer pixels (upper, lower): {rows}")
    d.stop_all()


def tip_over(app, hover, target):
    """Rests the pointer on a control until its tool tip shows: the tip's box in client pixels,
    if it covers the target point, else None; and what showed."""
    x, y = app.origin()
    xs.move_pointer(x + BARE_PANEL[0], y + BARE_PANEL[1])
    time.sleep(0.4)
    xs.move_pointer(x + hover[0], y + hover[1])
    time.sleep(0.2)
    xs.move_pointer(x + hover[0] + 1, y + hover[1] + 1)
    tips = harness.wait_for(xs.tip_windows, timeout=3, step=0.2) or []
    boxes = [(tx - x, ty - y, tx - x + w, ty - y + h) for tx, ty, w, h in tips]
    covering = [b for b in boxes if b[0] <= target[0] < b[2] and b[1] <= target[1] < b[3]]
    return (covering[0] if covering else None), boxes


def corner_of(name):
    """A point just inside a control's top-left corner: its tip then reaches furthest left."""
    left, top, _, _ = layout.box(name)
    return left + 1, top + 1


def click_through_tip(r, app, button, hover):
    """Shows the hovered control's tip over the button, then clicks the button as soon as the
    pointer is on it: the press comes where the tip lies."""
    target = layout.centre(button)
    tip, shown = tip_over(app, hover, target)
    if not r.check(f"a tool tip lies over {button}", tip is not None, f"tips at {shown}"):
        return False
    x, y = app.origin()
    xs.jump_and_click(x + target[0], y + target[1])
    return True


def tool_tips_let_clicks_through(d, r):
    """Tool tips take no clicks: a tip over each of the four buttons, and the button acts"""
    # Tips come below the pointer as the window first stands (Text1's over Image2, Image3's
    # over Image4), above it when the window's foot lies below the screen's edge (Image4's
    # over Image3, Image2's over Image1). A program for each, as a shutdown may end it.
    cases = [("Image2", corner_of("Text1"), False), ("Image4", corner_of("Image3"), False),
             ("Image3", corner_of("Image4"), True), ("Image1", corner_of("Image2"), True)]
    for button, hover, low in cases:
        if low and d.cannot_try("past the screen's foot"):
            r.skip(f"a tool tip over {button}, above the pointer", d.cannot_try("past the screen's foot"))
            continue
        d.begin()
        app = start(d)
        started = now()
        if low:
            x, _ = app.origin()
            _, height = xs.screen_size()
            xs.move_window(app.window, x, height - CLIENT[1] + 32)
            harness.wait_for(lambda: app.origin() == (x, height - CLIENT[1] + 32), timeout=3)
        if button == "Image4":
            sleep_until(started, 4.5)  # the elapsed time is past 00:00:03 before it is typed
            type_target(app, "00:00:03")
        if not click_through_tip(r, app, button, hover):
            d.stop_all()
            continue
        t0 = now()
        if button == "Image2":
            r.check("Image2 ends the program", wait_end(app, t0, 3) is not None)
        elif button == "Image4":
            end = seconds_until(lambda: d.shutdown_seen(app), t0, 6)
            r.check("Image4 restarts the timing: the elapsed target comes again", end is not None and end >= 2.0,
                    f"{end and round(end, 2)} s after the click")
        elif button == "Image3":
            r.check("Image3 asks for the shutdown", harness.wait_for(lambda: d.shutdown_seen(app), timeout=3))
        else:
            r.check("Image1 minimises the window", harness.wait_for(lambda: d.minimised(app), timeout=3))
        d.stop_all()


SCENARIOS = [
    the_window_in_english,
    elapsed_mode,
    clock_mode,
    image3_shuts_down_now,
    simplified_chinese_minimise_and_close_request,
    traditional_chinese,
    the_mode_pointer_stands_in_one_row,
    tool_tips_let_clicks_through,
    stopped_across_the_target,
    clock_set_forward,
    double_clicks_on_controls,
    clock_in_a_user_locale_apart_from_the_system,
    replacing_the_target,
]


def main(driver, report=None):
    """Runs every scenario, then the fault table; TAVRELON_E2E_ONLY=part-of-a-name[,...] picks some."""
    import faults

    report = report or harness.Report()
    only = [part for part in os.environ.get("TAVRELON_E2E_ONLY", "").split(",") if part]
    for scenario in SCENARIOS + [faults.fault_runs]:
        if not only or any(part in scenario.__name__ for part in only):
            report.run(scenario, driver, report)
    return report.summary()
