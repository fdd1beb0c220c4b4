"""Fault runs: whatever lies beside the program or is pasted into it, and, where the backend
has one, a shutdown service that is missing, refuses or never answers. In every case the
window comes up, the read-outs keep ticking and nothing crashes.

One table of cases. Cases that need a start of their own (other files beside the program,
another environment) run side by side, each window moved to a place of its own; cases on
the same start share one program, in the table's order. The programs run without root's
rights where the tests have them (see harness.as_user_prefix), so that a file of mode 000 is
really unreadable to them. Rows for one backend use what only its driver has: the Linux
driver's stand-in logind (logind_answers, requests, dropped).
"""

import functools
import os
import random
import time
from dataclasses import dataclass, field

import harness
import scenarios as sc
import xsession as xs
from driver_base import COPY, DIRECTORY
from harness import now



@dataclass(frozen=True)
class Start:
    """What lies beside the program (COPY, None for nothing, bytes, DIRECTORY, or a maker of
    the bytes from the driver) and what its environment adds ({work}: the work folder)."""
    settings: object = COPY
    font: object = COPY
    settings_mode: int = None
    env: tuple = ()
    alone: str = ""  # a program of its own, where a case may end it


@dataclass
class Fault:
    name: str
    start: Start = field(default_factory=Start)
    caption: str = "En"  # the section whose caption shows; "" for none
    act: object = None  # what the user does once the window is up: act(d, report, app), which may
    #                     return what is to be checked once every other act has run
    backends: tuple = ("linux", "windows")
    unreadable: bool = False  # needs a program that cannot read a file of mode 000
    known: tuple = ()  # (backend, reason) of a fault that is known and not mended yet


# --- Files, made once per run in the work folder -------------------------------------------

def built(d, name):
    with open(os.path.join(d.build, name), "rb") as f:
        return f.read()


@functools.cache
def random_bytes(d):
    return random.Random(7).randbytes(10 << 20)


@functools.cache
def hundred_thousand_lines(d):
    """100,000 lines of another section before the real settings: the reader must get past them."""
    filler = b"".join(b"key%d=value %d\r\n" % (i, i) for i in range(99_970))
    return b"[Filler]\r\n" + filler + built(d, "tavrelon.stt")


