"""Driving and observing X windows from outside, for the end-to-end tests.

Only X11 tools and Xlib itself: Xvfb for a private server, xdotool for input, xprop and
xwininfo for properties, xev for map events, xclip for the clipboard, ImageMagick's import
for screenshots, and libX11/libXext through ctypes for properties and window shapes.
Nothing here knows the program; any X client can be examined with it.
"""

import contextlib
import ctypes
import ctypes.util
import os
import re
import select
import struct
import subprocess
import time

from PIL import Image

import harness


def _run(*args, check=True):
    result = subprocess.run(args, capture_output=True, text=True)
    if check and result.returncode != 0:
        raise RuntimeError(f"{' '.join(args)} failed: {result.stderr.strip()}")
    return result.stdout


# --- A private server -------------------------------------------------------------------

def _abstract_sockets():
    """The names of the abstract Unix sockets of this network namespace, which a chroot with
    a /tmp of its own still shares with the host."""
    try:
        with open("/proc/net/unix") as table:
            return {line.split()[-1] for line in table if line.split()[-1].startswith("@")}
    except OSError:
        return set()


def display_in_use(n):
    """Whether a live X server holds display n. A killed server leaves its lock behind, with
    the number of a process that is gone; the next server takes such a display over. A
    server with another /tmp is seen by its abstract socket, through which clients reach it
    all the same."""
    if f"@/tmp/.X11-unix/X{n}" in _abstract_sockets():
        return True
    try:
        with open(f"/tmp/.X{n}-lock") as lock:
            pid = int(lock.read().strip())
    except FileNotFoundError:
        return os.path.exists(f"/tmp/.X11-unix/X{n}")
    except ValueError:
        return True
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True


def start_server(work, size, dpi=None, first=41):
    """Xvfb on the first free display number from `first` on; sets DISPLAY. Never touches a
    server that it did not start: the display counts as ours once our own server says on
    its -displayfd that it listens (a client could reach another server of that number)."""
    for n in range(first, 100):
        if display_in_use(n):
            continue
        # -noreset: the server keeps its state while no client is connected, between one
        # program and the next.
        ready, told = os.pipe()
        args = ["Xvfb", f":{n}", "-displayfd", str(told), "-screen", "0", f"{size[0]}x{size[1]}x24", "-nolisten",
                "tcp", "-noreset"]
        if dpi:
            args += ["-dpi", str(dpi)]
        with open(os.path.join(work, "xvfb.log"), "w") as log:
            server = harness.spawn(args, stdout=log, stderr=subprocess.STDOUT, pass_fds=[told])
        os.close(told)
        # The number comes when the server listens; the pipe closes without it when the
        # server ends. 30 s: a busy machine.
        said = b""
        while select.select([ready], [], [], 30)[0]:
            piece = os.read(ready, 16)
            said += piece
            if not piece or said.endswith(b"\n"):
                break
        os.close(ready)
        if said.strip() == str(n).encode() and server.poll() is None:
            os.environ["DISPLAY"] = f":{n}"
            return server
        server.kill()
        server.wait()
    harness.fail_setup("no X server could be started")


# --- Windows and their properties -----------------------------------------------------------

def windows_of_class(wm_class, visible_only=False):
    args = ["xdotool", "search"] + (["--onlyvisible"] if visible_only else []) + ["--class", wm_class]
    return [int(w) for w in _run(*args, check=False).split()]


def windows_of_pid(pid, visible_only=True):
    args = ["xdotool", "search"] + (["--onlyvisible"] if visible_only else []) + ["--pid", str(pid)]
    return [int(w) for w in _run(*args, check=False).split()]


def geometry(window):
    """Absolute position, size and map state of a window."""
    out = _run("xwininfo", "-id", str(window))
    field = lambda name: int(re.search(rf"{name}:\s+(-?\d+)", out).group(1))
    return {
        "x": field("Absolute upper-left X"),
        "y": field("Absolute upper-left Y"),
        "width": field("Width"),
        "height": field("Height"),
        "state": re.search(r"Map State:\s+(\w+)", out).group(1),
    }


def root_window():
    with _connection() as display:
        return _xlib.XDefaultRootWindow(display)


def visual_of(window):
    """A window's depth and visual id, as xwininfo tells them (the root's: the screen's default)."""
    out = _run("xwininfo", "-id", str(window))
    return int(re.search(r"Depth:\s+(\d+)", out).group(1)), int(re.search(r"Visual:\s+(0x[0-9a-f]+)", out).group(1), 16)


