"""The elapsed read-out filmed from the screen and read as text, and the frames checked
against what a display tick every 100 ms would have shown at their moments.

Film(...) starts a process of its own (this file run as a script) that reads the read-out's
pixels from the X server every few milliseconds and writes each change, read as text, with
the moments between which it appeared. Moments are the boot-time clock's milliseconds, the
program's own tick counter, so that the fast digit is known from outside: it is the hundreds
of milliseconds of the counter at the tick that drew the frame.

The digital face's digits are seven segments, 19 pixels apart at 96 dpi; a colon or the point
takes 9. Each digit is read from the middle of its seven segments.
"""

import json
import os
import subprocess
import sys
import time

# The harness's folder, also when this file runs as the filming process.
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import xsession as xs  # noqa: E402

# Segment a to g (top, upper right, lower right, bottom, lower left, upper left, middle):
# where each lies in a digit's cell of the read-out box, which the text starts 8 pixels above.
SEGMENTS = [(9, 3), (15, 7), (15, 15), (9, 20), (2, 15), (2, 7), (9, 11)]
DIGITS = {"abcdef": "0", "bc": "1", "abdeg": "2", "abcdg": "3", "bcfg": "4", "acdfg": "5", "acdefg": "6",
          "abc": "7", "abcdefg": "8", "abcdfg": "9"}
# "HH:MM:SS.D": where each character starts, in pixels of the box.
DIGIT_AT = [0, 19, 47, 66, 94, 113, 141]
TEXT_FORM = "dd:dd:dd.d"
LIT = 128  # the green channel of white ink; the well is near-black


def boot_ms():
    return time.clock_gettime(time.CLOCK_BOOTTIME) * 1000.0


def read_text(pixels, width, bytes_per_line):
    """The read-out's text, or None where a digit is none of the ten."""
    def lit(x, y):
        return pixels[y * bytes_per_line + x * 4 + 1] > LIT

    digits = []
    for left in DIGIT_AT:
        if left + 16 > width:
            return None
        on = "".join(name for name, (x, y) in zip("abcdefg", SEGMENTS) if lit(left + x, y))
        if on not in DIGITS:
            return None
        digits.append(DIGITS[on])
    text = iter(digits)
    return "".join(next(text) if c == "d" else c for c in TEXT_FORM)


def _grab(x, y, width, height, out_path, stop_path, seconds, step_ms):
    with xs.root_connection() as (display, root):
        _film(display, root, (x, y, width, height), out_path, stop_path, seconds, step_ms)


def _film(display, root, box, out_path, stop_path, seconds, step_ms):
    x, y, width, height = box
    last, before = None, boot_ms()
    end = before + seconds * 1000
    with open(out_path, "w") as out:
        while boot_ms() < end and not os.path.exists(stop_path):
            asked = boot_ms()
            grabbed = xs.area_pixels(display, root, x, y, width, height)
            got = boot_ms()
            if grabbed:
                pixels, line = grabbed
                if pixels != last:
                    # It came after the grab before this one was asked for.
                    out.write(json.dumps([before, got, read_text(pixels, width, line)]) + "\n")
                    out.flush()
                    last = pixels
            before = asked
            time.sleep(step_ms / 1000)


class Film:
    """Films a box of the screen (x, y, width, height) until stop() or `seconds`."""

    def __init__(self, work, box, seconds=60, step_ms=3):
        self.path = os.path.join(work, f"film-{time.monotonic_ns()}.jsonl")
        self.stop_path = self.path + ".stop"
        self.process = subprocess.Popen([sys.executable, os.path.abspath(__file__), *map(str, box), self.path,
                                         self.stop_path, str(seconds), str(step_ms)])
        # Filming once the first grab is written.
        deadline = time.monotonic() + 10
        while not self.frames() and time.monotonic() < deadline and self.process.poll() is None:
            time.sleep(0.01)

    def frames(self):
        """[(appeared after, seen by, text)] in boot-time milliseconds; text None: unreadable."""
        try:
            with open(self.path) as f:
                return [tuple(json.loads(line)) for line in f if line.endswith("\n")]
        except FileNotFoundError:
            return []

    def stop(self):
        open(self.stop_path, "w").close()
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        return self.frames()


# --- What a display tick every 100 ms would have shown ------------------------------------------

# How long after its tick a frame may appear: the X server's refresh and a busy machine.
LAG_MS = 60
TICK_MS = 100
# A frame replaced by another of the same tick within this, a refresh, is passing: a server
# without real refreshes (Xvfb) copies two presents for one refresh a moment apart.
PASSING_MS = 17


def passing(frames):
    """The frames that a frame of the same tick replaced within a refresh."""
    return [f for f, g in zip(frames, frames[1:])
            if f[2] is not None and g[2] is not None and f[2][-1] == g[2][-1] and g[1] - f[0] <= PASSING_MS]


