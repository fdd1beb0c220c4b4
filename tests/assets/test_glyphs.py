"""The pointer, button glyphs and icons: their formats, exact pixels where
the layout depends on them, and the PNG and BMP copies."""

import unittest

from PIL import Image

import assetlib

POINTER = assetlib.from_art([
    '................',
    '................',
    '................',
    '.....#..........',
    '.....##.........',
    '.....###........',
    '.....####.......',
    '.....#####......',
    '.....####.......',
    '.....###........',
    '.....##.........',
    '.....#..........',
])
CLOSE = assetlib.from_art([
    '............',
    '............',
    '..##....##..',
    '...##..##...',
    '....####....',
    '.....##.....',
    '....####....',
    '...##..##...',
    '..##....##..',
])
MINIMISE = assetlib.from_art([
    '............', '............', '............', '............',
    '............', '............', '............', '............',
    '....######..',
    '....######..',
])

# name: (original file, size, bits per pixel or None for GIF, exact pixels,
# their colour)
GLYPHS = {
    'pointer': ('pointer.ico', 16, 24, POINTER, (72, 255, 115)),
    'close': ('close.gif', 12, None, CLOSE, (36, 134, 255)),
    'minimise': ('minimise.gif', 12, None, MINIMISE, (36, 134, 255)),
    'restart': ('restart.ico', 16, 8, None, None),
    'power_small': ('power_small.ico', 16, 8, None, None),
    'power': ('power.ico', 32, 8, None, None),
}


def original(name):
    image = Image.open(assetlib.picture(GLYPHS[name][0]))
    if image.format == 'ICO':  # the glyph's own size, not the largest
        size = GLYPHS[name][1]
        image = image.ico.getimage((size, size))
    return image.convert('RGBA')


def colours(image, where):
    px = image.load()
    return [px[xy][:3] for xy in where]


def is_white(c):
    return min(c) >= 250


def is_red_orange(c):
    r, g, b = c
    return r > 120 and r > g + 50 and g >= b


def is_tint(c):
    """White blended into red-orange, at the edges of a smooth symbol."""
    r, g, b = c
    return r >= 230 and r >= g >= b


