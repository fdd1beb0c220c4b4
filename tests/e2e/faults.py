"""Fault runs: whatever lies beside the program or is pasted into it, where the program lies
and how it is started, and, where the backend has one, a shutdown service that is missing,
refuses, errs, takes its time, never answers or goes away. In every case the
window comes up, the read-outs keep ticking and nothing crashes.

One table of cases. Cases that need a start of their own (other files beside the program,
another environment) run side by side, each window moved to a place of its own; cases on
the same start share one program, in the table's order. The programs run without root's
rights where the tests have them (see harness.as_user_prefix), so that a file of mode 000 is
really unreadable to them. Rows for one backend use what only its driver has: the Linux
driver's stand-in logind (logind_answers, requests, dropped, slow_answers, private_bus), its
messages (alerts, output_of, message_shows) and its ways of starting the program (launch's
program, cwd, wrap and run).
"""

import functools
import os
import random
import shutil
import time
from dataclasses import dataclass, field

import harness
import scenarios as sc
import xsession as xs
from driver_base import COPY, DEV_ZERO, DIRECTORY, FIFO, PAGEMAP, SOCKET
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
    locale: str = "en_US.UTF-8"
    place: str = ""  # the name of the program's folder, where it matters
    how: str = ""  # a start of another kind (Linux): see special_start
    bus: str = ""  # a private bus of this name with a stand-in logind of its own (Linux)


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
    face: object = None  # True: Text1 shows the digital face; False: it does not (the check's control)
    root: bool = False  # needs root's rights to start (a mount namespace)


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


def message_lines(d, app):
    return [line for line in d.output_of(app).splitlines() if "The computer was not shut down" in line]


def expect_message(d, r, app, reasons, label, before, shown=None):
    """One message for one failed request: its window, owned by the program's and with its
    caption, and the reason (one of `reasons`) on stderr. Dismissed, as the user would;
    `shown`, a list, gets what the window showed first."""
    found = harness.wait_for(lambda: d.alerts(app), timeout=5)
    r.check(f"{label}: one message window, owned by the main window", len(found or []) == 1, f"{found}")
    harness.wait_for(lambda: len(message_lines(d, app)) > before, timeout=2)
    lines = message_lines(d, app)[before:]
    r.check(f"{label}: one message on stderr, naming the reason",
            len(lines) == 1 and any(reason in lines[0] for reason in reasons), f"{lines}")
    for window in found or []:
        r.check(f"{label}: the message bears the caption", xs.property_string(window, "WM_NAME") == app.caption(),
                f"{xs.property_string(window, 'WM_NAME')!r}")
        if len(lines) == 1:
            text = lines[0].split("tavrelon: ", 1)[-1]
            r.check(f"{label}: the window shows what stderr says", d.message_shows(window, app.caption(), text))
        if shown is not None:
            shown.append(d.message_pixels(window))
        xs.close_request(window)
    r.check(f"{label}: the message goes when it is closed", harness.wait_for(lambda: not d.alerts(app), timeout=3))
    # The user moves on: off Image3, whose tool tip would come up over the read-outs.
    x, y = app.origin()
    xs.move_pointer(x + sc.BARE_PANEL[0], y + sc.BARE_PANEL[1])
    time.sleep(0.3)


def shut_down_now_fails(reasons):
    """A request that fails at once: a message each time, the read-outs frozen, the window live."""
    def act(d, r, app):
        before = len(message_lines(d, app))
        app.click(sc.IMAGE3_SHUT_DOWN)
        expect_message(d, r, app, reasons, "the request", before)
        r.check("the read-outs stay frozen after the request", sc.frozen(d, app))
        r.check("the window answers at once", sc.pointer_moves(d, app))
        app.click(sc.IMAGE3_SHUT_DOWN)
        expect_message(d, r, app, reasons, "a second click tries again", before + 1)
        r.check("a second click changes nothing else", app.alive() and sc.frozen(d, app))
    return act


request_without_bus = shut_down_now_fails(["no system bus: No such file or directory"])
request_without_libsystemd = shut_down_now_fails(["libsystemd could not be loaded"])


