"""Writes a bench run's figures as a Markdown table and a PNG bar chart.

    /usr/bin/python3 bench/report.py RESULTS.json OUT_DIR
"""

import json
import os
import sys

import chart
import figures

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def cell(spread, unit):
    if not spread:
        return "–"
    digits = 0 if spread.median >= 100 else 1 if spread.median >= 10 else 2
    if spread.low == spread.high:
        return f"{spread.median:.{digits}f} {unit}"
    return f"{spread.median:.{digits}f} {unit} ({spread.low:.{digits}f}–{spread.high:.{digits}f})"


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
    header = ["", *figures.LINUX_ORDER, "Tavrelon / KShutdown"]
    lines.append("| " + " | ".join(header) + " |")
    lines.append("|" + "|".join(["---"] + ["--:"] * (len(header) - 1)) + "|")
    for key, label, unit, _ in figures.METRICS:
        if not any(summary[name] and summary[name][key] for name in figures.LINUX_ORDER):
            continue  # a figure that this run did not record
        row = [label.format(s=seconds)]
        for name in figures.LINUX_ORDER:
            if not summary[name]:
                built = results["programs"].get(name, {}).get("built")
                row.append("not built" if not built else "failed")
            else:
                row.append(cell(summary[name][key], unit))
        value = figures.ratio(summary, "Tavrelon", key)
        row.append("–" if value is None else f"{value:.3g}")
        lines.append("| " + " | ".join(row) + " |")
    lines.append("")

    floor = figures.Spread(results.get("wakeup_floor_us", []))
    if floor:
        lines.append(f"The floor on this machine: a process that does nothing but wake every 100 ms spends "
                     f"{cell(floor, 'µs')} of CPU per wake-up, {floor.median * 600 / 1e3:.0f} ms a minute "
                     f"at ten wake-ups a second.")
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
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "README.md")
    start, end = "<!-- results: written by bench/report.py -->", "<!-- /results -->"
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


def main(results_path, out_dir):
    with open(results_path) as f:
        results = json.load(f)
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
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