class Formats(unittest.TestCase):
    def test_icon_directories_and_bitmap_headers(self):
        expected = {'pointer.ico': [(16, 24)], 'restart.ico': [(16, 8)],
                    'power_small.ico': [(16, 8)],
                    'power.ico': [(32, 8), (16, 8), (48, 8), (256, 32)]}
        for file, images in expected.items():
            with self.subTest(file):
                entries = assetlib.read_ico(assetlib.picture(file))
                self.assertEqual([(e['width'], e['bits']) for e in entries],
                                 images)
                for e in entries:
                    if e['width'] == 256:
                        self.assertTrue(e['png'], 'stored as a PNG')
                        continue
                    self.assertEqual(e['height'], e['width'])
                    self.assertEqual(e['header_size'], 40)
                    self.assertEqual(e['bm_bits'], e['bits'])
                    # Colour bitmap plus AND mask: twice the height.
                    self.assertEqual(e['bm_height'], 2 * e['height'])
                    self.assertEqual(e['compression'], 0)
                    self.assertLessEqual(e['offset'] + e['size'],
                                         e['file_size'])
                    mask_bytes = (e['width'] + 31) // 32 * 4 * e['height']
                    colour_bytes = ((e['width'] * e['bits'] + 31) // 32 * 4
                                    * e['height'])
                    palette = 1024 if e['bits'] == 8 else 0
                    self.assertEqual(e['size'], 40 + palette + colour_bytes
                                     + mask_bytes)

    def test_gifs_are_transparent_and_sized(self):
        for name in ('close', 'minimise'):
            with self.subTest(name):
                gif = Image.open(assetlib.picture(name + '.gif'))
                self.assertEqual((gif.format, gif.size), ('GIF', (12, 12)))
                self.assertIn('transparency', gif.info)

    def test_png_and_bmp_copies_match_the_originals(self):
        for name, (_, size, _, _, _) in GLYPHS.items():
            with self.subTest(name):
                first = original(name)
                self.assertEqual(first.size, (size, size))
                png = Image.open(assetlib.picture(name + '.png'))
                self.assertEqual(png.mode, 'RGBA')
                header, rows = assetlib.read_bmp(
                    assetlib.picture(name + '.bmp'))
                self.assertEqual((header['bits'], header['compression']),
                                 (32, 0))
                self.assertEqual((header['width'], header['height']),
                                 (size, size), 'must be bottom-up')
                bmp = [p for row in rows for p in row]
                for i, (a, b, c) in enumerate(zip(first.getdata(),
                                                  png.getdata(), bmp)):
                    xy = (i % size, i // size)
                    self.assertIn(a[3], (0, 255), xy)
                    self.assertEqual((b[3], c[3]), (a[3], a[3]), xy)
                    if a[3]:
                        self.assertEqual((b[:3], c[:3]), (a[:3], a[:3]), xy)


class Shapes(unittest.TestCase):
    def test_exact_glyphs_cover_exactly_their_pixels(self):
        for name, (_, _, _, pixels, colour) in GLYPHS.items():
            if pixels is None:
                continue
            with self.subTest(name):
                image = original(name)
                self.assertEqual(assetlib.opaque(image), pixels)
                self.assertEqual(set(colours(image, pixels)), {colour})
                for xy in pixels:
                    self.assertEqual(image.getpixel(xy)[3], 255)

    def test_power_small_is_a_lit_red_square_with_a_white_symbol(self):
        image = original('power_small')
        shape = assetlib.opaque(image)
        for corner in [(0, 0), (1, 1), (14, 14), (15, 0), (0, 15)]:
            self.assertNotIn(corner, shape)
        centre_column = colours(image, [(7, y) for y in range(3, 8)])
        self.assertTrue(all(map(is_white, centre_column)), 'upright bar')
        ring = colours(image, [(3, 8), (12, 8), (7, 12), (8, 12)])
        self.assertTrue(all(map(is_white, ring)), 'ring')
        self.assertFalse(is_white(image.getpixel((7, 9))[:3]),
                         'ring must be open in the middle')
        body = [c for c in colours(image, shape) if not is_white(c)]
        self.assertTrue(all(map(is_red_orange, body)))
        upper_left = sum(map(sum, colours(image, [(3, 3), (4, 2), (2, 4)])))
        lower_right = sum(map(sum, colours(image, [(12, 12), (11, 13),
                                                   (13, 11)])))
        self.assertGreater(upper_left, lower_right)

    def test_restart_is_a_clock_with_a_green_arrow_on_its_left(self):
        image = original('restart')
        shape = assetlib.opaque(image)
        green = [xy for xy in shape
                 if (lambda r, g, b: g > r + 60 and g > b + 60)(
                     *image.getpixel(xy)[:3])]
        self.assertGreater(len(green), 20)
        self.assertLess(max(x for x, _ in green), 10, 'arrow on the left')
        red = [xy for xy in shape
               if (lambda r, g, b: r > 180 and g < 90 and b < 90)(
                   *image.getpixel(xy)[:3])]
        self.assertTrue(red, 'red mark')
        dial = [xy for xy in shape if min(image.getpixel(xy)[:3]) > 220]
        self.assertGreater(len(dial), 20)
        cx = sum(x for x, _ in dial) / len(dial)
        self.assertGreater(cx, 8, 'dial right of the arrow')

    def test_power_icon_is_ringed_in_white(self):
        image = original('power')
        shape = assetlib.opaque(image)
        edge = {(x, y) for x, y in shape
                if any((x + dx, y + dy) not in shape
                       for dx, dy in [(1, 0), (-1, 0), (0, 1), (0, -1)])}
        self.assertTrue(all(map(is_white, colours(image, edge))))
        inner = shape - edge
        self.assertTrue(all(is_red_orange(c) or is_tint(c)
                            for c in colours(image, inner)))
        self.assertGreater(len([c for c in colours(image, inner)
                                if is_red_orange(c)]), 300)
        # Twice the small glyph: its 14 x 14 square plus the white edge.
        xs = [x for x, _ in shape]
        ys = [y for _, y in shape]
        self.assertEqual((min(xs), max(xs), min(ys), max(ys)), (1, 30, 1, 30))


if __name__ == '__main__':
    unittest.main()