def logind_answers_no(answer, outcome, reasons):
    def act(d, r, app):
        d.logind_answers(answer)
        before, said = len(d.requests()), len(message_lines(d, app))
        app.click(sc.IMAGE3_SHUT_DOWN)
        reached = harness.wait_for(lambda: d.requests()[before:] == [f"PowerOff interactive=false {outcome}"],
                                   timeout=3)
        r.check(f"the request reaches logind, which answers {outcome}", reached, f"{d.requests()[before:]}")
        expect_message(d, r, app, reasons, f"logind {outcome}", said)
        r.check("the read-outs stay frozen", sc.frozen(d, app))
        app.click(sc.IMAGE3_SHUT_DOWN)
        r.check("Image3 tries again: a second request", harness.wait_for(lambda: len(d.requests()) == before + 2, 3))
        expect_message(d, r, app, reasons, f"logind {outcome} again", said + 1)
    return act


logind_refuses = logind_answers_no("refuse", "refused", ["org.freedesktop.DBus.Error.AccessDenied: Access denied"])
logind_errs = logind_answers_no("err", "failed",
                                ["org.freedesktop.DBus.Error.Failed: The stand-in could not power off"])


# Two refusals alike but for a letter after the "@", which the toolkit would read as the start
# of a symbol's name and leave out with all that follows it: then their windows would look alike.
ADDRESS_REFUSALS = ("Access denied for alice@example.com & bob by policy",
                    "Access denied for alice@example.com & bob by pilocy")


def logind_refuses_naming_an_address(d, r, app):
    shown = []
    for message in ADDRESS_REFUSALS:
        said = len(message_lines(d, app))
        d.logind_answers("refuse", message)
        app.click(sc.IMAGE3_SHUT_DOWN)
        expect_message(d, r, app, [message], f"refused: {message!r}", said, shown)
    r.check("the text after the @ is drawn: the two messages look apart", len(shown) == 2 and shown[0] != shown[1])
    d.logind_answers("yes")


def logind_refuses_at_length(d, r, app):
    """A refusal of 350 kB: one message window that fits on the screen, the whole on stderr."""
    message = " ".join(["denied"] * 50_000)
    said = len(message_lines(d, app))
    d.logind_answers("refuse", message)
    app.click(sc.IMAGE3_SHUT_DOWN)
    found = harness.wait_for(lambda: d.alerts(app) if app.alive() else "ended", timeout=10)
    r.check("350 kB: the program lives on", app.alive())
    found = found if isinstance(found, list) else []
    r.check("350 kB: one message window", len(found) == 1, f"{found}")
    width, height = xs.screen_size()
    for window in found:
        g = xs.geometry(window)
        r.check("350 kB: the message window fits on the screen", g["width"] <= width and g["height"] <= height,
                f"{g['width']} x {g['height']}")
        xs.close_request(window)
    lines = message_lines(d, app)[said:]
    r.check("350 kB: stderr holds the whole message", len(lines) == 1 and lines[0].endswith(": " + message),
            f"{len(lines)} lines, {[len(line) for line in lines]} characters")
    r.check("350 kB: the window answers afterwards", app.alive() and sc.pointer_moves(d, app))
    d.logind_answers("yes")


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
    app.click(sc.IMAGE3_SHUT_DOWN)
    time.sleep(1.0)
    r.check("a second click while the request is open makes no second call", len(d.requests()) == before + 1,
            f"{d.requests()[before:]}")

    def afterwards():  # the other cases' acts run meanwhile
        # Past sd-bus's own default timeout of 25 s: nothing gives the request up.
        harness.sleep_until(t0, 30)
        r.check("logind never answers: the request is still open after 30 s", len(d.dropped()) == dropped,
                f"dropped at {d.dropped()[dropped:]}")
        r.check("logind never answers: no message", not d.alerts(app) and not message_lines(d, app))
        r.check("logind never answers: the program still runs", app.alive())
    return afterwards


