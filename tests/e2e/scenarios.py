"""End-to-end scenarios of the timer, run against the real program on an X server.

Each scenario states what a user sees and does; the Driver starts the program and reports
what the system shows. The observables (window size, centring, topmost state, shape,
caption, pixels of the skin and the read-outs, the shutdown request) are the same for
every backend, so another Driver can run the same list.
Usage: scenarios.py BUILD_DIR WORK_DIR POWER_OFF_RECORD [SCREENSHOT_PNG]
"""

import os
import shutil
import signal
import subprocess
import sys
import time

from PIL import Image

import xsession as xs

# The window region that the program builds at 96 dpi, CreateRoundRectRgn(0, 0, 241, 107,
# 16, 24), as the system rasterises it: 240 x 106 pixels, these insets on the corner rows.
CORNER_INSETS = [6, 4, 3, 2, 2, 1, 1, 1]
REGION_W, REGION_H = 240, 106
CLIENT = (245, 112)

# Client pixels of the controls at 96 dpi.
IMAGE1_MINIMISE = (230, 46)
IMAGE2_CLOSE = (231, 62)
IMAGE3_SHUT_DOWN = (12, 48)
LABEL2_MODE = (28, 45)
TEXT1 = (170, 43)
BARE_PANEL = (120, 84)
PV = (36, 50, 176, 22)
PV1 = (36, 37, 91, 12)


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


class App:
    def __init__(self, process, window):
        self.process = process
        self.window = window

    def origin(self):
        g = xs.geometry(self.window)
        return g["x"], g["y"]

    def client_to_screen(self, point):
        x, y = self.origin()
        return x + point[0], y + point[1]

    def click(self, point, **kw):
        xs.click(*self.client_to_screen(point), **kw)

    def shot(self, path):
        x, y = self.origin()
        return xs.region_of(xs.screenshot(path), x, y, *CLIENT)

    def alive(self):
        return self.process.poll() is None

    def stop(self):
        if self.alive():
            self.process.send_signal(signal.SIGTERM)
            self.process.wait(5)


