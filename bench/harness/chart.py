"""The bench's bar chart: one panel per figure, a bar per program at the median of the
rounds, a whisker from the smallest to the largest round."""

import math
import os

from PIL import Image, ImageDraw, ImageFont

import figures

COLOURS = {
    "Tavrelon": (46, 125, 50),
    "Tavrelon without Present": (110, 170, 90),
    "KShutdown": (30, 90, 160),
    "FLTK window": (150, 150, 150),
    "Cells client": (190, 150, 60),
    "minimal 10 Hz Win32": (150, 150, 150),
    "Tavrelon.exe, earlier build": (170, 200, 170),
    "minimal Win32": (150, 150, 150),
    "Tavrelon.exe": (46, 125, 50),
}
SERVER_SHADE = 0.45  # the X server's part of a CPU bar, lighter than the program's
PANEL_W, PANEL_H = 400, 330
COLUMNS = 3


def wrapped(draw, text, face, width):
    """The text in lines no wider than width where its words allow."""
    lines = []
    for word in text.split():
        if lines and draw.textlength(lines[-1] + " " + word, font=face) <= width:
            lines[-1] += " " + word
        else:
            lines.append(word)
    return lines


def font(size, bold=False):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    path = os.path.join("/usr/share/fonts/truetype/dejavu", name)
    try:
        return ImageFont.truetype(path, size)
    except OSError:
        return ImageFont.load_default()


def lighter(colour, amount):
    return tuple(int(c + (255 - c) * amount) for c in colour)


def nice_top(value):
    """A round axis end at or above value, and its step."""
    if value <= 0:
        return 1, 0.25
    power = 10 ** math.floor(math.log10(value))
    for step in (0.1, 0.2, 0.25, 0.5, 1, 2, 2.5, 5, 10):
        if value / (step * power) <= 5:
            return math.ceil(value / (step * power) - 1e-9) * step * power, step * power
    return value, value / 5


def label(value):
    if value >= 100:
        return f"{value:.0f}"
    if value >= 10:
        return f"{value:.1f}"
    return f"{value:.2f}"


def panel(draw, origin, title, unit, bars):
    """bars: (name, [(Spread, colour)] stacked from the bottom, whisker Spread, or None when not built)."""
    x0, y0 = origin
    draw.text((x0 + 14, y0 + 10), title, fill=(20, 20, 20), font=font(15, bold=True))
    left, right, top, bottom = x0 + 62, x0 + PANEL_W - 16, y0 + 56, y0 + PANEL_H - 46
    highest = max([whisker.high for _, stack, whisker in bars if stack and whisker] or [1])
    axis_top, step = nice_top(highest * 1.12)
    small = font(12)
    tick = 0.0
    while tick <= axis_top + 1e-9:
        y = bottom - (bottom - top) * tick / axis_top
        draw.line((left, y, right, y), fill=(225, 225, 225))
        text = f"{tick:g}"
        draw.text((left - 8 - draw.textlength(text, font=small), y - 7), text, fill=(90, 90, 90), font=small)
        tick += step
    draw.text((x0 + 14, y0 + 32), unit, fill=(90, 90, 90), font=small)
    draw.line((left, bottom, right, bottom), fill=(60, 60, 60))

    slot = (right - left) / max(len(bars), 1)
    width = min(70, slot * 0.55)
    for i, (name, stack, whisker) in enumerate(bars):
        centre = left + slot * (i + 0.5)
        for row, line in enumerate(wrapped(draw, name, small, slot - 4)):
            draw.text((centre - draw.textlength(line, font=small) / 2, bottom + 6 + 13 * row), line, fill=(20, 20, 20),
                      font=small)
        if not stack:
            text = "not built"
            draw.text((centre - draw.textlength(text, font=small) / 2, bottom - 20), text, fill=(160, 40, 40),
                      font=small)
            continue
        base = 0.0
        for spread, colour in stack:
            y_low = bottom - (bottom - top) * base / axis_top
            base += spread.median
            y_high = bottom - (bottom - top) * base / axis_top
            draw.rectangle((centre - width / 2, y_high, centre + width / 2, y_low), fill=colour)
        if whisker.high > whisker.low:
            y_min = bottom - (bottom - top) * whisker.low / axis_top
            y_max = bottom - (bottom - top) * whisker.high / axis_top
            draw.line((centre, y_min, centre, y_max), fill=(20, 20, 20), width=2)
            for y in (y_min, y_max):
                draw.line((centre - 8, y, centre + 8, y), fill=(20, 20, 20), width=2)
        text = label(whisker.median)
        y_text = bottom - (bottom - top) * max(whisker.high, whisker.median) / axis_top - 18
        draw.text((centre + width / 2 + 4 if whisker.high > whisker.low else centre - draw.textlength(text, font=small)
                   / 2, y_text), text, fill=(20, 20, 20), font=small)