def screen_size():
    w, h = re.search(r"dimensions:\s+(\d+)x(\d+)", _run("xdpyinfo")).groups()
    return int(w), int(h)


def viewable_top_windows():
    """How many children of the root window are mapped and viewable (tool tips among them)."""
    children = re.findall(r"^\s+(0x[0-9a-f]+)", _run("xwininfo", "-root", "-children"), re.M)
    count = 0
    for w in children:
        if "IsViewable" in _run("xwininfo", "-id", w, check=False):
            count += 1
    return count


def window_manager_runs():
    return "window id" in _run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)


def property_text(window, name):
    """A property as xprop prints it (without the name), or None when it is not set."""
    out = _run("xprop", "-id", str(window), "-notype", name, check=False).strip()
    if "not found" in out or "no such atom" in out or "=" not in out:
        return None
    return out.split("=", 1)[1].strip()


def _property(window, name, item):
    """The items of a property as Xlib hands them over (32-bit items one long each), or None."""
    with _connection() as display:
        atom = _xlib.XInternAtom(display, name.encode(), 0)
        actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
        count, after = ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.POINTER(item)()
        status = _xlib.XGetWindowProperty(display, window, atom, 0, 1 << 20, 0, 0, ctypes.byref(actual_type),
                                          ctypes.byref(actual_format), ctypes.byref(count), ctypes.byref(after),
                                          ctypes.byref(data))
        if status != 0 or actual_type.value == 0:
            return None
        wanted = 8 if item is ctypes.c_ubyte else 32
        values = [data[i] for i in range(count.value)] if data and actual_format.value == wanted else []
        if data:
            _xlib.XFree(data)
        return values


def property_string(window, name):
    """A text property of 8-bit items, decoded as UTF-8; None when it is not set."""
    items = _property(window, name, ctypes.c_ubyte)
    return None if items is None else bytes(items).decode("utf-8", "replace")


def property_cardinals(window, name):
    """A property of 32-bit items; [] when unset."""
    return _property(window, name, ctypes.c_ulong) or []


def icon_sizes(window):
    """The sizes of the pictures in _NET_WM_ICON, in their order."""
    data, sizes = property_cardinals(window, "_NET_WM_ICON"), []
    while len(data) >= 2:
        w, h = data[0], data[1]
        sizes.append((w, h))
        data = data[2 + w * h:]
    return sizes


class MapEvents:
    """Counts the MapNotify events of the root's children while the block runs (xev)."""

    def __enter__(self):
        self._xev = subprocess.Popen(["xev", "-root", "-event", "substructure"], stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True)
        # xev has selected its events once it sees a window of the root come and go.
        with _connection() as display:
            root = _xlib.XDefaultRootWindow(display)
            for _ in range(100):
                probe = _xlib.XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0)
                _xlib.XDestroyWindow(display, probe)
                _xlib.XFlush(display)
                line = self._read_line(0.1)
                if line is not None:
                    break
        return self

    def _read_line(self, timeout):
        ready, _, _ = select.select([self._xev.stdout], [], [], timeout)
        return self._xev.stdout.readline() if ready else None

    def __exit__(self, *exc):
        self._xev.terminate()
        out = self._xev.communicate()[0]
        self.count = len(re.findall(r"^MapNotify", out, re.M))


# --- Shapes through Xlib ----------------------------------------------------------------

class _XRectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]


_xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
_xext = ctypes.CDLL(ctypes.util.find_library("Xext"))
_xlib.XOpenDisplay.restype = ctypes.c_void_p
_xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
_xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
_xlib.XFree.argtypes = [ctypes.c_void_p]
_xext.XShapeGetRectangles.restype = ctypes.POINTER(_XRectangle)
_xext.XShapeGetRectangles.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
_xlib.XInternAtom.restype = ctypes.c_ulong
_xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_xlib.XDefaultRootWindow.restype = ctypes.c_ulong
_xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_xlib.XCreateSimpleWindow.restype = ctypes.c_ulong
_xlib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                      ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
_xlib.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_xlib.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                     ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.c_void_p]
SHAPE_BOUNDING = 0
SHAPE_INPUT = 2