class LinuxDriver:
    def __init__(self, build, work, record):
        self.build, self.work, self.record = build, work, record

    def directory(self, font=True, settings=True, settings_text=None):
        """A program directory of its own: the program, and the files beside it as asked."""
        d = os.path.join(self.work, f"app{len(os.listdir(self.work))}")
        os.makedirs(d)
        shutil.copy2(os.path.join(self.build, "tavrelon"), d)
        if font:
            shutil.copy2(os.path.join(self.build, "digital.ttf"), d)
        if settings_text is not None:
            with open(os.path.join(d, "tavrelon.stt"), "wb") as f:
                f.write(settings_text)
        elif settings:
            shutil.copy2(os.path.join(self.build, "tavrelon.stt"), d)
        return d

    def start(self, locale="en_US.UTF-8", directory=None):
        assert os.environ.get("DBUS_SYSTEM_BUS_ADDRESS", "").startswith("unix:") and \
            "/run/dbus/system_bus_socket" not in os.environ["DBUS_SYSTEM_BUS_ADDRESS"], "private bus only"
        directory = directory or os.path.join(self.build)
        env = dict(os.environ, LC_ALL=locale, LANG=locale, TZ="UTC")
        process = subprocess.Popen([os.path.join(directory, "tavrelon")], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        mine = lambda: [w for w in xs.windows_of_class("tavrelon", visible_only=True)
                        if xs.property_cardinals(w, "_NET_WM_PID") == [process.pid]]
        windows = xs.wait_for(mine, timeout=10)
        if not windows:
            process.kill()
            raise AssertionError(f"no window: {process.stderr.read().decode() if process.poll() is not None else ''}")
        time.sleep(0.4)  # the first ticks
        return App(process, windows[0])

    def windows_of(self, app):
        return [w for w in xs.windows_of_class("tavrelon") if xs.property_cardinals(w, "_NET_WM_PID") == [app.process.pid]]

    def power_offs(self):
        if not os.path.exists(self.record):
            return []
        with open(self.record) as f:
            return f.read().splitlines()

    def refuse_power_off(self, refuse):
        flag = self.record + ".refuse"
        if refuse:
            open(flag, "w").close()
        elif os.path.exists(flag):
            os.remove(flag)

    def clear_power_offs(self):
        if os.path.exists(self.record):
            os.remove(self.record)


# --- Checks -------------------------------------------------------------------------------

class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


def skin_distance(shot, skin_png):
    """Mean difference over the skin's rows above the display well, inside the rounding."""
    skin = Image.open(skin_png).convert("RGB")
    total, count = 0, 0
    for y in range(14, 34):
        for x in range(10, 230, 3):
            a, b = shot.getpixel((x, y)), skin.getpixel((x, y))
            total += sum(abs(p - q) for p, q in zip(a, b))
            count += 3
    return total / count


def nearest_skin(shot, pictures):
    distances = {name: skin_distance(shot, os.path.join(pictures, name + ".png"))
                 for name in ("skin_green", "skin_big5", "skin_brick")}
    best = min(distances, key=distances.get)
    return best, distances[best]


def area(image, box):
    return image.crop((box[0], box[1], box[0] + box[2], box[1] + box[3])).tobytes()


# --- Scenarios ----------------------------------------------------------------------------

def shown_once_topmost_centred_and_shaped(d, ctx):
    app = d.start("en_US.UTF-8")
    try:
        g = xs.geometry(app.window)
        sw, sh = xs.screen_size()
        expect((g["width"], g["height"]) == CLIENT, f"client area {g['width']}x{g['height']}")
        expect((g["x"], g["y"]) == ((sw - CLIENT[0]) // 2, (sh - CLIENT[1]) // 2), f"not centred: {g}")
        expect(len(d.windows_of(app)) == 1, "the loader window must never exist on screen")
        expect("_NET_WM_STATE_ABOVE" in (xs.property_text(app.window, "_NET_WM_STATE") or ""), "not topmost")
        expect(xs.property_text(app.window, "WM_CLASS") == '"tavrelon", "Tavrelon"', "WM_CLASS")
        icon = xs.property_cardinals(app.window, "_NET_WM_ICON")
        expect(icon[:2] == [32, 32] and len(icon) == 2 + 32 * 32, "the power icon")
        region = expected_region()
        expect(xs.shape_pixels(app.window) == region, "bounding shape differs from the system's region")
        expect(xs.shape_pixels(app.window, xs.SHAPE_INPUT) == region, "input shape differs")
    finally:
        app.stop()


def caption_and_skin_follow_the_locale(d, ctx):
    for locale, section, encoding, skin in (("en_US.UTF-8", "En", "cp1252", "skin_green"),
                                            ("zh_CN.UTF-8", "Gb", "gbk", "skin_green"),
                                            ("zh_TW.UTF-8", "Big5", "big5", "skin_big5")):
        app = d.start(locale)
        try:
            want = ini_value(os.path.join(d.build, "tavrelon.stt"), section, "sh5", encoding)
            got = xs.property_string(app.window, "_NET_WM_NAME")
            expect(got == want, f"{locale}: caption {got!r}, want {want!r}")
            shot = app.shot(os.path.join(d.work, "locale.png"))
            name, distance = nearest_skin(shot, ctx["pictures"])
            expect(name == skin and distance < 4, f"{locale}: skin {name} ({distance:.1f})")
            if locale.startswith("en_US") and ctx.get("screenshot"):
                save_screenshot(app, shot, ctx["screenshot"])
        finally:
            app.stop()


def read_outs_change(d, ctx):
    app = d.start()
    try:
        a = app.shot(os.path.join(d.work, "a.png"))
        time.sleep(0.45)
        b = app.shot(os.path.join(d.work, "b.png"))
        time.sleep(1.1)
        c = app.shot(os.path.join(d.work, "c.png"))
        expect(area(a, PV) != area(b, PV), "the elapsed read-out stands still")
        expect(area(a, PV1) != area(c, PV1), "the clock stands still")
        expect(len(set(area(a, PV))) > 2, "nothing drawn in the elapsed read-out")
    finally:
        app.stop()


def type_target(app, text):
    app.click(TEXT1)
    xs.key("ctrl+a")
    xs.key("BackSpace")
    xs.type_text(text)


def elapsed_mode_match_requests_the_shutdown(d, ctx):
    d.clear_power_offs()
    app = d.start()
    try:
        type_target(app, "00:00:05")
        expect(d.power_offs() == [], "asked before the target")
        expect(xs.wait_for(d.power_offs, timeout=8), "no shutdown request at 00:00:05")
        expect(d.power_offs() == ["PowerOff interactive=false"], f"requests: {d.power_offs()}")
        expect(app.alive(), "the program ends itself")
    finally:
        app.stop()


def clock_mode_match_requests_the_shutdown(d, ctx):
    d.clear_power_offs()
    app = d.start("C")  # %X in the C locale: 13:05:09
    try:
        app.click(LABEL2_MODE)
        target_time = time.time() + 5
        type_target(app, time.strftime("%H:%M:%S", time.gmtime(target_time)))
        expect(xs.wait_for(d.power_offs, timeout=9), "no shutdown request at the clock time")
        expect(time.time() >= target_time - 1, "asked before the clock reached the target")
    finally:
        app.stop()


def image3_shuts_down_at_once_and_a_refusal_changes_nothing(d, ctx):
    d.clear_power_offs()
    app = d.start()
    try:
        app.click(IMAGE3_SHUT_DOWN)
        expect(xs.wait_for(d.power_offs, timeout=3) == ["PowerOff interactive=false"], "no request")
        d.refuse_power_off(True)
        app.click(IMAGE3_SHUT_DOWN)
        expect(xs.wait_for(lambda: len(d.power_offs()) == 2, timeout=3), "no second request")
        expect(d.power_offs()[1].endswith("refused"), "the stand-in did not refuse")
        a = app.shot(os.path.join(d.work, "a.png"))
        time.sleep(0.5)
        b = app.shot(os.path.join(d.work, "b.png"))
        expect(app.alive() and area(a, PV) == area(b, PV), "after a request the read-outs stay frozen")
    finally:
        d.refuse_power_off(False)
        app.stop()


def close_button_and_close_request_end_the_program(d, ctx):
    for close in (lambda app: app.click(IMAGE2_CLOSE), lambda app: xs.close_request(app.window)):
        app = d.start()
        try:
            close(app)
            expect(xs.wait_for(lambda: not app.alive(), timeout=5), "still running")
            expect(app.process.returncode == 0, f"exit code {app.process.returncode}")
        finally:
            app.stop()


def double_click_swaps_the_skin_and_back(d, ctx):
    app = d.start("en_US.UTF-8")
    try:
        seen = []
        for _ in range(2):
            app.click(BARE_PANEL, repeat=2)
            time.sleep(0.5)
            seen.append(nearest_skin(app.shot(os.path.join(d.work, "swap.png")), ctx["pictures"])[0])
        expect(seen == ["skin_brick", "skin_green"], f"skins after each double-click: {seen}")
    finally:
        app.stop()


def a_press_on_the_panel_moves_the_window(d, ctx):
    app = d.start()
    try:
        x0, y0 = app.origin()
        xs.press_and_drag(x0 + BARE_PANEL[0], y0 + BARE_PANEL[1], 80, 50)
        moved = xs.wait_for(lambda: app.origin() != (x0, y0), timeout=3)
        x1, y1 = app.origin()
        expect(moved and abs(x1 - x0 - 80) <= 2 and abs(y1 - y0 - 50) <= 2, f"from {(x0, y0)} to {(x1, y1)}")
    finally:
        app.stop()


def minimise_iconifies_and_keeps_running(d, ctx):
    app = d.start()
    try:
        app.click(IMAGE1_MINIMISE)
        hidden = xs.wait_for(lambda: "_NET_WM_STATE_HIDDEN" in (xs.property_text(app.window, "_NET_WM_STATE") or ""))
        expect(hidden and xs.geometry(app.window)["state"] != "IsViewable", "not minimised")
        time.sleep(0.5)
        expect(app.alive(), "ended when minimised")
    finally:
        app.stop()


def without_font_or_settings_the_window_still_comes_up(d, ctx):
    app = d.start(directory=d.directory(font=False))
    try:
        a = app.shot(os.path.join(d.work, "a.png"))
        time.sleep(0.45)
        b = app.shot(os.path.join(d.work, "b.png"))
        expect(area(a, PV) != area(b, PV), "without the font the read-out must still run")
        expect(len(d.windows_of(app)) == 1, "a message window appeared")
    finally:
        app.stop()
    app = d.start(directory=d.directory(settings=False))
    try:
        expect(xs.property_string(app.window, "_NET_WM_NAME") == "", "without settings the caption is empty")
        expect(len(d.windows_of(app)) == 1, "a message window appeared")
    finally:
        app.stop()


def save_screenshot(app, shot, path):
    """The panel as the user sees it: the skin's pixels inside the window's shape."""
    region = xs.shape_pixels(app.window)
    out = Image.new("RGBA", (REGION_W, REGION_H), (0, 0, 0, 0))
    for (x, y) in region:
        if x < REGION_W and y < REGION_H:
            out.putpixel((x, y), shot.getpixel((x, y)) + (255,))
    out.save(path)


SCENARIOS = [
    shown_once_topmost_centred_and_shaped,
    caption_and_skin_follow_the_locale,
    read_outs_change,
    elapsed_mode_match_requests_the_shutdown,
    clock_mode_match_requests_the_shutdown,
    image3_shuts_down_at_once_and_a_refusal_changes_nothing,
    close_button_and_close_request_end_the_program,
    double_click_swaps_the_skin_and_back,
    a_press_on_the_panel_moves_the_window,
    minimise_iconifies_and_keeps_running,
    without_font_or_settings_the_window_still_comes_up,
]


def main():
    build, work, record = sys.argv[1:4]
    ctx = {"pictures": os.path.join(os.path.dirname(__file__), "..", "..", "..", "ui", "pictures"),
           "screenshot": sys.argv[4] if len(sys.argv) > 4 else None}
    driver = LinuxDriver(build, work, record)
    only = os.environ.get("TAVRELON_E2E_ONLY")
    failed = 0
    for scenario in SCENARIOS:
        if only and only not in scenario.__name__:
            continue
        started = time.monotonic()
        try:
            scenario(driver, ctx)
            print(f"ok    {scenario.__name__} ({time.monotonic() - started:.1f} s)")
        except (Failure, AssertionError, RuntimeError) as e:
            failed += 1
            print(f"FAIL  {scenario.__name__}: {e}")
    print("all scenarios passed" if failed == 0 else f"{failed} scenario(s) failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
