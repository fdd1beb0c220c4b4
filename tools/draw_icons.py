#!/usr/bin/python3
"""Draw the program's icon for the packages: tavrelon-SIZE.png at each size
desktops look for, from the power glyph of ui/pictures.

Usage: draw_icons.py [OUTPUT_DIR]   (default: packaging/icons of this tree)
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import glyphs  # noqa: E402
import winfiles  # noqa: E402

DEFAULT_OUT = os.path.join(HERE, os.pardir, 'packaging', 'icons')


def icons():
    """Every icon file as {name: bytes}."""
    files = {}
    for size in glyphs.ICON_SIZES:
        files['tavrelon-%d.png' % size] = winfiles.png(
            glyphs.program_icon(size))
    return files


def main(argv):
    winfiles.write_files(argv[1] if len(argv) > 1 else DEFAULT_OUT, icons())
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