@contextlib.contextmanager
def _connection():
    display = _xlib.XOpenDisplay(os.environ["DISPLAY"].encode())
    if not display:
        raise RuntimeError("cannot open the display")
    try:
        yield display
    finally:
        _xlib.XCloseDisplay(display)


def shape_pixels(window, kind=SHAPE_BOUNDING):
    """The set of (x, y) pixels of a window's shape, as the X server holds it."""
    with _connection() as display:
        count, ordering = ctypes.c_int(), ctypes.c_int()
        rects = _xext.XShapeGetRectangles(display, window, kind, ctypes.byref(count), ctypes.byref(ordering))
        pixels = set()
        for i in range(count.value):
            r = rects[i]
            pixels.update((x, y) for y in range(r.y, r.y + r.height) for x in range(r.x, r.x + r.width))
        if rects:
            _xlib.XFree(rects)
        return pixels


# --- Input ------------------------------------------------------------------------------

def move_pointer(x, y):
    # Not --sync: it waits for a motion that never comes when the pointer is already there.
    _run("xdotool", "mousemove", str(x), str(y))
    time.sleep(0.05)


_xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
_xtst.XTestFakeRelativeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
_xlib.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.POINTER(ctypes.c_ulong)] * 2 + \
    [ctypes.POINTER(ctypes.c_int)] * 4 + [ctypes.POINTER(ctypes.c_uint)]
_xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
_xlib.XPending.argtypes = [ctypes.c_void_p]
_xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
POINTER_MOTION_MASK = 1 << 6
MOTION_NOTIFY = 6
# For the whole driver: a window that goes away under a probe is no failure of the driver,
# and Xlib's own handler would end the process.
_ignore_x_errors = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)
_xlib.XSetErrorHandler(_ignore_x_errors)


def _window_under_pointer(display):
    window = _xlib.XDefaultRootWindow(display)
    root, child = ctypes.c_ulong(), ctypes.c_ulong()
    ints = [ctypes.c_int() for _ in range(4)]
    mask = ctypes.c_uint()
    while True:
        if not _xlib.XQueryPointer(display, window, ctypes.byref(root), ctypes.byref(child),
                                   *[ctypes.byref(i) for i in ints], ctypes.byref(mask)) or not child.value:
            return window
        window = child.value


def wait_for_presses_delivered(timeout=3):
    """Until every press and release sent so far has reached the window under the pointer.
    Openbox takes each press on a window first and holds the pointer's events until it has
    raised the window, while keys go straight to the focused window: on a busy machine the
    keys sent after a click would come before it, and the late press would move the cursor
    and drop a selection. A motion of our own, there and back by a pixel, queues behind them
    and reaches us only once they have gone on."""
    with _connection() as display:
        _xlib.XSelectInput(display, _window_under_pointer(display), POINTER_MOTION_MASK)
        _xlib.XSync(display, 0)
        _xtst.XTestFakeRelativeMotionEvent(display, 1, 0, 0)
        _xtst.XTestFakeRelativeMotionEvent(display, -1, 0, 0)
        _xlib.XSync(display, 0)
        event = ctypes.create_string_buffer(192)  # an XEvent, whose first member is its type
        motions = 0

        def both_came():
            nonlocal motions
            while _xlib.XPending(display):
                _xlib.XNextEvent(display, event)
                motions += ctypes.c_int.from_buffer(event).value == MOTION_NOTIFY
            return motions >= 2
        harness.wait_for(both_came, timeout=timeout, step=0.002)


def click(x, y, button=1, repeat=1, hold=0.05, gap=0.08, last_hold=None):
    """Presses held as briefly as a hand holds them (xdotool's own click holds for no time);
    last_hold: how long the last press is held. One xdotool run makes every press, so that
    the gaps between them do not grow with the time a busy machine takes to start it."""
    move_pointer(x, y)
    steps = []
    for i in range(repeat):
        if i:
            steps += ["sleep", str(gap)]
        held = last_hold if last_hold is not None and i == repeat - 1 else hold
        steps += ["mousedown", str(button), "sleep", str(held), "mouseup", str(button)]
    _run("xdotool", *steps)
    wait_for_presses_delivered()