def logind_answers_late(d, r, app):
    d.logind_answers("slow")
    before, answered = len(d.requests()), len(d.slow_answers())
    t0 = now()
    app.click(sc.IMAGE3_SHUT_DOWN)
    r.check("the request reaches logind, which takes its time",
            harness.wait_for(lambda: d.requests()[before:] == ["PowerOff interactive=false slow"], timeout=2),
            f"{d.requests()[before:]}")
    time.sleep(1.0)
    app.click(sc.IMAGE3_SHUT_DOWN)
    time.sleep(1.0)
    r.check("a press during the wait makes no second call", len(d.requests()) == before + 1,
            f"{d.requests()[before:]}")

    def afterwards():
        harness.wait_for(lambda: len(d.slow_answers()) > answered, timeout=max(0, t0 + 12 - now()))
        got = d.slow_answers()[answered:]
        r.check("logind answers after 8 s: the caller is still there, and the machine powers off", got == ["answered"],
                f"{got}")
        r.check("logind answers after 8 s: no message", not d.alerts(app) and not message_lines(d, app))
    return afterwards


def bus_goes_away(d, r, app):
    record, bus = PRIVATE_BUSES["away"]
    with open(record + ".answer", "w") as f:
        f.write("never")
    said = len(message_lines(d, app))
    app.click(sc.IMAGE3_SHUT_DOWN)
    r.check("the request reaches logind on its own bus",
            harness.wait_for(lambda: os.path.exists(record) and open(record).read().strip(), timeout=3))
    bus.terminate()
    bus.wait(5)
    expect_message(d, r, app, ["org.freedesktop.DBus.Error.NoReply", "the system bus went away"],
                   "the bus goes away", said)
    r.check("the read-outs stay frozen", sc.frozen(d, app))


def tips_show(d, r, app):
    r.check("Image3 shows its tool tip", sc.tooltip_shows(app, sc.IMAGE3_SHUT_DOWN))


def settings_not_from_the_start_directory(d, r, app):
    text = d.text1(app)
    r.check("Text1 holds the layout's text, not the start directory's DefTime", text == "12:00:00", f"{text!r}")
    r.check("no shutdown from the start directory's settings", not message_lines(d, app) and app.alive())


def directory_unknown(d, r, app):
    settings_not_from_the_start_directory(d, r, app)
    r.check("it says on stderr that it reads nothing",
            "directory could not be found" in d.output_of(app), d.output_of(app)[-300:])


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
    Fault("logind refuses, naming an address", act=logind_refuses_naming_an_address, backends=("linux",)),
    Fault("logind refuses at length", Start(alone="350 kB"), act=logind_refuses_at_length, backends=("linux",)),
    Fault("logind never answers", Start(alone="silent"), act=logind_never_answers, backends=("linux",)),
    Fault("logind answers after 8 s", Start(alone="slow"), act=logind_answers_late, backends=("linux",)),
    Fault("logind errs", Start(alone="errs"), act=logind_errs, backends=("linux",)),
    Fault("no libsystemd", Start(env=(("LD_LIBRARY_PATH", "{work}/no-libsystemd"),)), act=request_without_libsystemd,
          backends=("linux",)),
    Fault("the bus goes away", Start(bus="away"), act=bus_goes_away, backends=("linux",)),
    # Special files in place of the settings and the font: treated as missing, never waited on.
    Fault("settings file is a FIFO", Start(settings=FIFO), caption="", backends=("linux",)),
    Fault("settings file is a socket", Start(settings=SOCKET), caption="", backends=("linux",)),
    Fault("settings file links to /dev/zero", Start(settings=DEV_ZERO), caption="", backends=("linux",)),
    Fault("settings file links to /proc/self/pagemap", Start(settings=PAGEMAP), caption="", backends=("linux",)),
    Fault("font file is a FIFO", Start(font=FIFO), face=False, backends=("linux",)),
    Fault("font file is a socket", Start(font=SOCKET), face=False, backends=("linux",)),
    Fault("font file links to /dev/zero", Start(font=DEV_ZERO), face=False, backends=("linux",)),
    Fault("font file is a directory", Start(font=DIRECTORY), face=False, backends=("linux",)),
    # Where the program's directory cannot be read off /proc/self/exe: never the start directory.
    Fault("program's path over 4095 bytes, started from a folder with other settings", Start(how="deep"),
          act=settings_not_from_the_start_directory, face=True, backends=("linux",)),
    Fault("no /proc, started from a folder with other settings", Start(how="no proc"), root=True,
          act=settings_not_from_the_start_directory, face=True, backends=("linux",)),
    Fault("no /proc, started through a link in a folder with other settings", Start(how="no proc, link"), root=True,
          act=settings_not_from_the_start_directory, face=True, backends=("linux",)),
    Fault("no /proc and started from a descriptor: no directory at all", Start(how="no file"), caption="", root=True,
          act=directory_unknown, face=False, backends=("linux",)),
] + [
    # File names are bytes: folders that hold a backslash, bytes that are not UTF-8, or
    # characters that the locale's code page lacks.
    Fault(f"program in a folder named {os.fsencode(place).decode('utf-8', 'backslashreplace')}, {locale}", Start(place=place, locale=locale),
          act=tips_show, face=True, backends=("linux",))
    for place in ("back\\slash", "caf\udce9", "\u8ba1\u65f6\u5668", "\u03a9mega")
    for locale in ("en_US.UTF-8", "zh_CN.UTF-8", "ja_JP.UTF-8")
]


