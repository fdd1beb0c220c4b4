"""The figures of a bench run, summarised: median and spread of the rounds, and ratios."""

import statistics

LINUX_ORDER = ["Tavrelon", "Tavrelon without Present", "KShutdown", "FLTK window", "Cells client"]
# The Linux program as it runs where the X server has Present, and where it has not.
OURS = ["Tavrelon", "Tavrelon without Present"]
REFERENCE = "KShutdown"

# key, label, unit, how to get the value from one round
METRICS = [
    ("memory", "Peak resident memory (VmHWM)", "MB", lambda r: r["hwm_kb"] / 1024),
    ("cpu", "CPU over {s} s: program", "ms", lambda r: r["cpu_s"] * 1e3),
    ("x_cpu", "CPU over {s} s: X server", "ms", lambda r: r["x_cpu_s"] * 1e3),
    ("total_cpu", "CPU over {s} s: program + X server", "ms", lambda r: (r["cpu_s"] + r["x_cpu_s"]) * 1e3),
    ("map", "Start to first window mapped", "ms", lambda r: r["map_ms"]),
    ("start_cpu", "CPU from start to first map", "ms", lambda r: r["start_cpu_s"] * 1e3),
    ("wakeups", "Wake-ups per second: program", "/s", lambda r: r["wakeups_per_s"]),
    ("x_wakeups", "Wake-ups per second: X server", "/s", lambda r: r["x_wakeups_per_s"]),
    # With a compositing manager only: it draws too.
    ("compositor_cpu", "CPU over {s} s: xcompmgr", "ms", lambda r: r["compositor_cpu_s"] * 1e3),
    ("all_cpu", "CPU over {s} s: program + X server + xcompmgr", "ms",
     lambda r: (r["cpu_s"] + r["x_cpu_s"] + r["compositor_cpu_s"]) * 1e3),
    ("compositor_wakeups", "Wake-ups per second: xcompmgr", "/s", lambda r: r["compositor_wakeups_per_s"]),
]
# The figures-only conditions, in the order of the report.
CONDITIONS = [("compositing", "With a compositing manager (xcompmgr as it runs by default)"),
              ("scale-2", "At desktop scale 2 (Xft.dpi 192)")]


class Spread:
    def __init__(self, values):
        self.values = sorted(v for v in values if v is not None)
        self.median = statistics.median(self.values) if self.values else None
        self.low = self.values[0] if self.values else None
        self.high = self.values[-1] if self.values else None

    def __bool__(self):
        return bool(self.values)


def reading(value, figures_of_round):
    """One figure of one round; None where that run did not record it."""
    try:
        return value(figures_of_round)
    except (KeyError, TypeError):
        return None


def summarise(results, programs=None):
    """{program: {metric: Spread}}, with an empty dict for a program that did not run.
    programs: another set of rounds than the plain ones (a condition's)."""
    programs = results["programs"] if programs is None else programs
    summary = {}
    for name in LINUX_ORDER:
        program = programs.get(name, {})
        rounds = [r for r in program.get("rounds", []) if "error" not in r]
        summary[name] = {key: Spread([reading(value, r) for r in rounds]) for key, _, _, value in METRICS} if rounds else {}
    return summary


def ratio(summary, name, key):
    ours, theirs = summary.get(name, {}).get(key), summary.get(REFERENCE, {}).get(key)
    if not ours or not theirs or not theirs.median:
        return None
    return ours.median / theirs.median


def copies(results):
    """The copies of the program at once against the one: {"four": {metric: Spread},
    "one": {metric: Spread}, "ratio": Spread of each round's program + X server of the copies
    over the same round's one}."""
    rounds = results.get("copies", {}).get("rounds", [])
    ones = results["programs"].get("Tavrelon", {}).get("rounds", [])

    def total(r):
        return r["cpu_s"] + r["x_cpu_s"]

    pairs = [(r, one) for r, one in zip(rounds, ones) if "error" not in r and "error" not in one]
    kept = [r for r in rounds if "error" not in r]
    return {
        "four": {key: Spread([reading(value, r) for r in kept]) for key, _, _, value in METRICS},
        "one": {key: Spread([reading(value, one) for _, one in pairs]) for key, _, _, value in METRICS},
        "ratio": Spread([total(r) / total(one) for r, one in pairs if total(one) > 0]),
    }


WINE_PARTS = [("program", "program"), ("wineserver", "Wine server"), ("x", "X server")]
WINE_REFERENCE = "minimal 10 Hz Win32"


def wine_cpu(results):
    """{program: {part or "total" or "<part>_wakeups": Spread}} of the Wine CPU rounds, in ms
    over the measured seconds; the total is program, Wine server and X server together."""
    summary = {}
    for name, rounds in results.get("windows", {}).get("cpu", {}).items():
        rounds = [r for r in rounds if "error" not in r]
        if not rounds:
            summary[name] = {}
            continue
        figures = {part: Spread([r[f"{part}_cpu_s"] * 1e3 for r in rounds]) for part, _ in WINE_PARTS + [("others", "")]}
        figures["total"] = Spread([sum(r[f"{part}_cpu_s"] for part, _ in WINE_PARTS) * 1e3 for r in rounds])
        for part in ("program", "wineserver"):
            figures[f"{part}_wakeups"] = Spread([r[f"{part}_wakeups_per_s"] for r in rounds])
        figures["seconds"] = rounds[0]["seconds"]
        summary[name] = figures
    return summary