def press_and_drag(x, y, dx, dy, steps=10, button=1):
    move_pointer(x, y)
    _run("xdotool", "mousedown", str(button))
    time.sleep(0.2)
    for i in range(1, steps + 1):
        _run("xdotool", "mousemove", str(x + dx * i // steps), str(y + dy * i // steps))
        time.sleep(0.03)
    time.sleep(0.2)
    _run("xdotool", "mouseup", str(button))
    wait_for_presses_delivered()
    time.sleep(0.3)


_xlib.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
_xlib.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
_xlib.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
_xlib.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.c_int]


def _keysym_of(c):
    return ord(c) if ord(c) <= 0xFF else 0x01000000 + ord(c)


def _map_keys_for(text):
    """Gives each character of `text` that the keyboard map lacks a key of its own, for good,
    and lets the clients see the new map before any press. Else xdotool maps a key for the
    moment of each press only, and a program that reads the press after the key is mapped
    to the next character (Wine under load, say) types that one or none."""
    wanted = sorted({c for c in text if ord(c) > 0x7E})
    if not wanted:
        return
    with _connection() as display:
        low, high = ctypes.c_int(), ctypes.c_int()
        _xlib.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
        per = ctypes.c_int()
        count = high.value - low.value + 1
        table = _xlib.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
        mapped = {table[i] for i in range(count * per.value)}
        free = [low.value + k for k in range(count) if all(table[k * per.value + j] == 0 for j in range(per.value))]
        _xlib.XFree(table)
        missing = [c for c in wanted if _keysym_of(c) not in mapped]
        for c, keycode in zip(missing, free):
            syms = (ctypes.c_ulong * 1)(_keysym_of(c))
            _xlib.XChangeKeyboardMapping(display, keycode, 1, syms, 1)
        _xlib.XSync(display, 0)
    if missing:
        time.sleep(0.5)  # for the clients to take the new map


def type_text(text):
    _map_keys_for(text)
    _run("xdotool", "type", "--delay", "30", text)


def key(*keys):
    _run("xdotool", "key", *keys)


def move_window(window, x, y):
    _run("xdotool", "windowmove", str(window), str(x), str(y))


# --- The clipboard ------------------------------------------------------------------------

class Clipboard:
    """Holds a text on the X clipboard while the block runs (xclip serves it, however long):
    a str as UTF-8, or bytes as they are, of the X type `kind` (xclip's own choice if None)."""

    def __init__(self, work, text, kind=None):
        self.path = os.path.join(work, "clipboard.txt")
        self.kind = kind
        with open(self.path, "wb") as f:
            f.write(text.encode() if isinstance(text, str) else text)

    def __enter__(self):
        typed = ["-t", self.kind] if self.kind else []
        self._owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", *typed, "-i", self.path],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        harness.wait_for(lambda: clipboard_text(timeout=1, kind=self.kind) is not None, timeout=3)
        return self

    def __exit__(self, *exc):
        self._owner.terminate()
        self._owner.wait()


class Placeholder:
    """Holds a text of its own on the clipboard while the block runs, until another owner
    takes the clipboard over; replaced() is then what the new owner hands over."""

    TEXT = "placeholder of the end-to-end tests"

    def __enter__(self):
        # xclip serves the text until another owner takes the clipboard, then ends.
        self._owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, text=True)
        self._owner.stdin.write(self.TEXT)
        self._owner.stdin.close()
        harness.wait_for(lambda: clipboard_text(timeout=1) == self.TEXT, timeout=5)
        return self

    def replaced(self):
        text = clipboard_text()
        return text if text not in (None, self.TEXT) else None

    def __exit__(self, *exc):
        if self._owner.poll() is None:
            self._owner.terminate()
        self._owner.wait()


def clipboard_text(timeout=10, kind=None):
    """What the clipboard's owner hands over (as the X type `kind`, if given), or None when
    nobody owns it."""
    typed = ["-t", kind] if kind else []
    try:
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard", *typed], capture_output=True,
                                timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else None


# --- Screenshots ------------------------------------------------------------------------

def screenshot(path):
    if _screen_from_windows:
        image = _screen_of_windows()
        image.save(path)
        return image
    _run("import", "-window", "root", path)
    return Image.open(path).convert("RGB")


# Under Xwayland the root window has no pixels to read: the compositor draws the screen, out
# of the X server's sight. There the screen is made up of what each window itself holds, from
# the lowest of the root's children to the topmost, each inside its shape, over black: what
# the X clients show and the window manager's stacking, not what the compositor draws of them.
_screen_from_windows = False


