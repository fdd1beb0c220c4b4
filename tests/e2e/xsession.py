"""Driving and observing X windows from outside, for the end-to-end tests.

Only X11 tools and Xlib itself: xdotool for input, xprop and xwininfo for properties,
ImageMagick's import for screenshots, and libXext through ctypes for window shapes.
Nothing here knows the program; any X client can be examined with it.
"""

import ctypes
import ctypes.util
import os
import re
import subprocess
import time

from PIL import Image


def _run(*args, check=True):
    result = subprocess.run(args, capture_output=True, text=True)
    if check and result.returncode != 0:
        raise RuntimeError(f"{' '.join(args)} failed: {result.stderr.strip()}")
    return result.stdout


def windows_of_class(wm_class, visible_only=False):
    args = ["xdotool", "search"] + (["--onlyvisible"] if visible_only else []) + ["--class", wm_class]
    out = _run(*args, check=False)
    return [int(w) for w in out.split()]


def wait_for(condition, timeout=10.0, step=0.05):
    """Polls until condition() is truthy; returns its last value."""
    deadline = time.monotonic() + timeout
    value = condition()
    while not value and time.monotonic() < deadline:
        time.sleep(step)
        value = condition()
    return value


def geometry(window):
    """Absolute position, size and map state of a window."""
    out = _run("xwininfo", "-id", str(window))
    field = lambda name: re.search(rf"{name}:\s+(-?\d+)", out).group(1)
    state = re.search(r"Map State:\s+(\w+)", out).group(1)
    return {
        "x": int(field("Absolute upper-left X")),
        "y": int(field("Absolute upper-left Y")),
        "width": int(field("Width")),
        "height": int(field("Height")),
        "state": state,
    }


def screen_size():
    out = _run("xdpyinfo")
    w, h = re.search(r"dimensions:\s+(\d+)x(\d+)", out).groups()
    return int(w), int(h)


def property_text(window, name):
    """A property as xprop prints it (without the name), or None when it is not set."""
    out = _run("xprop", "-id", str(window), "-notype", name, check=False).strip()
    if "not found" in out or "no such atom" in out or "=" not in out:
        return None
    return out.split("=", 1)[1].strip()


def property_string(window, name):
    """A text property of 8-bit items, decoded as UTF-8; None when it is not set."""
    display = _xlib.XOpenDisplay(os.environ["DISPLAY"].encode())
    try:
        atom = _xlib.XInternAtom(display, name.encode(), 0)
        actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
        count, after = ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ubyte)()
        status = _xlib.XGetWindowProperty(display, window, atom, 0, 1 << 20, 0, 0, ctypes.byref(actual_type),
                                          ctypes.byref(actual_format), ctypes.byref(count), ctypes.byref(after),
                                          ctypes.byref(data))
        if status != 0 or actual_type.value == 0:
            return None
        raw = bytes(data[i] for i in range(count.value)) if data else b""
        if data:
            _xlib.XFree(data)
        return raw.decode("utf-8", "replace")
    finally:
        _xlib.XCloseDisplay(display)


def property_cardinals(window, name):
    """A property of 32-bit items (as Xlib hands them over, one long each); [] when unset."""
    display = _xlib.XOpenDisplay(os.environ["DISPLAY"].encode())
    try:
        atom = _xlib.XInternAtom(display, name.encode(), 0)
        actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
        count, after = ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ulong)()
        status = _xlib.XGetWindowProperty(display, window, atom, 0, 1 << 20, 0, 0, ctypes.byref(actual_type),
                                          ctypes.byref(actual_format), ctypes.byref(count), ctypes.byref(after),
                                          ctypes.byref(data))
        if status != 0 or not data:
            return []
        values = [data[i] for i in range(count.value)] if actual_format.value == 32 else []
        _xlib.XFree(data)
        return values
    finally:
        _xlib.XCloseDisplay(display)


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
_xlib.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                     ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.c_void_p]
SHAPE_BOUNDING = 0
SHAPE_INPUT = 2


def shape_pixels(window, kind=SHAPE_BOUNDING):
    """The set of (x, y) pixels of a window's shape, as the X server holds it."""
    display = _xlib.XOpenDisplay(os.environ["DISPLAY"].encode())
    if not display:
        raise RuntimeError("cannot open the display")
    try:
        count, ordering = ctypes.c_int(), ctypes.c_int()
        rects = _xext.XShapeGetRectangles(display, window, kind, ctypes.byref(count), ctypes.byref(ordering))
        pixels = set()
        for i in range(count.value):
            r = rects[i]
            pixels.update((x, y) for y in range(r.y, r.y + r.height) for x in range(r.x, r.x + r.width))
        if rects:
            _xlib.XFree(rects)
        return pixels
    finally:
        _xlib.XCloseDisplay(display)


# --- Input ------------------------------------------------------------------------------

def move_pointer(x, y):
    # Not --sync: it waits for a motion that never comes when the pointer is already there.
    _run("xdotool", "mousemove", str(x), str(y))
    time.sleep(0.05)


def click(x, y, button=1, repeat=1, hold=0.05, gap=0.08):
    """Presses held as briefly as a hand holds them (xdotool's own click holds for no time)."""
    move_pointer(x, y)
    for i in range(repeat):
        if i:
            time.sleep(gap)
        _run("xdotool", "mousedown", str(button))
        time.sleep(hold)
        _run("xdotool", "mouseup", str(button))


def press_and_drag(x, y, dx, dy, steps=10, button=1):
    move_pointer(x, y)
    _run("xdotool", "mousedown", str(button))
    time.sleep(0.2)
    for i in range(1, steps + 1):
        _run("xdotool", "mousemove", str(x + dx * i // steps), str(y + dy * i // steps))
        time.sleep(0.03)
    time.sleep(0.2)
    _run("xdotool", "mouseup", str(button))


def type_text(text):
    _run("xdotool", "type", "--delay", "30", text)


def key(*keys):
    _run("xdotool", "key", *keys)


# --- Screenshots ------------------------------------------------------------------------

def screenshot(path):
    _run("import", "-window", "root", path)
    return Image.open(path).convert("RGB")


def region_of(image, x, y, w, h):
    return image.crop((x, y, x + w, y + h))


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
    display = _xlib.XOpenDisplay(os.environ["DISPLAY"].encode())
    try:
        event = _XClientMessageEvent()
        event.type = CLIENT_MESSAGE
        event.window = window
        event.message_type = _xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = _xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.data[1] = 0  # CurrentTime
        _xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        _xlib.XFlush(display)
    finally:
        _xlib.XCloseDisplay(display)