def digit_at(ms):
    return str(int(ms // TICK_MS) % 10)


def rounded_seconds(ms):
    return int((ms + 500) // 1000)


def hms(seconds):
    return f"{seconds // 3600:02d}:{seconds % 3600 // 60:02d}:{seconds % 60:02d}"


def run_of(starts, moment):
    """The runs of timing (indexes into starts: each start's (earliest, latest) moment) that may
    be in effect at a moment."""
    runs = [i for i, (earliest, latest) in enumerate(starts) if earliest <= moment]
    # A click is taken a little after the driver has seen its presses go through.
    possible = [i for i in runs if i == runs[-1] or starts[i + 1][1] + LAG_MS >= moment] if runs else []
    return possible


def could_show(text, appeared, seen, starts, lag=LAG_MS):
    """Whether some tick between `lag` before the frame appeared and when it was seen would
    have drawn this text, in a run of timing that may be in effect then."""
    if text is None:
        return False
    earliest = appeared - lag
    digits = {digit_at(t) for t in range(int(earliest), int(seen) + 1, 5)} | {digit_at(seen)}
    if text[-1] not in digits:
        return False
    for run in set(run_of(starts, earliest)) | set(run_of(starts, seen)):
        first, last = starts[run]
        low, high = rounded_seconds(earliest - last), rounded_seconds(seen - first)
        if any(text[:-2] == hms(s) for s in range(max(low, 0), high + 1)):
            return True
    return False


def faults(frames, starts, pauses=(), request=None, target=None, ticked=False):
    """What in a film differs from what the 100 ms tick would have shown: starts are the
    (earliest, latest) moments of each start of timing, the first the program's; pauses the
    (stop, go on) moments of the process; request when the shutdown was asked for; ticked when
    the film is of the program drawing at each tick itself. Returns a list of texts, empty when
    none differ."""
    out = []
    shown = [(a, b, t) for a, b, t in frames if a >= starts[0][1]]
    # Before the first tick the read-out shows the toolkit's background.
    while shown and shown[0][2] is None:
        shown.pop(0)
    brief = passing(shown)
    shown = [f for f in shown if f not in brief]
    previous = None
    for appeared, seen, text in shown:
        # The first frame is the window's first paint, when the window manager has mapped it:
        # the drawing of the latest tick before then, up to a tick old, as with the plain tick.
        lag = LAG_MS + (TICK_MS if previous is None else 0)
        if not could_show(text, appeared, seen, starts, lag):
            out.append(f"{text} at {appeared - starts[0][0]:.0f}-{seen - starts[0][0]:.0f} ms")
        if previous is not None and text is not None and previous[2] is not None:
            step = (int(text[-1]) - int(previous[2][-1])) % 10
            paused = any(stop - LAG_MS <= appeared and previous[0] <= go + LAG_MS for stop, go in pauses)
            # A run started again: the frame of the same tick drawn again for it.
            restarted = step == 0 and any(earliest <= appeared <= latest + LAG_MS for earliest, latest in starts[1:])
            # A tick that came late, the frame before it shown half a tick longer: a step of two.
            late = step == 2 and appeared - previous[0] >= 1.5 * TICK_MS
            # A timer that runs on its own phase, held up on a busy machine past the turn of a
            # tenth, draws the same digit twice or skips one: the tick itself, not a fault.
            late = late or (ticked and step in (0, 2))
            # Each tick's digit one on from the last, unless a pause or a slow grab came between.
            if step != 1 and not (paused or restarted or late) and seen - appeared < TICK_MS / 2:
                out.append(f"{previous[2]} then {text} at {appeared - starts[0][0]:.0f} ms")
        previous = (appeared, seen, text)
    for i, (stop, go) in enumerate(pauses):
        moved = [a for a, b, _ in shown if b > go]
        # Frames queued ahead for longer than the stop keep the read-out moving through it; a
        # request as it goes on then freezes the frame due, which has come already.
        kept_on = [a for a, _, _ in shown if stop + TICK_MS < a and go - TICK_MS - LAG_MS <= a <= go]
        frozen_at_once = request is not None and go <= request <= go + 2 * TICK_MS
        if (not moved or moved[0] > go + TICK_MS + LAG_MS) and not (kept_on and frozen_at_once):
            around = [f"{t} at {a - go:+.0f}" for a, _, t in shown if go - 300 < a < go + 300]
            out.append(f"stop {i + 1}: still at {(moved[0] - go) if moved else None} ms after going on "
                       f"({', '.join(around)})")
    if request is not None:
        # The frame whose text the check matched may reach the screen at its refresh, a moment
        # after the request: the last, within LAG_MS.
        late = [(a, t) for a, _, t in shown if a > request + 5]
        if late and target is not None and late[-1][1] is not None and late[-1][1][:-2] == target:
            if late[-1][0] <= request + LAG_MS:
                late.pop()
        after = [f"{t} at {a - request:+.0f} ms" for a, t in late]
        if after:
            out.append("after the request: " + ", ".join(after))
        stays = shown[-1][2] if shown else None
        if target is not None and (stays is None or stays[:-2] != target):
            out.append(f"{stays} stays, not {target}")
    return out


if __name__ == "__main__":
    _grab(*map(int, sys.argv[1:5]), sys.argv[5], sys.argv[6], float(sys.argv[7]), float(sys.argv[8]))