def read_screen_from_windows():
    global _screen_from_windows
    _screen_from_windows = True


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_xlib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                             ctypes.POINTER(ctypes.c_uint)]
_xlib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_XWindowAttributes)]
IS_VIEWABLE = 2
INPUT_OUTPUT = 1


def _children(display, window):
    """A window's children, lowest first."""
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not _xlib.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                            ctypes.byref(count)):
        return []
    found = [children[i] for i in range(count.value)]
    if children:
        _xlib.XFree(children)
    return found


def _screen_of_windows():
    with _connection() as display:
        root = _xlib.XDefaultRootWindow(display)
        whole = _XWindowAttributes()
        _xlib.XGetWindowAttributes(display, root, ctypes.byref(whole))
        screen = Image.new("RGB", (whole.width, whole.height))
        for window in _children(display, root):
            a = _XWindowAttributes()
            if not _xlib.XGetWindowAttributes(display, window, ctypes.byref(a)) or a.map_state != IS_VIEWABLE \
                    or getattr(a, "class") != INPUT_OUTPUT:
                continue
            grabbed = area_pixels(display, window, 0, 0, a.width, a.height)
            if not grabbed:
                continue  # gone since
            pixels, line = grabbed
            image = Image.frombuffer("RGB", (a.width, a.height), pixels, "raw", "BGRX", line, 1)
            mask = Image.new("1", (a.width, a.height))
            count, ordering = ctypes.c_int(), ctypes.c_int()
            rects = _xext.XShapeGetRectangles(display, window, SHAPE_BOUNDING, ctypes.byref(count),
                                              ctypes.byref(ordering))
            for i in range(count.value):
                r = rects[i]
                mask.paste(1, (r.x, r.y, r.x + r.width, r.y + r.height))
            if rects:
                _xlib.XFree(rects)
            screen.paste(image, (a.x + a.border_width, a.y + a.border_width), mask)
        return screen


def region_of(image, x, y, w, h):
    return image.crop((x, y, x + w, y + h))


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]


_xlib.XGetImage.restype = ctypes.POINTER(_XImage)
_xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


@contextlib.contextmanager
def root_connection():
    """A connection of its own to the server, with the root window: (display, root)."""
    with _connection() as display:
        yield display, _xlib.XDefaultRootWindow(display)


def area_pixels(display, root, x, y, w, h):
    """The pixels of an area of the screen as the server holds them now, with the bytes of a
    row; None where the server gives none."""
    image = _xlib.XGetImage(display, root, x, y, w, h, ALL_PLANES, Z_PIXMAP)
    if not image:
        return None
    line = image.contents.bytes_per_line
    pixels = ctypes.string_at(image.contents.data, line * h)
    _xlib.XFree(image.contents.data)
    _xlib.XFree(image)
    return pixels, line


def window_pixels(window, w, h):
    """A window's own pixels as 32-bit values (with the alpha of a 32-bit visual), by (x, y):
    what the window holds, not what the screen shows."""
    with _connection() as display:
        grabbed = area_pixels(display, window, 0, 0, w, h)
    if grabbed is None:
        return None
    data, line = grabbed
    return {(x, y): int.from_bytes(data[y * line + 4 * x:y * line + 4 * x + 4], "little")
            for y in range(h) for x in range(w)}


_xlib.XGetSelectionOwner.restype = ctypes.c_ulong
_xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]


def compositor_runs():
    """Whether a compositing manager owns the first screen (_NET_WM_CM_S0)."""
    with _connection() as display:
        return _xlib.XGetSelectionOwner(display, _xlib.XInternAtom(display, b"_NET_WM_CM_S0", 0)) != 0


def changes_of_area(x, y, w, h, seconds, step=0.01):
    """The moments (seconds from the start) at which an area of the screen changed, read
    straight from the server every `step` seconds: fast enough to see ten changes a second."""
    moments = []
    with _connection() as display:
        root = _xlib.XDefaultRootWindow(display)
        last = None
        start = time.monotonic()
        while time.monotonic() - start < seconds:
            grabbed = area_pixels(display, root, x, y, w, h)
            if grabbed:
                pixels = grabbed[0]
                if last is not None and pixels != last:
                    moments.append(time.monotonic() - start)
                last = pixels
            time.sleep(step)
    return moments


# --- Requests as the window manager makes them --------------------------------------------

class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


_xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
_xlib.XFlush.argtypes = [ctypes.c_void_p]
CLIENT_MESSAGE = 33


