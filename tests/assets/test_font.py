"""The digital face: names the platforms look it up by, the tables Windows'
loader checks, glyph coverage, and that the read-outs' text fits their boxes
the way each platform places it."""

import shutil
import subprocess
import unittest

from fontTools.ttLib import TTFont
from PIL import Image, ImageDraw, ImageFont

import assetlib

FAMILY = 'DigifaceWide'
CHARS = ('0123456789:.- ' + 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'
         + 'abcdefghijklmnopqrstuvwxyz')

# (text, em in pixels, cell top relative to the box top, box width, height).
# Bold text is drawn by the platform thickening the outline, so the small
# read-outs must leave a pixel of room across.
READOUTS = [
    ('00:00:00.0', 29, -8, 176, 22),
    ('12:34:56', 10, 0, 90, 12),
    ('12:34:56 PM', 10, 0, 85, 12),
    # The Chinese designators and hour, minute and second marks of the
    # users' time formats.
    ('上午12:34:56', 10, 0, 90, 12),
    ('下午 12:34:56', 10, 0, 90, 12),
    ('12时34分56秒', 10, 0, 90, 12),
    ('12時34分56秒', 10, 0, 90, 12),
]


def font():
    return TTFont(assetlib.FONT)


class Tables(unittest.TestCase):
    def test_names(self):
        name = font()['name']
        for platform in (3, 1):
            for name_id, want in [(1, FAMILY), (2, 'Regular'), (4, FAMILY),
                                  (16, FAMILY)]:
                with self.subTest(platform=platform, name_id=name_id):
                    record = name.getName(name_id, platform,
                                          1 if platform == 3 else 0)
                    self.assertIsNotNone(record)
                    self.assertEqual(record.toUnicode(), want)

    @unittest.skipUnless(shutil.which('fc-scan'), 'fontconfig not installed')
    def test_fontconfig_sees_the_family(self):
        out = subprocess.run(['fc-scan', '--format', '%{family}|%{style}',
                              assetlib.FONT], capture_output=True, text=True,
                             check=True).stdout
        self.assertEqual(out, FAMILY + '|Regular')

    def test_tables_windows_checks(self):
        f = font()
        os2, hhea, head = f['OS/2'], f['hhea'], f['head']
        self.assertTrue(set(f.keys()) >= {'cmap', 'glyf', 'head', 'hhea',
                                           'hmtx', 'loca', 'maxp', 'name',
                                           'OS/2', 'post'})
        self.assertEqual(os2.version, 4)
        self.assertTrue(os2.fsSelection & 1 << 6, 'REGULAR')
        self.assertFalse(os2.fsSelection & (1 | 1 << 5), 'italic or bold')
        self.assertFalse(os2.fsSelection & 1 << 7, 'USE_TYPO_METRICS')
        self.assertTrue(os2.ulCodePageRange1 & 1, 'Latin 1 code page')
        self.assertEqual(os2.fsType, 0, 'installable')
        self.assertEqual((hhea.ascent, -hhea.descent, hhea.lineGap),
                         (os2.usWinAscent, os2.usWinDescent, 0))
        self.assertEqual((os2.sTypoAscender, os2.sTypoDescender),
                         (hhea.ascent, hhea.descent))
        self.assertEqual(os2.sTypoLineGap, 0)
        self.assertLessEqual(head.yMax, os2.usWinAscent, 'clipped at top')
        self.assertLessEqual(-head.yMin, os2.usWinDescent, 'clipped below')
        self.assertIn(f['post'].formatType, (2.0, 3.0))
        self.assertEqual(head.unitsPerEm, 1000)

    def test_cmaps_map_every_character(self):
        f = font()
        kinds = {(t.platformID, t.platEncID): t for t in f['cmap'].tables}
        windows = kinds[3, 1]
        unicode_ = [t for (p, _), t in kinds.items() if p == 0]
        self.assertEqual(windows.format, 4)
        self.assertTrue(unicode_)
        self.assertEqual(unicode_[0].format, 4)
        self.assertEqual(unicode_[0].cmap, windows.cmap)
        glyf = f['glyf']
        self.assertEqual(f.getGlyphOrder()[0], '.notdef')
        for char in CHARS:
            with self.subTest(char=char):
                self.assertIn(ord(char), windows.cmap)
                glyph = glyf[windows.cmap[ord(char)]]
                self.assertEqual(glyph.numberOfContours > 0, char != ' ')

    def test_capitals_are_all_different(self):
        f = font()
        cmap, glyf = f.getBestCmap(), f['glyf']
        shapes = {}
        for char in 'ABCDEFGHIJKLMNOPQRSTUVWXYZ':
            glyph = glyf[cmap[ord(char)]]
            coords = tuple(glyph.getCoordinates(glyf)[0])
            self.assertNotIn(coords, shapes, '%s looks like %s'
                             % (char, shapes.get(coords)))
            shapes[coords] = char

    def test_digits_are_wide_and_colon_and_point_narrower(self):
        f = font()
        cmap, hmtx = f.getBestCmap(), f['hmtx']
        digit = {hmtx[cmap[ord(c)]][0] for c in '0123456789'}
        self.assertEqual(len(digit), 1, 'digits share one advance')
        digit = digit.pop()
        self.assertGreaterEqual(digit, 580)
        for char in ':.':
            self.assertLess(hmtx[cmap[ord(char)]][0], digit * 0.6)


class Fit(unittest.TestCase):
    def test_freetype_rendering_fits_each_box(self):
        margin = 20
        for text, em, top, width, height in READOUTS:
            with self.subTest(text=text, em=em):
                face = ImageFont.truetype(assetlib.FONT, em)
                canvas = Image.new('L', (width + 2 * margin,
                                         height + 2 * margin), 0)
                ImageDraw.Draw(canvas).text((margin, margin + top), text,
                                            font=face, fill=255,
                                            anchor='la')
                x0, y0, x1, y1 = canvas.getbbox()
                self.assertGreaterEqual(x0, margin)
                self.assertGreaterEqual(y0, margin)
                self.assertLessEqual(x1, margin + width)
                self.assertLessEqual(y1, margin + height)

    def test_windows_cell_arithmetic_fits_each_box(self):
        # Windows puts the baseline usWinAscent (scaled and rounded) below
        # the cell top and rounds each advance to whole pixels. The outline
        # ink must then lie in the box with a pixel to spare on every side,
        # for synthesised bold.
        f = font()
        os2, cmap = f['OS/2'], f.getBestCmap()
        glyf, hmtx = f['glyf'], f['hmtx']
        upm = f['head'].unitsPerEm
        for text, em, top, width, height in READOUTS:
            with self.subTest(text=text, em=em):
                scale = em / upm
                baseline = round(os2.usWinAscent * scale) + top
                pen, left, right, high, low = 0, None, 0, height, 0
                for char in text:
                    name = cmap[ord(char)]
                    glyph = glyf[name]
                    if glyph.numberOfContours:
                        ink_l = pen + glyph.xMin * scale
                        left = ink_l if left is None else min(left, ink_l)
                        right = max(right, pen + glyph.xMax * scale)
                        high = min(high, baseline - glyph.yMax * scale)
                        low = max(low, baseline - glyph.yMin * scale)
                    pen += round(hmtx[name][0] * scale)
                self.assertGreaterEqual(left, 1)
                self.assertLessEqual(right, width - 1)
                self.assertGreaterEqual(high, 1)
                self.assertLessEqual(low, height - 1)


if __name__ == '__main__':
    unittest.main()
