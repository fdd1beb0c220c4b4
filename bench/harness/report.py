"""Writes a bench run's figures as a Markdown table and a PNG bar chart.

    /usr/bin/python3 bench/harness/report.py RESULTS.json OUT_DIR [PIXELS.json PER_TICK.json]

The pixel comparison's and the per-tick profiles' figures, when given, are kept in
RESULTS.json beside the rest.
"""

import json
import os
import sys

import chart
import figures
from paths import ROOT


def cell(spread, unit):
    if not spread:
        return "–"
    digits = 0 if spread.median >= 100 else 1 if spread.median >= 10 else 2
    if spread.low == spread.high:
        return f"{spread.median:.{digits}f} {unit}"
    return f"{spread.median:.{digits}f} {unit} ({spread.low:.{digits}f}–{spread.high:.{digits}f})"


def program_table(summary, programs, seconds):
    """The programs side by side, the ones that ran in this set of rounds, with our ratios to
    KShutdown."""
    order = [name for name in figures.LINUX_ORDER if name in programs]
    ours = [name for name in figures.OURS if name in programs]
    header = ["", *order, *(f"{name} / KShutdown" for name in ours)]
    # "Cells client": bench/clients/cells_client.cpp, the floor of drawing the two read-outs on X.
    lines = ["| " + " | ".join(header) + " |", "|" + "|".join(["---"] + ["--:"] * (len(header) - 1)) + "|"]
    for key, label, unit, _ in figures.METRICS:
        if not any(summary[name] and summary[name][key] for name in order):
            continue  # a figure that this run did not record
        row = [label.format(s=seconds)]
        for name in order:
            if not summary[name]:
                row.append("not built" if not programs[name].get("built") else "failed")
            else:
                row.append(cell(summary[name][key], unit))
        for name in ours:
            value = figures.ratio(summary, name, key)
            row.append("–" if value is None else f"{value:.3g}")
        lines.append("| " + " | ".join(row) + " |")
    return lines


def copies_table(results):
    copies = results.get("copies", {})
    if not copies.get("rounds"):
        return []
    together = figures.copies(results)
    places = ", ".join(f"+{x}+{y}" for x, y in copies["places"])
    lines = [f"Four copies of Tavrelon at once on the same Xvfb, each with its own home, its window moved to "
             f"{places} (the top left corners of the screen's quarters, so that none covers another's "
             f"read-outs), over the same {results['seconds']:g} s, against the one of the same round:", "",
             "| | one | four | four / one |", "|---|--:|--:|--:|"]
    for key, label, unit, _ in figures.METRICS:
        four, one = together["four"][key], together["one"][key]
        if not four or key in ("map", "start_cpu"):
            continue
        label = label.format(s=f"{results['seconds']:g}").replace("program", "programs")
        if key == "memory":
            label += ", the largest copy's"
        row = [label, cell(one, unit), cell(four, unit),
               f"{four.median / one.median:.3g}" if one and one.median else "–"]
        lines.append("| " + " | ".join(row) + " |")
    if together["ratio"]:
        ratio = together["ratio"]
        spread = f" ({ratio.low:.3g}–{ratio.high:.3g})" if ratio.low != ratio.high else ""
        lines.append(f"| Each round's programs + X server, four over one | | | {ratio.median:.3g}{spread} |")
    for i, r in enumerate(copies["rounds"]):
        if "error" in r:
            lines.append(f"| Round {i + 1} | | {r['error']} | |")
    return lines + [""]


