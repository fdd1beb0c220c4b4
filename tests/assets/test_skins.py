"""The three skins: format, the exact black of the display well, the panel's
outline, screws, lettering and the decoded copies for other backends."""

import io
import re
import unittest

from PIL import Image, JpegImagePlugin

import assetlib
import skins

NAMES = ('green', 'big5', 'brick')
WIDTH, HEIGHT = 241, 107
# (first column, first row, last column, last row), inclusive.
WELL_INNER = (26, 40, 215, 71)
CONTROL_AREAS = [(4, 40, 19, 55), (4, 56, 19, 71), (224, 40, 235, 51),
                 (225, 56, 236, 67)]
TITLE_BANDS = {'green': (19, 4, 220, 13), 'big5': (19, 7, 220, 15),
               'brick': (19, 4, 220, 13)}
ADDRESS_COLUMNS = {'green': (38, 206), 'big5': (44, 182),
                   'brick': (38, 206)}
ADDRESS_ROWS = (97, 101)


def decoded(name):
    return Image.open(assetlib.picture('skin_%s.jpg' % name)).convert('RGB')


def box_pixels(box):
    left, top, right, bottom = box
    return [(x, y) for y in range(top, bottom + 1)
            for x in range(left, right + 1)]


def brightness(rgb):
    return sum(rgb) / 3


def in_window(x, y):
    """Whether a pixel centre lies in the 0,0,241,107 rounded rectangle
    with a 16 x 24 corner ellipse."""
    px, py = x + 0.5, y + 0.5
    cx = min(max(px, 8), WIDTH - 8)
    cy = min(max(py, 12), HEIGHT - 12)
    return ((px - cx) / 8) ** 2 + ((py - cy) / 12) ** 2 <= 1


class JpegFormat(unittest.TestCase):
    def test_baseline_full_colour_jpeg_of_the_window_size(self):
        for name in NAMES:
            with self.subTest(name):
                data = assetlib.read(assetlib.picture('skin_%s.jpg' % name))
                image = Image.open(io.BytesIO(data))
                self.assertEqual(image.format, 'JPEG')
                self.assertEqual(image.mode, 'RGB')
                self.assertEqual(image.size, (WIDTH, HEIGHT))
                self.assertIn(b'\xff\xc0', data, 'no baseline frame')
                self.assertNotIn(b'\xff\xc2', data, 'progressive frame')
                self.assertEqual(JpegImagePlugin.get_sampling(image), 0,
                                 'chroma must not be subsampled')

    def test_png_and_bmp_copies_hold_the_decoded_jpeg(self):
        for name in NAMES:
            with self.subTest(name):
                jpeg = decoded(name)
                png = Image.open(assetlib.picture('skin_%s.png' % name))
                self.assertEqual(png.mode, 'RGB')
                self.assertEqual(png.tobytes(), jpeg.tobytes())
                header, rows = assetlib.read_bmp(
                    assetlib.picture('skin_%s.bmp' % name))
                self.assertEqual((header['bits'], header['compression']),
                                 (24, 0))
                self.assertEqual((header['width'], header['height']),
                                 (WIDTH, HEIGHT), 'must be bottom-up')
                self.assertEqual(header['declared_size'],
                                 header['file_size'])
                self.assertEqual([p for row in rows for p in row],
                                 list(jpeg.getdata()))


