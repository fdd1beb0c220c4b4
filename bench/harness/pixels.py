"""Whether the two read-outs of today's program show the same pixels as those of an earlier
build, tick for tick, in the three locales, on Linux and under Wine.

Two copies of the earlier build and one of today's run side by side on one Xvfb (each
window moved to a place of its own), and readout_grab writes every change of either read-out
of each, with the moment it was first seen. Every frame that today's program shows must be,
byte for byte, a frame that a copy of the earlier build showed at the same moment, give or
take the steady offset between the two copies' starts (the clock shows the same second at
the same moment in each; the elapsed text shows the same text a start offset apart). Two
copies, because a copy whose ticks fall just at the change of the tenths skips a tenth now
and then; the other one then shows it.

    /usr/bin/python3 bench/harness/pixels.py REFERENCE_BUILD TODAY_BUILD OUT.json [linux|linux-no-present|windows ...]

REFERENCE_BUILD and TODAY_BUILD hold linux/tavrelon and windows/tavrelon.exe.
BENCH_PIXEL_SECONDS (default 30) sets how long each locale is watched.
"""

import json
import statistics
import os
import struct
import subprocess
import sys
import time

from PIL import Image

from measure import HERE, NO_PRESENT, WORK, Launch
from paths import helper
from session import Session

SECONDS = float(os.environ.get("BENCH_PIXEL_SECONDS", "30"))
INTERVAL_MS = 12  # well under a tick, so that no frame goes unseen
LOCALES = ["en_US.UTF-8", "zh_CN.UTF-8", "zh_TW.UTF-8"]
NEAR_MS = 1200  # how far apart the same text may show in two copies started one after the other
SAME_MOMENT_MS = 40  # how far the moment of a frame may stray from the copies' offset
TICK_MS = 100
EDGE_MS = 1500  # frames this near the start or end of the watch may lack a partner
READOUTS = ("Pv", "Pv1")
HEADER = struct.Struct("<dHHHH")


def layout_boxes():
    dump = json.loads(subprocess.run([helper("layout_dump")], capture_output=True, text=True,
                                     check=True).stdout)
    boxes = {c["name"]: c["rect"] for c in dump["controls"]}
    return {name: boxes[name] for name in READOUTS}


def read_frames(path, windows, boxes):
    """{(window, box): [(first seen ms, last seen ms, pixels)]}"""
    with open(path, "rb") as f:
        data = f.read()
    seen = {(w, b): [] for w in range(windows) for b in range(boxes)}
    end = None
    offset = 0
    while offset < len(data):
        t, window, box, width, height = HEADER.unpack_from(data, offset)
        offset += HEADER.size
        if box == 65535:
            end = t
            break
        size = width * height * 3
        seen[(window, box)].append([t, None, data[offset:offset + size], (width, height)])
        offset += size
    for frames in seen.values():
        for i, frame in enumerate(frames):
            frame[1] = frames[i + 1][0] if i + 1 < len(frames) else end
    return seen, end


def wine_env(env):
    env = dict(env, WINEPREFIX=os.path.join(WORK, "wineprefix"), WINEDLLOVERRIDES="mscoree,mshtml=",
               WINEDEBUG="-all", WINEARCH="win64")
    if not os.path.isdir(os.path.join(env["WINEPREFIX"], "drive_c")):
        subprocess.run(["wineboot", "-i"], env=env, capture_output=True)
    return env