def conditions_tables(results):
    """The figures-only conditions, each beside the plain program + X server figure."""
    lines = []
    plain = figures.summarise(results)
    for key, title in figures.CONDITIONS:
        condition = results.get("conditions", {}).get(key)
        if not condition:
            continue
        if "error" in condition:
            lines += [f"{title}: {condition['error']}", ""]
            continue
        seconds = f"{condition['seconds']:g}"
        lines.append(f"{title}, for information: {condition['rounds']} rounds of {seconds} s on an Xvfb of its own, "
                     f"the programs in turn (the plain figure of the same programs above, over "
                     f"{results['seconds']:g} s, for comparison):")
        lines.append("")
        summary = figures.summarise(results, condition["programs"])
        lines += program_table(summary, condition["programs"], seconds)
        plain_row = [f"Plain: CPU over {results['seconds']:g} s: program + X server"]
        for name in [n for n in figures.LINUX_ORDER if n in condition["programs"]]:
            plain_row.append(cell(plain[name].get("total_cpu"), "ms") if plain.get(name) else "–")
        for name in [n for n in figures.OURS if n in condition["programs"]]:
            value = figures.ratio(plain, name, "total_cpu")
            plain_row.append("–" if value is None else f"{value:.3g}")
        lines.append("| " + " | ".join(plain_row) + " |")
        for name, round_number, error in figures.errors(condition):
            lines.append("")
            lines.append(f"{name}, round {round_number}: {error}")
        lines.append("")
    return lines


def markdown(results):
    summary = figures.summarise(results)
    seconds = f"{results['seconds']:g}"
    lines = []
    m = results["machine"]
    lines.append(f"Measured {m['date']} on {m['nproc']} × {m['cpu']}, {m['memory_gib']} GiB, Linux {m['kernel']}, "
                 f"{m['os']}; commit {m['commit']}. {results['rounds']} rounds, the programs one after the other "
                 f"on one Xvfb with no window manager; each program's minute starts {results['settle_s']:g} s after "
                 f"its first map. Median (min–max) of the rounds.")
    linux = results.get("linux_program", {})
    if linux.get("id"):
        lines.append("")
        path = linux["path"]
        shown = os.path.relpath(path, ROOT) if path.startswith(ROOT + os.sep) else path
        lines.append(f"Linux program: {shown} ({linux['id']}).")
    lines.append("")
    lines += program_table(summary, results["programs"], seconds)
    lines.append("")
    lines += copies_table(results)
    lines += conditions_tables(results)

    floor = figures.Spread(results.get("wakeup_floor_us", []))
    if floor:
        lines.append(f"The floor on this machine: a process that does nothing but wake every 100 ms spends "
                     f"{cell(floor, 'µs')} of CPU per wake-up, {floor.median * 600 / 1e3:.0f} ms a minute "
                     f"at ten wake-ups a second.")
        lines.append("")

    ticks = results.get("per_tick", {})
    if ticks:
        lines.append("Instructions per display tick, the program and the X server each under callgrind on an Xvfb "
                     "of their own (bench/results/profile-ticks-*.txt):")
        lines.append("")
        lines.append("| | ticks | program | X server | together |")
        lines.append("|---|--:|--:|--:|--:|")
        for name, t in ticks.items():
            lines.append(f"| {name} | {t['ticks']} | {t['program_per_tick']:,.0f} | {t['server_per_tick']:,.0f} | "
                         f"{t['program_per_tick'] + t['server_per_tick']:,.0f} |")
        lines.append("")

    windows = results.get("windows", {})
    lines.append("Windows program: build/windows/tavrelon.exe"
                 + (f" ({windows['id']})." if windows.get("id") else "."))
    lines.append("")
    if not windows.get("built"):
        lines.append("not built")
    else:
        spreads, value = figures.wine_startup(results)
        lines.append("| | Tavrelon.exe | minimal Win32 program |")
        lines.append("|---|--:|--:|")
        lines.append(f"| Size | {windows['size_bytes'] / 1024:.0f} KiB | {windows['minimal_size_bytes'] / 1024:.0f} KiB |")
        lines.append(f"| Imports | {', '.join(windows['imports'])} | |")
        lines.append(f"| Start to first map under Wine | {cell(spreads['Tavrelon.exe'], 'ms')} | "
                     f"{cell(spreads['minimal Win32'], 'ms')} |")
        if value is not None:
            lines.append(f"| Start-up, ratio to the minimal program | {value:.2f} | 1 |")
        wine = figures.wine_cpu(results)
        if wine:
            seconds = next((w["seconds"] for w in wine.values() if w), 0)
            names = list(wine)
            lines.append("")
            lines.append(f"Steady running under Wine, {seconds:g} s after 2 s to settle, the programs in turn "
                         f"({len(next(iter(results['windows']['cpu'].values())))} rounds; the minimal 10 Hz program is "
                         "bench/clients/win32_ticker.cpp; the earlier build is the one the pixels are compared with):")
            lines.append("")
            lines.append("| | " + " | ".join(names) + " |")
            lines.append("|---|" + "--:|" * len(names))
            for part, label in figures.WINE_PARTS + [("total", "program + Wine server + X server"),
                                                     ("others", "Wine's other processes (not counted)")]:
                lines.append(f"| CPU: {label} | " + " | ".join(cell(wine[n].get(part), "ms") if wine[n] else "failed"
                                                            for n in names) + " |")
            for part, label in (("program", "program"), ("wineserver", "Wine server")):
                lines.append(f"| Wake-ups per second: {label} | "
                             + " | ".join(cell(wine[n].get(f"{part}_wakeups"), "/s") if wine[n] else "failed"
                                          for n in names) + " |")
            lines.append("| Ratio to the minimal 10 Hz program | " + " | ".join(
                "–" if figures.wine_ratio(wine, n) is None else f"{figures.wine_ratio(wine, n):.2f}"
                for n in names) + " |")
    lines.append("")

    pixels = results.get("pixels", {})
    if pixels.get("runs"):
        lines.append(f"Read-out pixels against the earlier build ({pixels.get('reference_commit', '?')}), "
                     f"{pixels['seconds']:g} s per locale, two copies of it and one of today's side by side; "
                     "frames of today's that a copy showed at the same moment, byte for byte (bench/harness/pixels.py):")
        lines.append("")
        lines.append("| | locale | Pv (elapsed) | Pv1 (clock) |")
        lines.append("|---|---|--:|--:|")
        for kind, runs in pixels["runs"].items():
            if "error" in runs:
                lines.append(f"| {kind} | | {runs['error']} | |")
                continue
            for locale, f in runs.items():
                if "error" in f:
                    lines.append(f"| {kind} | {locale} | {f['error']} | |")
                    continue
                lines.append(f"| {kind} | {locale} | " + " | ".join(
                    f"{f[b]['matched']}/{f[b]['checked']}" + (f" ({f[b]['composed']} composed)" if f[b].get("composed")
                                                              else "") for b in ("Pv", "Pv1")) + " |")
        lines.append("")

    lines.append("| Target | Measured | Met |")
    lines.append("|---|---|---|")
    for target, measured, met in figures.targets(results, summary):
        lines.append(f"| {target} | {measured} | {'–' if met is None else 'yes' if met else '**no**'} |")
    for name, round_number, error in figures.errors(results):
        lines.append("")
        lines.append(f"{name}, round {round_number}: {error}")
    return "\n".join(lines) + "\n"


