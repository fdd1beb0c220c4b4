#!/usr/bin/python3
"""Draw every picture in ui/pictures.

Usage: draw_pictures.py [OUTPUT_DIR]   (default: ui/pictures of this tree)

Each skin is written as the JPEG (the original) and as a PNG and a 24-bit
BMP of what that JPEG decodes to, so a backend that cannot read JPEG still
shows the same pixels. Each glyph is written in its own format and as an
RGBA PNG and a 32-bit BGRA BMP.
"""

import io
import os
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import glyphs  # noqa: E402
import skins  # noqa: E402
import winfiles  # noqa: E402

DEFAULT_OUT = os.path.join(HERE, os.pardir, 'ui', 'pictures')


def _png(image):
    buffer = io.BytesIO()
    image.save(buffer, format='PNG', optimize=False, compress_level=9)
    return buffer.getvalue()


def _gif(image):
    """A two-colour GIF whose palette entry 0 is transparent."""
    ink = next(c for c in image.getdata() if c[3])[:3]
    out = Image.new('P', image.size, 0)
    out.putpalette((0, 0, 0) + ink)
    out.paste(1, (0, 0, image.width, image.height), image.getchannel('A'))
    buffer = io.BytesIO()
    out.save(buffer, format='GIF', transparency=0, optimize=False)
    return buffer.getvalue()


def pictures():
    """Every picture file as {name: bytes}."""
    files = {}
    for name in skins.SKINS:
        data = skins.jpeg(name)
        decoded = Image.open(io.BytesIO(data)).convert('RGB')
        files['skin_%s.jpg' % name] = data
        files['skin_%s.png' % name] = _png(decoded)
        files['skin_%s.bmp' % name] = winfiles.bmp24(decoded)

    icons = {
        'pointer': ([glyphs.pointer()], 24),
        'restart': ([glyphs.restart()], 8),
        'power_small': ([glyphs.power_small()], 8),
        'power': ([glyphs.power(), glyphs.power_16(),
                   glyphs.program_icon(48), glyphs.program_icon(256)], 8),
    }
    for name, (images, bits) in icons.items():
        files[name + '.ico'] = winfiles.ico(images, bits)
        files[name + '.png'] = _png(images[0])
        files[name + '.bmp'] = winfiles.bmp32(images[0])

    for name, image in (('close', glyphs.close()),
                        ('minimise', glyphs.minimise())):
        files[name + '.gif'] = _gif(image)
        files[name + '.png'] = _png(image)
        files[name + '.bmp'] = winfiles.bmp32(image)
    return files


def main(argv):
    winfiles.write_files(argv[1] if len(argv) > 1 else DEFAULT_OUT, pictures())
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
