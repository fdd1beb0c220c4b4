"""Scenarios of the Linux desktop alone, run after the shared ones (scenarios.py): the caption
in the properties that window lists read, the desktop's scale (Xft.dpi), and the clock in a
locale whose own time format is no time a user can type.
"""

import os

import scenarios as sc
import xsession as xs


def caption_for_window_lists(d, r):
    """The caption in WM_NAME and WM_ICON_NAME, as window lists read them"""
    with open(os.path.join(d.build, "tavrelon.stt"), "rb") as f:
        settings = f.read()
    latin = d.program_directory("latin-caption", settings=settings.replace(b"sh5=Tavrelon\r\n", b"sh5=D\xe9j\xe0 vu\r\n"))
    cases = [("en_US.UTF-8", None, "STRING", sc.caption_of(d, "en_US.UTF-8")),
             ("en_US.UTF-8", latin, "STRING", "D\u00e9j\u00e0 vu"),
             ("zh_CN.UTF-8", None, "COMPOUND_TEXT", sc.caption_of(d, "zh_CN.UTF-8")),
             ("zh_TW.UTF-8", None, "COMPOUND_TEXT", sc.caption_of(d, "zh_TW.UTF-8"))]
    for locale, directory, kind, want in cases:
        app = sc.start(d, locale, directory=directory, settle=0.2)
        for name in ("WM_NAME", "WM_ICON_NAME"):
            got = xs.property_as_read(app.window, name, locale)
            r.check(f"{locale}: {name} reads {want!r} ({kind})", got == (kind, want), f"{got}")
        d.stop_all()


SCENARIOS = [
    caption_for_window_lists,
]