def update_readme(table):
    """The README beside the bench shows the latest table, between its two markers."""
    path = os.path.join(ROOT, "bench", "README.md")
    start, end = "<!-- results: written by bench/harness/report.py -->", "<!-- /results -->"
    try:
        with open(path) as f:
            text = f.read()
    except FileNotFoundError:
        return
    if start not in text or end not in text:
        return
    head, rest = text.split(start, 1)
    tail = rest.split(end, 1)[1]
    with open(path, "w") as f:
        f.write(head + start + "\n" + table + end + tail)


def main(results_path, out_dir, pixels_path=None, per_tick_path=None):
    with open(results_path) as f:
        results = json.load(f)
    # The pixel comparison and the per-tick profiles run after the measuring, each on its own.
    for key, path in (("pixels", pixels_path), ("per_tick", per_tick_path)):
        if path and os.path.isfile(path):
            with open(path) as f:
                results[key] = json.load(f)
    with open(results_path, "w") as f:
        json.dump(results, f, indent=1)
    os.makedirs(out_dir, exist_ok=True)
    table = markdown(results)
    with open(os.path.join(out_dir, "results.md"), "w") as f:
        f.write(table)
    chart.draw(results, os.path.join(out_dir, "chart.png"))
    # Only the bench's own results go into its README, not a trial written elsewhere.
    if os.path.realpath(out_dir) == os.path.realpath(os.path.join(ROOT, "bench", "results")):
        update_readme(table)
    print(table)


if __name__ == "__main__":
    if len(sys.argv) not in (3, 5):
        sys.exit(__doc__)
    main(*sys.argv[1:])
