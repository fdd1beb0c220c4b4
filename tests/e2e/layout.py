"""The main window as the program itself lays it out, read from the headless build's layout
dump (layout_dump.cpp): the client size and each shown control's box in client
pixels at 96 dpi, as left, top, right, bottom (exclusive), and the home-page addresses.
Nothing here is a copy of the layout; a control that the layout renames or moves moves here.
"""

import json
import subprocess

import helpers


def _load():
    return json.loads(subprocess.run([helpers.path("layout_dump")], capture_output=True, text=True,
                                     check=True).stdout)


_dump = _load()
CLIENT = tuple(_dump["client"])
HOME_PAGES = dict(_dump["home_pages"])
_boxes = {c["name"]: tuple(c["rect"]) for c in _dump["controls"]}


def box(name):
    """A control's box in client pixels: left, top, right, bottom (exclusive)."""
    if name not in _boxes:
        raise KeyError(f"the layout has no shown control {name!r}, only {sorted(_boxes)}")
    return _boxes[name]


def centre(name):
    """The middle pixel of a control, where the checks click it or hover over it."""
    left, top, right, bottom = box(name)
    return left + (right - left - 1) // 2, top + (bottom - top - 1) // 2


def controls_over(left, top, right, bottom):
    """The controls whose boxes meet the box given."""
    return [name for name, (l, t, r, b) in _boxes.items() if l < right and left < r and t < bottom and top < b]


def bare(*boxes):
    """Fails loudly when a box of bare skin that a check relies on has a control over it."""
    for b in boxes:
        over = controls_over(*b)
        if over:
            raise SystemExit(f"the layout puts {', '.join(over)} over the bare skin at {b}")
    return boxes
