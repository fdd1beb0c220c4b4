"""The program's icon at the sizes the packages install: the 16-pixel glyph
as it is set pixel by pixel (framed at the panel sizes 22 and 24), and from
32 up the glyph drawn at each size, never an enlargement of a smaller one;
and the same pictures in the program file's icon."""

import io
import os
import unittest

from PIL import Image

import assetlib

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
DRAWN = tuple(s for s in SIZES if s >= 32)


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


def left_edges(image):
    """The first opaque column of every row that has one."""
    shape = assetlib.opaque(image)
    return [min(x for x, y in shape if y == row)
            for row in sorted({y for _, y in shape})]


def white_run(image, x):
    """How many white pixels come first, from the top, in column x."""
    px, run = image.convert('RGBA').load(), 0
    for y in range(image.height):
        if px[x, y][3] == 0:
            continue
        if px[x, y][:3] != (255, 255, 255):
            break
        run += 1
    return run


class Icons(unittest.TestCase):
    def test_every_size_is_there_with_hard_edges(self):
        self.assertEqual(sorted(os.listdir(assetlib.ICONS)),
                         sorted('tavrelon-%d.png' % s for s in SIZES))
        for size in SIZES:
            with self.subTest(size):
                image = icon(size)
                self.assertEqual((image.format, image.mode, image.size),
                                 ('PNG', 'RGBA', (size, size)))
                alphas = set(image.getchannel('A').getdata())
                self.assertLessEqual(alphas, {0, 255}, 'no soft edges')

    def test_the_16_and_32_pixel_icons_are_the_glyphs(self):
        for size in (16, 32):
            with self.subTest(size):
                self.assertEqual(clear_to_zero(icon(size).convert('RGBA')),
                                 clear_to_zero(glyph(size)))

    def test_each_larger_size_is_drawn_at_its_own_size(self):
        # An enlargement by a whole factor puts every edge on a multiple
        # of it; the rounded corners of a drawn one fall between.
        for size in DRAWN[1:]:
            with self.subTest(size):
                for factor in (size // 32, size // 16):
                    if factor > 1 and size % factor == 0:
                        self.assertTrue(
                            any(x % factor for x in left_edges(icon(size))),
                            'an enlargement by %d' % factor)

    def test_each_drawn_size_keeps_the_32_pixel_glyphs_proportions(self):
        for size in DRAWN:
            with self.subTest(size):
                image = icon(size)
                # The white outline over the top edge grows with the size.
                self.assertEqual(white_run(image, size // 2),
                                 max(1, round(size / 32)))
                # Shrunk to 32 pixels, it is the 32-pixel glyph again.
                small = image.convert('RGBA').resize((32, 32),
                                                     Image.Resampling.BOX)
                base = glyph(32)
                shape = assetlib.opaque(base)
                a, b = small.load(), base.load()
                difference = sum(abs(a[p][c] - b[p][c])
                                 for p in shape for c in range(3))
                self.assertLess(difference / (3 * len(shape)), 24)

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