def wine_ratio(summary, name):
    ours, theirs = summary.get(name, {}).get("total"), summary.get(WINE_REFERENCE, {}).get("total")
    return ours.median / theirs.median if ours and theirs and theirs.median else None


def pixels_same(results):
    """(runs compared, runs the same, unmatched frames) over every platform and locale."""
    compared = same = unmatched = 0
    for runs in results.get("pixels", {}).get("runs", {}).values():
        for figures in runs.values() if isinstance(runs, dict) and "error" not in runs else []:
            if "error" in figures:
                continue
            compared += 1
            same += 1 if figures["same"] else 0
            unmatched += sum(figures[b]["checked"] - figures[b]["matched"] for b in ("Pv", "Pv1"))
    return compared, same, unmatched


def errors(results):
    return [(name, i + 1, r["error"]) for name, program in results["programs"].items()
            for i, r in enumerate(program.get("rounds", [])) if "error" in r]


def within(value, limit):
    """A limit reached exactly is met, also where the seconds summed to it are not exact in binary."""
    return value <= limit * (1 + 1e-9)


def targets(results, summary):
    """(target, measured, met) for each target; met is None where it could not be measured."""
    rows = []

    def against_reference(label, key, limit, describe, name="Tavrelon"):
        value = ratio(summary, name, key)
        if value is None:
            rows.append((label, "not measured", None))
        else:
            rows.append((label, describe(value), None if limit is None else value <= limit))

    against_reference("Resident memory at most 1/10 of KShutdown's", "memory", 0.1,
                      lambda v: f"{v:.3f} of KShutdown's (1/{1 / v:.0f})")
    against_reference("CPU over 60 s (program + X server) at most KShutdown's", "total_cpu", 1.0,
                      lambda v: f"{v:.2f} times KShutdown's")
    against_reference("Start to first map at most 1/10 of KShutdown's", "map", 0.1,
                      lambda v: f"{v:.3f} of KShutdown's (1/{1 / v:.0f})")

    together = copies(results)["ratio"]
    rows.append(("Four copies at once (programs + X server) at most 1.5 times one",
                 f"{together.median:.2f} times one" if together else "not measured",
                 within(together.median, 1.5) if together else None))
    memory = summary.get("Tavrelon", {}).get("memory")
    rows.append(("Peak resident memory no more than 9.0 MB", f"{memory.median:.2f} MB" if memory else "not measured",
                 memory.median <= 9.0 if memory else None))
    # The figure before the per-tick work, which it must not make worse.
    start = summary.get("Tavrelon", {}).get("map")
    if start:
        rows.append(("Start to first map no slower than before (21 ms)", f"{start.median:.1f} ms",
                     start.median <= 21 * 1.1))
    against_reference("CPU over 60 s (program + X server) without Present, for information", "total_cpu", None,
                      lambda v: f"{v:.2f} times KShutdown's", name="Tavrelon without Present")
    ticks = results.get("per_tick", {}).get("Tavrelon without Present")
    if ticks:
        rows.append(("Per tick without Present at most 8k instructions in the program and 8k in the X server",
                     f"{ticks['program_per_tick'] / 1e3:.1f}k and {ticks['server_per_tick'] / 1e3:.1f}k",
                     ticks["program_per_tick"] <= 8000 and ticks["server_per_tick"] <= 8000))
    else:
        rows.append(("Per tick without Present at most 8k instructions in the program and 8k in the X server",
                     "not measured",
                     None))
    value = wine_ratio(wine_cpu(results), "Tavrelon.exe")
    rows.append(("Windows program under Wine (program, Wine server, X server) at most the minimal "
                 "10 Hz program's", "not measured" if value is None else f"{value:.2f} times", None if value is None
                 else value <= 1.0))
    compared, same, unmatched = pixels_same(results)
    rows.append(("Both read-outs draw the same pixels as the earlier build (Linux and Wine, three locales)",
                 "not measured" if not compared else
                 f"{same} of {compared} runs the same" + (f", {unmatched} frames differ" if unmatched else ""),
                 None if not compared else same == compared))

    windows = results.get("windows", {})
    if windows.get("built"):
        size = windows["size_bytes"]
        rows.append(("Windows exe under 1 MB", f"{size / 1024:.0f} KiB", size < 1024 * 1024))
        foreign = windows["foreign_imports"]
        rows.append(("Windows exe needs no DLL beyond Windows' own",
                     "only Windows' own" if not foreign else "also " + ", ".join(foreign), not foreign))
    else:
        rows.append(("Windows exe under 1 MB, no DLL beyond Windows' own", "not built", None))
    return rows


def wine_startup(results):
    windows = results.get("windows", {})
    startup = windows.get("startup", {})
    spreads = {name: Spread([v for v in values if v is not None]) for name, values in startup.items()}
    minimal, ours = spreads.get("minimal Win32"), spreads.get("Tavrelon.exe")
    value = ours.median / minimal.median if minimal and ours else None
    return spreads, value