def watch(kind, programs, locale, session, boxes):
    """Starts each program, moves its window to a place of its own, and watches the boxes."""
    env = dict(session.environment(), LC_ALL=locale, LANG=locale)
    if kind == "windows":
        env = wine_env(env)
        subprocess.run(["wineserver", "-p"], env=env)
    launches = []
    tag = f"{kind}-{locale.split('.')[0]}"
    try:
        for i, (name, program, added) in enumerate(programs):
            command = ["wine", program] if kind == "windows" else [program]
            log = os.path.join(WORK, "logs", f"pixels-{tag}-{i}.log")
            launch = Launch(command, dict(env, **added), log, cwd=os.path.dirname(program), timeout_s=60)
            launches.append(launch)
            if launch.map_ms is None:
                raise RuntimeError(f"{name}: no window mapped; see {log}")
            subprocess.run(["xdotool", "windowmove", str(launch.window), str(10 + 262 * i), "10"], env=env,
                           check=True)
        time.sleep(1.5)
        watched = [f"{launch.window}:" + ":".join(f"{l},{t},{r - l},{b - t}" for l, t, r, b in boxes.values())
                 for launch in launches]
        out = os.path.join(WORK, f"pixels-{tag}.bin")
        subprocess.run([helper("readout_grab"), str(SECONDS), str(INTERVAL_MS), out, *watched], env=env,
                       check=True, capture_output=True)
        return out
    finally:
        for launch in launches:
            launch.stop()
        if kind == "windows":
            subprocess.run(["wineserver", "-k"], env=env)


def save_frame(frame, path):
    Image.frombytes("RGB", frame[3], frame[2]).save(path)