def close_request(window):
    """WM_DELETE_WINDOW, as a window manager sends it when the user closes a window."""
    with _connection() as display:
        event = _XClientMessageEvent()
        event.type = CLIENT_MESSAGE
        event.window = window
        event.message_type = _xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = _xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.data[1] = 0  # CurrentTime
        _xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        _xlib.XFlush(display)


# --- Desktop resources and text properties -------------------------------------------------

_xlib.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                  ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
_xlib.XDeleteProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
_xlib.XDefaultRootWindow.restype = ctypes.c_ulong
_xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]


def set_resources(text):
    """The desktop's resources (RESOURCE_MANAGER on the root, as xrdb sets it), such as
    "Xft.dpi: 192\\n"; None removes them. Programs read them when they start."""
    with _connection() as display:
        root = _xlib.XDefaultRootWindow(display)
        atom = _xlib.XInternAtom(display, b"RESOURCE_MANAGER", 0)
        if text is None:
            _xlib.XDeleteProperty(display, root, atom)
        else:
            data = text.encode()
            _xlib.XChangeProperty(display, root, atom, 31, 8, 0, data, len(data))  # 31: STRING
        _xlib.XFlush(display)


def property_as_read(window, name, locale):
    """A text property as a program in that locale reads it (xprop decodes STRING as Latin-1
    and COMPOUND_TEXT by its escapes): its type, and its text; None when it is not set."""
    out = subprocess.run(["xprop", "-id", str(window), name], capture_output=True, text=True,
                         env=dict(os.environ, LC_ALL=locale)).stdout.strip()
    found = re.match(rf"{re.escape(name)}\((\w+)\) = \"(.*)\"$", out, re.S)
    return (found.group(1), found.group(2)) if found else None


_xlib.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
_xlib.XGetSelectionOwner.restype = ctypes.c_ulong
_xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
STRUCTURE_NOTIFY_MASK = 1 << 17


class XSettingsManager:
    """The screen's XSETTINGS manager while the block runs, as a desktop's settings daemon
    is: it publishes the integer settings given ({name: value}) and announces itself to the
    programs that run; when the block ends, its window and its ownership go."""

    def __init__(self, settings):
        body = b""
        for name, value in settings.items():
            raw = name.encode()
            body += struct.pack("<BxH", 0, len(raw)) + raw + b"\0" * (-len(raw) % 4) + struct.pack("<Ii", 0, value)
        self.data = struct.pack("<B3xII", 0, 1, len(settings)) + body

    def __enter__(self):
        self._display = _xlib.XOpenDisplay(os.environ["DISPLAY"].encode())
        if not self._display:
            raise RuntimeError("cannot open the display")
        d = self._display
        root = _xlib.XDefaultRootWindow(d)
        window = _xlib.XCreateSimpleWindow(d, root, -10, -10, 1, 1, 0, 0, 0)
        settings = _xlib.XInternAtom(d, b"_XSETTINGS_SETTINGS", 0)
        _xlib.XChangeProperty(d, window, settings, settings, 8, 0, self.data, len(self.data))
        selection = _xlib.XInternAtom(d, b"_XSETTINGS_S0", 0)
        _xlib.XSetSelectionOwner(d, selection, window, 0)
        event = _XClientMessageEvent()
        event.type = CLIENT_MESSAGE
        event.window = root
        event.message_type = _xlib.XInternAtom(d, b"MANAGER", 0)
        event.format = 32
        event.data[0], event.data[1], event.data[2] = 0, selection, window
        _xlib.XSendEvent(d, root, 0, STRUCTURE_NOTIFY_MASK, ctypes.byref(event))
        _xlib.XSync(d, 0)
        if _xlib.XGetSelectionOwner(d, selection) != window:
            raise RuntimeError("another XSETTINGS manager runs")
        return self

    def __exit__(self, *exc):
        _xlib.XCloseDisplay(self._display)


def tip_windows():
    """The boxes (x, y, width, height) of the viewable windows without a frame that the window
    manager does not place: tool tips and the like."""
    return [box for _, box in tip_windows_and_boxes()]