class Layout(unittest.TestCase):
    def test_well_interior_decodes_to_exact_black(self):
        for name in NAMES:
            with self.subTest(name):
                px = decoded(name).load()
                wrong = [(xy, px[xy]) for xy in box_pixels(WELL_INNER)
                         if px[xy] != (8, 8, 8)]
                self.assertEqual(wrong[:5], [], '%d pixels off' % len(wrong))

    def test_well_shadow_darkens_inwards_and_has_a_light_lip(self):
        for name in NAMES:
            with self.subTest(name):
                px = decoded(name).load()
                # Along the top, averaged over the width to see past texture.
                top = [sum(brightness(px[x, y]) for x in range(40, 200)) / 160
                       for y in range(36, 41)]
                self.assertEqual(top, sorted(top, reverse=True))
                self.assertGreater(top[0] - top[-1], 25)
                left = [sum(brightness(px[x, y]) for y in range(42, 70)) / 28
                        for x in range(22, 27)]
                self.assertEqual(left, sorted(left, reverse=True))
                lip = sum(brightness(px[x, 73]) for x in range(30, 210))
                below = sum(brightness(px[x, 75]) for x in range(30, 210))
                self.assertGreater(lip, below + 20 * 180)
                lip = sum(brightness(px[217, y]) for y in range(40, 70))
                beside = sum(brightness(px[219, y]) for y in range(40, 70))
                self.assertGreater(lip, beside + 20 * 30)

    def test_corners_outside_the_window_shape_are_near_white(self):
        for name in NAMES:
            px = decoded(name).load()
            for xy in [(0, 0), (1, 0), (0, 1), (WIDTH - 1, 0),
                       (0, HEIGHT - 1), (WIDTH - 1, HEIGHT - 1)]:
                with self.subTest(name, pixel=xy):
                    self.assertFalse(in_window(*xy))
                    self.assertGreaterEqual(min(px[xy]), 235, px[xy])
            with self.subTest(name, pixel='edge middle'):
                self.assertTrue(in_window(120, 0))
                self.assertLess(min(px[120, 0]), 200)

    def test_screw_heads_are_blue_grey_at_their_centres(self):
        for name in NAMES:
            px = decoded(name).load()
            for left, top in [(4, 4), (227, 4), (4, 92), (227, 92)]:
                for xy in [(left + 4, top + 4), (left + 5, top + 5),
                           (left + 4, top + 5), (left + 5, top + 4)]:
                    with self.subTest(name, pixel=xy):
                        r, g, b = px[xy]
                        self.assertGreater(b, r + 8, px[xy])
                        self.assertGreaterEqual(b, g, px[xy])
                        self.assertLess(b - r, 90, 'too saturated')

    def test_control_areas_are_plain_panel(self):
        for name in NAMES:
            px = decoded(name).load()
            for area in CONTROL_AREAS:
                with self.subTest(name, area=area):
                    colours = [px[xy] for xy in box_pixels(area)]
                    self.assertFalse([c for c in colours if min(c) > 235],
                                     'lettering in a control area')
                    self.assertFalse([c for c in colours if max(c) < 40],
                                     'dark shadow in a control area')

    def test_textures(self):
        for name in NAMES:
            with self.subTest(name):
                panel = decoded(name).crop((30, 16, 210, 34))
                r, g, b = (sum(band.getdata()) / (180 * 18)
                           for band in panel.split())
                if name == 'brick':
                    self.assertGreater(r, g + 40)
                    mortar = [c for c in panel.getdata()
                              if min(c) > 150 and max(c) - min(c) < 30]
                    self.assertGreater(len(mortar), 180 * 18 // 10)
                else:
                    self.assertGreater(g, r + 20)
                    self.assertGreater(r, b + 20)


class Lettering(unittest.TestCase):
    def test_lettering_stays_in_its_bands(self):
        for name in NAMES:
            title, address = skins.lettering(name)
            with self.subTest(name, part='title'):
                mask, left, top = title
                x0, y0, x1, y1 = mask.getbbox()
                band = TITLE_BANDS[name]
                self.assertGreaterEqual((left + x0, top + y0), band[:2])
                self.assertLessEqual(left + x1 - 1, band[2])
                self.assertLessEqual(top + y1 - 1, band[3])
            with self.subTest(name, part='address'):
                mask, left, top = address
                text = mask.point(lambda v: 255 if v == 255 else 0)
                x0, y0, x1, y1 = text.getbbox()
                self.assertEqual((top + y0, top + y1 - 1), ADDRESS_ROWS)
                first, last = ADDRESS_COLUMNS[name]
                self.assertGreaterEqual(left + x0, first)
                self.assertLessEqual(left + x1, last)   # shadow column too
                self.assertLessEqual(top + mask.height - 1, 102)

    def test_lettering_is_white_in_the_decoded_picture(self):
        for name in NAMES:
            px = decoded(name).load()
            for part, (mask, left, top) in zip(('title', 'address'),
                                               skins.lettering(name)):
                with self.subTest(name, part=part):
                    m = mask.load()
                    ink = [px[left + x, top + y] for y in range(mask.height)
                           for x in range(mask.width) if m[x, y] == 255]
                    white = [c for c in ink if min(c) >= 215]
                    self.assertGreater(len(ink), 50)
                    self.assertGreater(len(white), 0.9 * len(ink))

    def test_addresses_are_those_of_the_home_page_strip(self):
        source = assetlib.read(assetlib.ROOT + '/settings/home_pages.h')
        urls = dict(re.findall(rb'(kHomePage\w+)\s*=\s*"([^"]+)"', source))

        def lettered(url):
            bare = re.sub(r'^\w+://', '', url.decode()).rstrip('/')
            return bare.upper()

        simplified = lettered(urls[b'kHomePageSimplified'])
        traditional = lettered(urls[b'kHomePageTraditional'])
        self.assertEqual(skins.SKINS['green']['address'], simplified)
        self.assertEqual(skins.SKINS['brick']['address'], simplified)
        self.assertEqual(skins.SKINS['big5']['address'], traditional)


if __name__ == '__main__':
    unittest.main()