def compare(seen, end, start, today, references, box, tag, whole_seconds):
    """Today's frames of one read-out against the references'. A partner is a reference
    frame of the same pixels that showed at the same moment, give or take the steady
    offset between the two copies' ticks (under a tick: the median over the partners of a
    copy), so that a frame shown a tick late has none. whole_seconds: the elapsed text,
    whose tenths follow the system's counter and whose seconds follow the copy's start,
    shows a text either at the same moment or a second apart in two copies started a
    little apart."""
    ours = [frame for frame in seen[(today, box)] if frame[0] - start >= EDGE_MS and end - frame[1] >= EDGE_MS]
    candidates = {}  # reference window: [(our frame index, start offset)]
    by_pixels = {}
    for window in references:
        for frame in seen[(window, box)]:
            by_pixels.setdefault(frame[2], []).append((window, frame))
    for i, frame in enumerate(ours):
        for window, partner in by_pixels.get(frame[2], []):
            if abs(frame[0] - partner[0]) <= NEAR_MS:
                candidates.setdefault(window, []).append((i, frame[0] - partner[0]))
    offsets = {}
    for window, pairs in candidates.items():
        near = [d for _, d in pairs if abs(d) <= TICK_MS + SAME_MOMENT_MS]
        if near:
            offsets[window] = statistics.median(near)
    shifts = (-1000, 0, 1000) if whole_seconds else (0,)
    matched = set()
    for window, pairs in candidates.items():
        if window in offsets:
            matched.update(i for i, d in pairs
                           if min(abs(d - offsets[window] - shift) for shift in shifts) <= SAME_MOMENT_MS)
    composed = set()
    if whole_seconds and offsets:
        composed = composed_frames(ours, [seen[(w, box)] for w in references], offsets, matched)
    unmatched = [frame for i, frame in enumerate(ours) if i not in matched and i not in composed]
    for i, frame in enumerate(unmatched[:3]):
        save_frame(frame, os.path.join(WORK, "logs", f"pixels-{tag}-{READOUTS[box]}-unmatched-{i}.png"))
    shown = seen[(today, box)]
    if shown:
        save_frame(shown[len(shown) // 2], os.path.join(WORK, "logs", f"pixels-{tag}-{READOUTS[box]}-sample.png"))
    seconds = (end - start) / 1e3
    return {"frames": len(shown), "frames_per_s": len(shown) / seconds if seconds else None, "checked": len(ours),
            "matched": len(matched) + len(composed), "composed": len(composed), "reference_frames": sum(len(seen[(w, box)]) for w in references),
            "start_offsets_ms": [round(offsets[w], 1) for w in sorted(offsets)]}


def tenths_column(frames):
    """The pixel column just right of the elapsed text's seconds: the last column that changes
    only when the seconds do (once in ten ticks), where those of the tenths change at most."""
    width, height = frames[0][3]
    changes = [0] * width
    for a, b in zip(frames, frames[1:]):
        for x in range(width):
            if any(a[2][(y * width + x) * 3:(y * width + x) * 3 + 3] != b[2][(y * width + x) * 3:(y * width + x) * 3 + 3]
                   for y in range(height)):
                changes[x] += 1
    seconds = [x for x in range(width) if 0 < changes[x] <= (len(frames) - 1) * 0.25]
    return max(seconds) + 1 if seconds else None


def columns(frame, left, right):
    width, height = frame[3]
    return b"".join(frame[2][(y * width + left) * 3:(y * width + right) * 3] for y in range(height))


def composed_frames(ours, theirs, offsets, matched):
    """Elapsed frames of today's that no copy showed whole, because today's seconds stepped a
    tick before or after theirs (the step follows each copy's start to the millisecond): such
    a frame must be, column for column, the seconds of a reference frame shown within a
    second of it and the tenths of one shown at the same moment."""
    split = tenths_column(theirs[0])
    theirs = [frame for frames in theirs for frame in frames]
    if split is None:
        return set()
    width = ours[0][3][0]
    offset = statistics.median(offsets.values())
    lefts = {}
    rights = {}
    for frame in theirs:
        lefts.setdefault(columns(frame, 0, split), []).append(frame[0])
        rights.setdefault(columns(frame, split, width), []).append(frame[0])
    found = set()
    for i, frame in enumerate(ours):
        if i in matched:
            continue
        left_ok = any(abs(frame[0] - t) <= NEAR_MS for t in lefts.get(columns(frame, 0, split), []))
        right_ok = any(abs(frame[0] - t - offset) <= TICK_MS for t in rights.get(columns(frame, split, width), []))
        if left_ok and right_ok:
            found.add(i)
    return found


def run(kind, reference, today, locale, session, boxes):
    # Today's program also where the X server lacks Present, which it then draws every tick for.
    added = {"LD_PRELOAD": NO_PRESENT} if kind == "linux-no-present" else {}
    programs = [("reference", reference, {}), ("today", today, added), ("reference", reference, {})]
    tag = f"{kind}-{locale.split('.')[0]}"
    out = watch(kind, programs, locale, session, boxes)
    seen, end = read_frames(out, len(programs), len(boxes))
    start = min(frames[0][0] for frames in seen.values() if frames)
    result = {}
    for b, name in enumerate(boxes):
        result[name] = compare(seen, end, start, 1, [0, 2], b, tag, whole_seconds=name == "Pv")
    result["same"] = all(r["checked"] > 0 and r["matched"] == r["checked"] for r in
                         (result[name] for name in boxes))
    return result


def programs_in(build, kind):
    path = (os.path.join(build, "windows", "tavrelon.exe") if kind == "windows" else
            os.path.join(build, "linux", "tavrelon"))
    return path if os.path.isfile(path) else None


def main(reference_build, today_build, out_path, kinds):
    os.makedirs(os.path.join(WORK, "logs"), exist_ok=True)
    boxes = layout_boxes()
    results = {"reference": reference_build, "reference_commit": os.environ.get("BENCH_REFERENCE_COMMIT"),
               "today": today_build, "seconds": SECONDS, "boxes": boxes,
               "runs": {}}
    with Session(WORK, os.path.join(HERE, "dbus.conf")) as session:
        for kind in kinds:
            reference, today = programs_in(reference_build, kind), programs_in(today_build, kind)
            if not reference or not today:
                results["runs"][kind] = {"error": "not built"}
                continue
            results["runs"][kind] = {}
            for locale in LOCALES:
                try:
                    figures = run(kind, reference, today, locale, session, boxes)
                except (RuntimeError, subprocess.CalledProcessError) as error:
                    figures = {"error": str(error)}
                results["runs"][kind][locale] = figures
                summary = "; ".join(f"{name} {figures[name]['matched']}/{figures[name]['checked']} frames the same"
                                    + (f" ({figures[name]['composed']} composed)" if figures[name].get("composed") else "")
                                    for name in boxes if name in figures) or figures.get("error")
                print(f"pixels: {kind} {locale}: {summary}", flush=True)
    with open(out_path, "w") as f:
        json.dump(results, f, indent=1)
    return results


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3], sys.argv[4:] or ["linux", "linux-no-present", "windows"])