def directory_for(d, index, start):
    made = lambda what: what(d) if callable(what) else what
    name = os.path.join(f"fault{index}", start.place) if start.place else f"fault{index}"
    return d.program_directory(name, font=made(start.font), settings=made(start.settings),
                               settings_mode=start.settings_mode)


# --- Starts of another kind (Linux) ------------------------------------------------------------

# Settings that are not the program's: a caption of their own and a shutdown two seconds in.
FOREIGN = b"[En]\r\nsh5=Foreign caption\r\n[Shutdown]\r\nAuto=1\r\nDefTime=00:00:02\r\n"
PRIVATE_BUSES = {}  # name: (record file, bus process)
# A mount namespace whose /proc is an empty tmpfs: no /proc/self/exe, no /dev/fd.
WITHOUT_PROC = ["unshare", "--mount", "--propagation", "private", "--",
                "sh", "-c", 'mount -t tmpfs none /proc && exec "$@"', "sh"]


def start_folder(d, name):
    """A folder holding the foreign settings, to start the program from."""
    folder = os.path.join(d.work, name)
    os.makedirs(folder)
    with open(os.path.join(folder, "tavrelon.stt"), "wb") as f:
        f.write(FOREIGN)
    os.chmod(folder, 0o755)
    return folder


def deep_program(d, start, parts):
    """The program and its files in folders below `start`, made one level at a time: their
    whole path is longer than a path may be. Returns the program's path relative to `start`."""
    fd = os.open(start, os.O_RDONLY | os.O_DIRECTORY)
    try:
        for part in parts:
            os.mkdir(part, 0o755, dir_fd=fd)
            deeper = os.open(part, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
            os.close(fd)
            fd = deeper
        for name in (d.program, "digital.ttf", "tavrelon.stt"):
            with open(os.path.join(d.build, name), "rb") as f:
                data = f.read()
            out = os.open(name, os.O_WRONLY | os.O_CREAT, 0o755, dir_fd=fd)
            os.write(out, data)
            os.close(out)
    finally:
        os.close(fd)
    return os.path.join(*parts, d.program)


def fake_libsystemd(d):
    """A folder for LD_LIBRARY_PATH whose libsystemd.so.0 is a library without sd-bus in it."""
    folder = os.path.join(d.work, "no-libsystemd")
    if not os.path.isdir(folder):
        os.makedirs(folder)
        other = next(p for p in ("/lib/x86_64-linux-gnu/libz.so.1", "/usr/lib/x86_64-linux-gnu/libz.so.1",
                                 "/lib64/libz.so.1", "/usr/lib/libz.so.1") if os.path.exists(p))
        shutil.copy(other, os.path.join(folder, "libsystemd.so.0"))
        os.chmod(folder, 0o755)


def special_start(d, index, s, env):
    """The program, started as the row asks."""
    if s.bus:
        address, record, bus = d.private_bus(s.bus)
        PRIVATE_BUSES[s.bus] = (record, bus)
        env = dict(env, DBUS_SYSTEM_BUS_ADDRESS=address)
    if "no-libsystemd" in dict(s.env).get("LD_LIBRARY_PATH", ""):
        fake_libsystemd(d)
    if s.how == "deep":
        # A start folder of about 2,800 bytes, the program 1,400 bytes below it.
        start = start_folder(d, os.path.join(f"fault{index}", *["d" * 200] * 14))
        program = deep_program(d, start, ["e" * 200] * 7)
        return d.launch(start, s.locale, env, program=program, cwd=start)
    if s.how == "no proc":
        d.program_directory(f"fault{index}/program")
        start = start_folder(d, f"fault{index}/start")
        return d.launch(start, s.locale, env, program=f"../program/{d.program}", cwd=start, wrap=WITHOUT_PROC)
    if s.how == "no proc, link":
        # Started through a link beside the other settings: the program's folder is the file's.
        d.program_directory(f"fault{index}/program")
        start = start_folder(d, f"fault{index}/start")
        os.symlink(f"../program/{d.program}", os.path.join(start, d.program))
        return d.launch(start, s.locale, env, program=f"./{d.program}", cwd=start, wrap=WITHOUT_PROC)
    if s.how == "no file":
        # Started from a descriptor (its path is /dev/fd/N) as argv[0] "tavrelon", found nowhere.
        program = os.path.join(d.program_directory(f"fault{index}/program"), d.program)
        start = start_folder(d, f"fault{index}/start")
        run = ["/usr/bin/python3", "-c",
               "import os, sys; os.execve(os.open(sys.argv[1], os.O_RDONLY), ['tavrelon'], os.environ)", program]
        return d.launch(start, s.locale, env, cwd=start, wrap=WITHOUT_PROC, run=run)
    return d.launch(directory_for(d, index, s), s.locale, env)


# Text1 reads 12:00:00 in every start: the columns that its glyphs light (without a caret,
# which lights a whole column) tell its face.
def face_of(panel):
    left, top, right, bottom = sc.TEXT1_BOX
    columns = []
    for x in range(left, right):
        lit = sum(1 for y in range(top, bottom) if max(panel.getpixel((x, y))) > 96)
        if 0 < lit < bottom - top - 4:
            columns.append(x)
    return columns


def start_measured(d, directory, timeout=90):
    """Seconds from the start to the window, and the peak resident memory then, in MB."""
    t0 = now()
    process = d.launch(directory, "en_US.UTF-8")
    window = harness.wait_for(lambda: d.window_of(process) if harness.alive(process) else "ended", timeout=timeout)
    seconds = now() - t0
    peak = None
    with open(f"/proc/{process.pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                peak = int(line.split()[1]) / 1024
    caption = xs.property_string(window, "_NET_WM_NAME") if window and window != "ended" else None
    d.stop_all()
    return seconds, peak, caption


def huge_sparse_settings_file(d, r):
    """A settings file of 1 GB, a hole with the settings after it: the window comes up about as
    fast as with an empty file, in little memory, and with the settings' caption."""
    r.section("  a settings file of 1 GB, nearly all of it a hole")
    empty = d.program_directory("sparse-empty", settings=b"")
    sparse = d.program_directory("sparse-1GB", settings=None)
    with open(os.path.join(sparse, "tavrelon.stt"), "wb") as f:
        f.seek(1 << 30)
        f.write(b"\r\n" + built(d, "tavrelon.stt"))
    runs = {"empty": [], "sparse": []}
    for _ in range(3):
        runs["empty"].append(start_measured(d, empty))
        runs["sparse"].append(start_measured(d, sparse))
    fastest = {name: min(run[0] for run in got) for name, got in runs.items()}
    peak = max(run[1] for run in runs["sparse"])
    r.note(f"to the window: {fastest['empty']:.3f} s with an empty file, {fastest['sparse']:.3f} s with 1 GB; "
           f"peak memory {max(run[1] for run in runs['empty']):.1f} MB and {peak:.1f} MB")
    r.check("1 GB: the window within twice the time of an empty file's", fastest["sparse"] <= 2 * fastest["empty"],
            f"{fastest}")
    r.check("1 GB: peak memory under 20 MB", peak < 20, f"{peak:.1f} MB")
    # With FLTK and the C++ runtime as shared libraries the program took 9.8 MB here; linked in,
    # about 8.0. The bound leaves room for the window managers' differences, not for those 2 MB.
    heaviest = max(run[1] for run in runs["empty"])
    r.check("an empty file: peak memory under 9.0 MB", heaviest < 9.0, f"{heaviest:.2f} MB")
    captions = {run[2] for run in runs["sparse"]}
    r.check("1 GB: the settings after the hole are read", captions == {sc.caption_of(d, "en_US.UTF-8")}, f"{captions}")


def endless_settings_file(d, r):
    """A settings file without end (a link to /proc/self/pagemap): the window comes up within a
    second of the time that an empty file takes."""
    r.section("  a settings file without end")
    empty = d.program_directory("endless-empty", settings=b"")
    endless = d.program_directory("endless", settings=PAGEMAP)
    runs = {"empty": [], "endless": []}
    for _ in range(3):
        runs["empty"].append(start_measured(d, empty))
        runs["endless"].append(start_measured(d, endless, timeout=10))
    fastest = {name: min(run[0] for run in got) for name, got in runs.items()}
    r.note(f"to the window: {fastest['empty']:.3f} s with an empty file, {fastest['endless']:.3f} s without end")
    r.check("without end: the window within a second of an empty file's time",
            fastest["endless"] <= fastest["empty"] + 1.0, f"{fastest}")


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
    for f in [f for f in cases if f.root and os.geteuid() != 0]:
        r.skip(f.name, "it needs root's rights for a mount namespace")
    cases = [f for f in cases if not (f.root and os.geteuid() != 0)]
    starts = list(dict.fromkeys(f.start for f in cases))
    t_start = now()
    processes = []
    for i, s in enumerate(starts):
        env = {k: v.format(work=d.work) for k, v in s.env}
        processes.append(special_start(d, i, s, env))
    apps, placed = {}, []
    for s, process, place in zip(starts, processes, slots(len(starts))):
        window = harness.wait_for(lambda: d.window_of(process) if harness.alive(process) else "ended", timeout=20)
        names = ", ".join(f.name for f in cases if f.start == s)
        if not r.check(f"{names}: the window comes up", window and window != "ended"):
            continue
        g = xs.geometry(window)
        r.check(f"{names}: 245 x 112", (g["width"], g["height"]) == sc.CLIENT, f"{g['width']}x{g['height']}")
        xs.move_window(window, *place)
        apps[s] = sc.App(process, window, s.locale)
        placed.append((apps[s], place))
        harness.wait_for(lambda: apps[s].origin() == place, timeout=2)
    r.note(f"{len(starts)} programs up and in place in {now() - t_start:.1f} s")
    time.sleep(0.5)  # the last one's first ticks
    # On a busy machine, with this many programs, a window may reach its place or draw its
    # first tick later: the first screenshot waits for every one of them (10 s at most).
    harness.wait_for(lambda: all(app.origin() == place for app, place in placed), timeout=10, step=0.2)

    def all_drawn():
        shot = xs.screenshot(os.path.join(d.work, "faults-a.png"))
        return shot if all(sc.white_in_pv(app.panel(shot)) >= 50 for app in apps.values()) else None
    a = harness.wait_for(all_drawn, timeout=10, step=0.2) or xs.screenshot(os.path.join(d.work, "faults-a.png"))
    ticking = dict(zip(apps, sc.changes(d, list(apps.values()), a, [sc.PV, sc.PV1])))
    for f in cases:
        app = apps.get(f.start)
        if app is None:
            continue
        pa = app.panel(a)
        r.check(f"{f.name}: the elapsed read-out is drawn", sc.white_in_pv(pa) >= 50, f"{sc.white_in_pv(pa)}")
        r.check(f"{f.name}: both read-outs tick", ticking[f.start])
        want = sc.caption_of(d, f.start.locale) if f.caption else ""
        r.check(f"{f.name}: the caption", (app.caption() or "") == want, f"{app.caption()!r}")
        if f.face is not None and Start() in apps:
            same = face_of(pa) == face_of(apps[Start()].panel(a))
            r.check(f"{f.name}: " + ("the digital face" if f.face else "not the digital face"), same == f.face)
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
    if d.name == "linux":
        huge_sparse_settings_file(d, r)
        endless_settings_file(d, r)