def truncated_font(d):
    data = built(d, "digital.ttf")
    return data[: len(data) // 2]


def not_a_font(d):
    return built(d, "tavrelon.stt")


# --- What the user does -----------------------------------------------------------------------

# Times of day with a letter between them. Wine's own edit control takes time quadratic in
# the length of a run of digits and separators without a letter in it (40,000 characters: 4 s;
# 1 MB: hours); the letter keeps it linear there.
TIMES_1MB = ("12:00:00x" * 120_000)[: 1 << 20]
# Digits and colons only, just short of what the X server takes in one request, so that the
# clipboard hands it over in one piece.
DIGITS_1E6 = ("12:00:00" * 125_000)[:1_000_000]
# Over one request, the clipboard hands a text over in pieces (INCR). FLTK 1.3.8 reads the
# size that it takes for the first piece without looking whether the owner sent one; xclip
# sends none, as the X conventions allow, and FLTK copies into a buffer of a made-up size.
def paste(text):
    def act(d, r, app):
        # Wine takes the X clipboard over on its own time, and gives up a transfer that a
        # busy machine slows past its limit until the clipboard has a new owner: each try
        # has an owner of its own, and pastes once the system's clipboard holds the text.
        for _ in range(3):
            with xs.Clipboard(d.work, text):
                if not harness.wait_for(lambda: d.clipboard_holds(len(text)), timeout=20, step=0.5):
                    continue
                app.click(sc.TEXT1)
                xs.key("End", "shift+Home", "ctrl+v")
                if d.text1_length(app) is None:
                    time.sleep(3.0)  # nothing to wait on: the transfer's time, and more, before the owner goes
                    break
                if harness.wait_for(lambda: d.text1_length(app) == len(text), timeout=20, step=0.5):
                    break
        before = app.shot(d, "pasted")
        got = d.text1(app)
        r.check("Text1 holds the whole text", got == text, f"{len(got or '')} characters")
        r.check("the elapsed read-out goes on after the paste",
                harness.wait_for(lambda: sc.differs(before, app.shot(d, "pasted-b"), sc.PV), timeout=3, step=0.1))
    return act


def without_anything_beside(d, r, app):
    text = d.text1(app)
    if text is not None:
        r.check("Text1 reads the layout's text", text == "12:00:00", f"{text!r}")
    r.check("Image3 has no tool tip", not sc.tooltip_shows(app, sc.IMAGE3_SHUT_DOWN))
    r.check("Label2 has no tool tip", not sc.tooltip_shows(app, sc.LABEL2_MODE))


def request_without_bus(d, r, app):
    app.click(sc.IMAGE3_SHUT_DOWN)
    r.check("the read-outs stay frozen after the request", sc.frozen(d, app))
    r.check("the window answers at once", sc.pointer_moves(d, app))
    app.click(sc.IMAGE3_SHUT_DOWN)
    r.check("a second click changes nothing either", app.alive() and sc.frozen(d, app))
    close_messages(app)


def close_messages(app):
    """Closes the program's windows besides its main one (the message of a refused request),
    as the user does, so that none covers the next click; how many there were."""
    messages = lambda: [w for w in xs.windows_of_pid(app.process.pid) if w != app.window]
    shown = harness.wait_for(messages, timeout=3)
    for w in shown or []:
        xs.close_request(w)
    harness.wait_for(lambda: not messages(), timeout=3)
    return len(shown or [])


def logind_refuses(d, r, app):
    d.logind_answers("refuse")
    before = len(d.requests())
    app.click(sc.IMAGE3_SHUT_DOWN)
    refused = harness.wait_for(lambda: d.requests()[before:] == ["PowerOff interactive=false refused"], timeout=3)
    r.check("the request reaches logind, which refuses it", refused, f"{d.requests()[before:]}")
    r.check("the read-outs stay frozen", sc.frozen(d, app))
    close_messages(app)
    app.click(sc.IMAGE3_SHUT_DOWN)
    r.check("Image3 tries again: a second request", harness.wait_for(lambda: len(d.requests()) == before + 2, 3))


def logind_never_answers(d, r, app):
    d.logind_answers("never")
    before, dropped = len(d.requests()), len(d.dropped())
    t0 = now()
    app.click(sc.IMAGE3_SHUT_DOWN)
    r.check("the request reaches logind", harness.wait_for(lambda: len(d.requests()) == before + 1, timeout=2))
    # While logind is silent the window goes on: the pointer moves, typing shows.
    r.check("a click on Label2 moves the pointer at once", sc.pointer_moves(d, app))
    typed = app.shot(d, "typed-a")
    sc.type_target(app, "7")
    r.check("typing shows in Text1 at once",
            harness.wait_for(lambda: sc.differs(typed, app.shot(d, "typed-b"), sc.TEXT1_BOX), timeout=2, step=0.1))
    t1 = now()
    app.click(sc.IMAGE3_SHUT_DOWN)
    r.check("a second click sends a second request at once",
            harness.wait_for(lambda: len(d.requests()) == before + 2, timeout=1))

    def afterwards():  # the other cases' acts run meanwhile
        harness.wait_for(lambda: len(d.dropped()) >= dropped + 2, timeout=max(0, t1 + 8 - now()))
        after = [t - start for t, start in zip(d.dropped()[dropped:], (t0, t1))]
        r.check("logind never answers: each unanswered request is dropped after about 5 s",
                len(after) == 2 and all(4.5 <= a <= 6.5 for a in after), f"after {after} s")
        r.check("logind never answers: the program still runs", app.alive())
    return afterwards


# --- The table ---------------------------------------------------------------------------------

FAULTS = [
    Fault("settings file missing", Start(settings=None), caption=""),
    Fault("settings file empty", Start(settings=b""), caption=""),
    Fault("settings file unreadable (mode 000)", Start(settings_mode=0o000), caption="", unreadable=True),
    Fault("settings file is a directory", Start(settings=DIRECTORY), caption=""),
    Fault("settings file of 10 MB of random bytes", Start(settings=random_bytes), caption=""),
    Fault("settings file of 100,000 lines", Start(settings=hundred_thousand_lines)),
    Fault("font file missing", Start(font=None)),
    Fault("font file empty", Start(font=b"")),
    Fault("font file truncated", Start(font=truncated_font)),
    Fault("font file not a font", Start(font=not_a_font)),
    Fault("font and settings file missing", Start(settings=None, font=None), caption="", act=without_anything_beside),
    Fault("1 MB of times of day pasted into Text1", Start(alone="1 MB"), act=paste(TIMES_1MB)),
    Fault("1,000,000 digits and colons pasted into Text1", act=paste(DIGITS_1E6), backends=("linux",)),
    Fault("no D-Bus bus", Start(env=(("DBUS_SYSTEM_BUS_ADDRESS", "unix:path={work}/no-bus-here"),)),
          act=request_without_bus, backends=("linux",)),
    Fault("logind refuses", act=logind_refuses, backends=("linux",)),
    Fault("logind never answers", Start(alone="silent"), act=logind_never_answers, backends=("linux",)),
]


def directory_for(d, index, start):
    made = lambda what: what(d) if callable(what) else what
    return d.program_directory(f"fault{index}", font=made(start.font), settings=made(start.settings),
                               settings_mode=start.settings_mode)


def slots(count):
    """Top-left corners on the screen, side by side, for that many windows."""
    width, height = xs.screen_size()
    columns = (width - 8) // (sc.CLIENT[0] + 8)
    places = [(8 + (sc.CLIENT[0] + 8) * (i % columns), 8 + (sc.CLIENT[1] + 8) * (i // columns)) for i in range(count)]
    assert places[-1][1] + sc.CLIENT[1] <= height, "more fault starts than places on the screen"
    return places


def fault_runs(d, r):
    """Fault runs: bad files beside the program, a huge paste, a missing or silent logind"""
    cases = [f for f in FAULTS if d.name in f.backends]
    for f in [f for f in cases if f.unreadable and d.reads_any_file]:
        r.skip(f.name, "the program runs as root here, and root reads a file of mode 000")
    cases = [f for f in cases if not (f.unreadable and d.reads_any_file)]
    starts = list(dict.fromkeys(f.start for f in cases))
    t_start = now()
    processes = []
    for i, s in enumerate(starts):
        env = {k: v.format(work=d.work) for k, v in s.env}
        processes.append(d.launch(directory_for(d, i, s), "en_US.UTF-8", env))
    apps = {}
    for s, process, place in zip(starts, processes, slots(len(starts))):
        window = harness.wait_for(lambda: d.window_of(process) if harness.alive(process) else "ended", timeout=20)
        names = ", ".join(f.name for f in cases if f.start == s)
        if not r.check(f"{names}: the window comes up", window and window != "ended"):
            continue
        g = xs.geometry(window)
        r.check(f"{names}: 245 x 112", (g["width"], g["height"]) == sc.CLIENT, f"{g['width']}x{g['height']}")
        xs.move_window(window, *place)
        apps[s] = sc.App(process, window, "en_US.UTF-8")
        harness.wait_for(lambda: apps[s].origin() == place, timeout=2)
    r.note(f"{len(starts)} programs up and in place in {now() - t_start:.1f} s")
    time.sleep(0.5)  # the last one's first ticks
    a = xs.screenshot(os.path.join(d.work, "faults-a.png"))
    ticking = dict(zip(apps, sc.changes(d, list(apps.values()), a, [sc.PV, sc.PV1])))
    for f in cases:
        app = apps.get(f.start)
        if app is None:
            continue
        pa = app.panel(a)
        r.check(f"{f.name}: the elapsed read-out is drawn", sc.white_in_pv(pa) >= 50, f"{sc.white_in_pv(pa)}")
        r.check(f"{f.name}: both read-outs tick", ticking[f.start])
        want = sc.caption_of(d, "en_US.UTF-8") if f.caption else ""
        r.check(f"{f.name}: the caption", (app.caption() or "") == want, f"{app.caption()!r}")
    afterwards = []
    # The longest wait first, on a program of its own: the other acts run while it lasts.
    for f in sorted(cases, key=lambda f: f.act is not logind_never_answers):
        app = apps.get(f.start)
        if app is not None and f.act is not None:
            r.section(f"  {f.name}")
            known = dict([f.known]) if f.known else {}
            if d.name in known:
                with r.known_fault(known[d.name]):
                    f.act(d, r, app)
                    r.check(f"{f.name}: still running", app.alive())
            else:
                afterwards.append(f.act(d, r, app))
    for step in filter(None, afterwards):
        step()
    for f in cases:
        app = apps.get(f.start)
        if app is not None and not (f.known and f.known[0] == d.name):
            r.check(f"{f.name}: still running at the end", app.alive())
    d.stop_all()