def tip_windows_and_boxes():
    """Those windows with their boxes: (window, (x, y, width, height))."""
    boxes = []
    for w in re.findall(r"^\s+(0x[0-9a-f]+)", _run("xwininfo", "-root", "-children"), re.M):
        info = _run("xwininfo", "-id", w, check=False)  # empty when the window has gone since
        if "IsViewable" not in info or "Override Redirect State: yes" not in info:
            continue
        x, y, width, height = (int(re.search(rf"{name}:\s+(-?\d+)", info).group(1))
                               for name in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
        # On the screen: xfwm4 keeps a small window of its own of this kind far outside it.
        if width > 1 and height > 1 and x + width > 0 and y + height > 0:
            boxes.append((int(w, 16), (x, y, width, height)))
    return boxes



def jump_and_click(x, y, button=1, hold=0.05):
    """The pointer jumps to a point and presses there at once, as a quick hand does: before a
    program has seen the pointer arrive."""
    _run("xdotool", "mousemove", str(x), str(y), "mousedown", str(button), "sleep", str(hold), "mouseup", str(button))
    wait_for_presses_delivered()


# --- Focus and the requests that clients make of the window manager -------------------------

_xlib.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)]
_xlib.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


def focused_window():
    with _connection() as display:
        focus, revert = ctypes.c_ulong(), ctypes.c_int()
        _xlib.XGetInputFocus(display, ctypes.byref(focus), ctypes.byref(revert))
        return focus.value


@contextlib.contextmanager
def window_with_the_focus():
    """A plain window of another client, mapped until it holds the keyboard focus; it closes
    when the block ends, as a window the user was typing into does."""
    with _connection() as display:
        root = _xlib.XDefaultRootWindow(display)
        window = _xlib.XCreateSimpleWindow(display, root, 20, 20, 200, 100, 0, 0, 0xFFFFFF)
        _xlib.XMapWindow(display, window)
        _xlib.XFlush(display)
        focused = harness.wait_for(lambda: focused_window() == window, timeout=5)
        try:
            yield focused
        finally:
            _xlib.XDestroyWindow(display, window)
            _xlib.XSync(display, 0)


_xlib.XRaiseWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]


@contextlib.contextmanager
def window_over(x, y, w, h):
    """A plain white window of another client over that part of the screen, mapped and raised
    while the block runs, as a window the user brings to the front."""
    with _connection() as display:
        root = _xlib.XDefaultRootWindow(display)
        window = _xlib.XCreateSimpleWindow(display, root, x, y, w, h, 0, 0, 0xFFFFFF)
        _xlib.XMapWindow(display, window)
        _xlib.XSync(display, 0)
        harness.wait_for(lambda: geometry(window)["state"] == "IsViewable", timeout=5)
        move_window(window, x, y)
        _xlib.XRaiseWindow(display, window)
        _xlib.XSync(display, 0)
        try:
            yield window
        finally:
            _xlib.XDestroyWindow(display, window)
            _xlib.XSync(display, 0)


class RootMessages:
    """The client messages sent to the root window (to the window manager) while the block
    runs, of one type: (window, data[0..4]) each."""

    def __init__(self, message_type):
        self.message_type = message_type
        self.seen = []

    def __enter__(self):
        self._display = _xlib.XOpenDisplay(os.environ["DISPLAY"].encode())
        self._atom = _xlib.XInternAtom(self._display, self.message_type.encode(), 0)
        _xlib.XSelectInput(self._display, _xlib.XDefaultRootWindow(self._display), SUBSTRUCTURE_NOTIFY_MASK)
        _xlib.XSync(self._display, 0)
        return self

    def collect(self):
        _xlib.XSync(self._display, 0)
        event = _XClientMessageEvent()
        while _xlib.XPending(self._display):
            _xlib.XNextEvent(self._display, ctypes.byref(event))
            if event.type == CLIENT_MESSAGE and event.message_type == self._atom:
                self.seen.append((event.window, list(event.data)))
        return self.seen

    def __exit__(self, *exc):
        self.collect()
        _xlib.XCloseDisplay(self._display)


def clear_state(window):
    """Empties a window's _NET_WM_STATE behind the window manager's back, as a desktop that
    drops a state does."""
    with _connection() as display:
        atom = _xlib.XInternAtom(display, b"_NET_WM_STATE", 0)
        _xlib.XChangeProperty(display, window, atom, 4, 32, 0, b"", 0)  # 4: ATOM
        _xlib.XFlush(display)


def atom(name):
    with _connection() as display:
        return _xlib.XInternAtom(display, name.encode(), 0)
