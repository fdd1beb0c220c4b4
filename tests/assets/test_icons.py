"""The program's icon at the sizes the packages install: the power glyph of
ui/pictures magnified by whole factors, without a pixel of blur, and the same
pictures in the program file's icon."""

import io
import os
import unittest

from PIL import Image

import assetlib

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def icon(size):
    return Image.open(os.path.join(assetlib.ICONS, 'tavrelon-%d.png' % size))


def glyph(size):
    """The committed power glyph: the 32-pixel picture or the icon's 16."""
    if size == 32:
        return Image.open(assetlib.picture('power.png')).convert('RGBA')
    return Image.open(assetlib.picture('power.ico')).ico.getimage(
        (16, 16)).convert('RGBA')


def clear_to_zero(image):
    """RGBA pixels with every transparent one as (0, 0, 0, 0)."""
    return [p if p[3] else (0, 0, 0, 0) for p in image.getdata()]


def expected(size):
    """What the icon of one size must hold, pixel for pixel."""
    base = glyph(32 if size % 32 == 0 else 16)
    if size % base.width == 0:
        factor = size // base.width
        px = base.load()
        out = Image.new('RGBA', (size, size))
        for y in range(size):
            for x in range(size):
                out.putpixel((x, y), px[x // factor, y // factor])
        return out
    out = Image.new('RGBA', (size, size), (0, 0, 0, 0))
    margin = (size - 16) // 2
    out.paste(base, (margin, margin))
    return out


class Icons(unittest.TestCase):
    def test_every_size_is_the_glyph_magnified_without_blur(self):
        self.assertEqual(sorted(os.listdir(assetlib.ICONS)),
                         sorted('tavrelon-%d.png' % s for s in SIZES))
        for size in SIZES:
            with self.subTest(size):
                image = icon(size)
                self.assertEqual((image.format, image.mode, image.size),
                                 ('PNG', 'RGBA', (size, size)))
                alphas = set(image.getchannel('A').getdata())
                self.assertLessEqual(alphas, {0, 255}, 'no soft edges')
                self.assertEqual(clear_to_zero(image),
                                 clear_to_zero(expected(size)))
                # No colour that the glyph does not have: nothing blended.
                colours = {p for p in image.getdata() if p[3]}
                base = glyph(32 if size % 32 == 0 else 16)
                self.assertLessEqual(colours,
                                     {p for p in base.getdata() if p[3]})

    def test_frames_of_the_panel_sizes_are_transparent(self):
        for size in (22, 24):
            with self.subTest(size):
                shape = assetlib.opaque(icon(size))
                margin = (size - 16) // 2
                xs = [x for x, _ in shape]
                ys = [y for _, y in shape]
                self.assertGreaterEqual(min(xs + ys), margin)
                self.assertLess(max(xs + ys), margin + 16)

    def test_the_program_files_icon_holds_the_48_and_256_pictures(self):
        data = assetlib.read(assetlib.picture('power.ico'))
        entries = {e['width']: e for e in
                   assetlib.read_ico(assetlib.picture('power.ico'))}
        for size in (48, 256):
            with self.subTest(size):
                e = entries[size]
                blob = data[e['offset']:e['offset'] + e['size']]
                if e['png']:
                    image = Image.open(io.BytesIO(blob)).convert('RGBA')
                else:
                    image = Image.open(assetlib.picture('power.ico')).ico \
                        .getimage((size, size)).convert('RGBA')
                self.assertEqual(clear_to_zero(image),
                                 clear_to_zero(icon(size).convert('RGBA')))


if __name__ == '__main__':
    unittest.main()
