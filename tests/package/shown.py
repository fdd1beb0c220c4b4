"""What both installed programs must show: their window with its caption, the green skin and
both read-outs ticking; a screenshot of it is kept for a look."""

import os
import time
import types

import scenarios as sc
import xsession as xs

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), os.pardir, os.pardir))


def check_window(r, window, caption, work, keep_as):
    """The checks of one shown window; keep_as: the PNG that keeps its screenshot."""
    g = xs.geometry(window)
    r.check(f"the window is shown ({g['width']} x {g['height']} at {g['x']}, {g['y']})",
            g["state"] == "IsViewable" and (g["width"], g["height"]) == sc.CLIENT, f"{g}")
    got = xs.property_string(window, "_NET_WM_NAME") or xs.property_text(window, "WM_NAME")
    r.check(f"its caption is the En section's, {caption!r}", got is not None and got.strip('"') == caption, f"{got!r}")

    def panel(name):
        shot = xs.screenshot(os.path.join(work, name + ".png"))
        return xs.region_of(shot, g["x"], g["y"], *sc.CLIENT)

    first = panel("shown-a")
    time.sleep(1.1)
    second = panel("shown-b")
    skin, distance = sc.nearest_skin(types.SimpleNamespace(pictures=os.path.join(ROOT, "ui", "pictures")), second)
    r.check("the panel shows the green skin", skin == "skin_green" and distance < 4, f"{skin} ({distance:.1f})")
    r.check("the elapsed read-out is drawn and changes",
            sc.white_in_pv(second) > 100 and sc.differs(first, second, sc.PV), f"{sc.white_in_pv(second)} lit pixels")
    r.check("the clock read-out is drawn and changes",
            sc.orange_in_pv1(second) > 20 and sc.differs(first, second, sc.PV1),
            f"{sc.orange_in_pv1(second)} lit pixels")
    os.makedirs(os.path.dirname(keep_as), exist_ok=True)
    second.save(keep_as)
    r.note(f"screenshot: {os.path.relpath(keep_as, ROOT)}")