def draw(results, path):
    summary = figures.summarise(results)
    seconds = f"{results['seconds']:g}"

    def simple(key):
        return [(name, [(summary[name][key], COLOURS[name])] if summary[name] else None,
                 summary[name].get(key) if summary[name] else None) for name in figures.LINUX_ORDER]

    cpu_bars = []
    for name in figures.LINUX_ORDER:
        s = summary[name]
        cpu_bars.append((name, [(s["cpu"], COLOURS[name]), (s["x_cpu"], lighter(COLOURS[name], SERVER_SHADE))]
                         if s else None, s.get("total_cpu") if s else None))
    panels = [
        ("Peak resident memory", "MB", simple("memory")),
        (f"CPU over {seconds} s", "ms (dark: program, light: X server)", cpu_bars),
        ("Start to first window mapped", "ms", simple("map")),
        ("Wake-ups per second", "context switches / s, program", simple("wakeups")),
    ]
    spreads, _ = figures.wine_startup(results)
    if spreads:
        panels.append(("Start-up under Wine", "ms to first map",
                       [(name, [(spread, COLOURS[name])] if spread else None, spread or None)
                        for name, spread in spreads.items()]))
    else:
        panels.append(("Start-up under Wine", "ms to first map", [("Tavrelon.exe", None, None)]))

    wine = figures.wine_cpu(results)
    if wine:
        panels.append(("CPU under Wine, steady", "ms over {:g} s (program, Wine server, X)".format(
            next((w["seconds"] for w in wine.values() if w), 0)),
            [(name.replace(", earlier build", " before"),
              [(w[part], lighter(COLOURS[name], shade)) for (part, _), shade in zip(figures.WINE_PARTS, (0, 0.3, 0.55))]
              if w else None, w.get("total") if w else None) for name, w in wine.items()]))
    rows = math.ceil((len(panels) + 1) / COLUMNS)
    image = Image.new("RGB", (PANEL_W * COLUMNS, PANEL_H * rows + 40), (255, 255, 255))
    draw_ = ImageDraw.Draw(image)
    for i, (title, unit, bars) in enumerate(panels):
        panel(draw_, (PANEL_W * (i % COLUMNS), 40 + PANEL_H * (i // COLUMNS)), title, unit, bars)

    m = results["machine"]
    draw_.text((14, 10), f"Tavrelon bench, {m['date']}: median of {results['rounds']} rounds, whiskers min–max",
               fill=(20, 20, 20), font=font(16, bold=True))
    notes = [
        f"{m['nproc']} × {m['cpu']}",
        f"{m['memory_gib']} GiB, Linux {m['kernel']}",
        f"{m['os']}",
        f"commit {m['commit']}",
        "one Xvfb, no window manager",
    ]
    windows = results.get("windows", {})
    if windows.get("built"):
        notes.append(f"tavrelon.exe: {windows['size_bytes'] / 1024:.0f} KiB")
        notes.append("imports: " + ("Windows' own only" if not windows["foreign_imports"]
                                    else ", ".join(windows["foreign_imports"])))
    i = len(panels)
    x, y = PANEL_W * (i % COLUMNS) + 20, 40 + PANEL_H * (i // COLUMNS) + 20
    for line in notes:
        draw_.text((x, y), line, fill=(60, 60, 60), font=font(13))
        y += 22
    image.save(path, optimize=True)
