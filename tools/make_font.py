#!/usr/bin/python3
"""Build ui/font/digital.ttf, the seven-segment face "DigifaceWide".

Usage: make_font.py [OUTPUT_FILE]   (default: ui/font/digital.ttf)

The read-outs size their boxes from this face's metrics: Windows puts the
baseline usWinAscent below the top of a line cell of usWinAscent +
usWinDescent, and FreeType puts it at the hhea ascender, so all three
ascender/descender pairs carry the same numbers and both agree.
"""

import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import clock_marks  # noqa: E402
import segments  # noqa: E402

FAMILY = 'DigifaceWide'
STYLE = 'Regular'
VERSION = '1.000'
UPM = 1000
ASCENT, DESCENT = 1000, 200
# 2024-01-01 00:00:00 UTC in the font's clock, seconds since 1904, so the
# file is the same whenever it is rebuilt.
TIMESTAMP = 3786912000

DEFAULT_OUT = os.path.join(HERE, os.pardir, 'ui', 'font', 'digital.ttf')

_NAMES = {'0': 'zero', '1': 'one', '2': 'two', '3': 'three', '4': 'four',
          '5': 'five', '6': 'six', '7': 'seven', '8': 'eight', '9': 'nine',
          ':': 'colon', '.': 'period', '-': 'hyphen', ' ': 'space'}

CHARS = (' -.0123456789:' + 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'
         + 'abcdefghijklmnopqrstuvwxyz')


def glyph_name(char):
    if char in clock_marks.CHARS:
        return clock_marks.glyph_name(char)
    return _NAMES.get(char, char)


def _draw(contours):
    pen = TTGlyphPen(None)
    for contour in contours:
        pen.moveTo(contour[0])
        for point in contour[1:]:
            pen.lineTo(point)
        pen.closePath()
    return pen.glyph()


def build():
    order = ['.notdef'] + [glyph_name(c) for c in CHARS + clock_marks.CHARS]
    glyphs = {'.notdef': _draw(segments.notdef())}
    advances = {'.notdef': segments.ADVANCE}
    for char in CHARS:
        glyphs[glyph_name(char)] = _draw(segments.contours(char))
        advances[glyph_name(char)] = segments.advance(char)
    for char in clock_marks.CHARS:
        glyphs[glyph_name(char)] = _draw(clock_marks.contours(char))
        advances[glyph_name(char)] = clock_marks.ADVANCE

    fb = FontBuilder(UPM, isTTF=True)
    fb.updateHead(created=TIMESTAMP, modified=TIMESTAMP, fontRevision=1.0,
                  lowestRecPPEM=8)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({ord(c): glyph_name(c)
                          for c in CHARS + clock_marks.CHARS})
    fb.setupGlyf(glyphs)
    glyf = fb.font['glyf']
    fb.setupHorizontalMetrics({
        name: (advances[name], getattr(glyf[name], 'xMin', 0))
        for name in order})
    fb.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT, lineGap=0)
    fb.setupNameTable({
        'copyright': 'Copyright 2024 the Tavrelon developers',
        'familyName': FAMILY,
        'styleName': STYLE,
        'uniqueFontIdentifier': '%s;%s-%s' % (VERSION, FAMILY, STYLE),
        'fullName': FAMILY,
        'version': 'Version ' + VERSION,
        'psName': '%s-%s' % (FAMILY, STYLE),
        'typographicFamily': FAMILY,
        'typographicSubfamily': STYLE,
    })
    fb.setupOS2(
        version=4,
        achVendID='TVRL',
        usWeightClass=400,
        usWidthClass=5,
        fsType=0,                      # installable
        fsSelection=1 << 6,            # REGULAR; USE_TYPO_METRICS left off
        sTypoAscender=ASCENT,
        sTypoDescender=-DESCENT,
        sTypoLineGap=0,
        usWinAscent=ASCENT,
        usWinDescent=DESCENT,
        sxHeight=segments.HEIGHT // 2,
        sCapHeight=segments.HEIGHT,
        ulUnicodeRange1=1 << 0,        # Basic Latin
        ulUnicodeRange2=0,
        ulUnicodeRange3=0,
        ulUnicodeRange4=0,
        ulCodePageRange1=1 << 0,       # Latin 1
        ulCodePageRange2=0,
        usDefaultChar=0,
        usBreakChar=32,
        usMaxContext=1,
    )
    fb.setupPost(isFixedPitch=0, underlinePosition=-100,
                 underlineThickness=60)
    gasp = newTable('gasp')
    gasp.version = 1
    gasp.gaspRange = {0xFFFF: 0x000A}  # smooth at every size
    fb.font['gasp'] = gasp
    return fb



def main(argv):
    out = argv[1] if len(argv) > 1 else DEFAULT_OUT
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    build().save(out)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
