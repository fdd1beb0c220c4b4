"""Segment outlines for the digital face, in font units (1000 per em).

Digits use the seven classic segments; letters add a centre column and
four diagonals, as on a fourteen-segment display. Each segment is a
polygon, listed clockwise as TrueType wants for filled contours, and no
two segments touch, so there are no overlaps to confuse a rasteriser.

Segment names: a top, b upper right, c lower right, d bottom, e lower
left, f upper left, g the whole middle bar, g1 and g2 its left and right
halves, i and l the upper and lower centre column, h j k m the diagonals
from the upper-left, upper-right, lower-left and lower-right corners to
the centre.
"""

import math

ADVANCE = 640        # digits and letters
NARROW = 300         # colon and point
SPACE = 320
LEFT, RIGHT = 60, 580  # ink edges of a full-width glyph
HEIGHT = 660         # ink top; the baseline is 0
STROKE = 100
GAP = 16             # between neighbouring segments
DOT = 100            # side of the square in the colon and point

_H = STROKE // 2
_HC = STROKE * 7 // 20  # the centre column is thinner, leaving the
                        # diagonals room
_XL, _XR = LEFT + _H, RIGHT - _H                     # outer column centres
_YB, _YT = _H, HEIGHT - _H                           # outer row centres
_XC, _YM = (_XL + _XR) // 2, HEIGHT // 2             # centre column and row


def _horizontal(x0, x1, y):
    """A bar from x0 to x1 on centre line y with pointed ends."""
    return [(x0, y), (x0 + _H, y + _H), (x1 - _H, y + _H), (x1, y),
            (x1 - _H, y - _H), (x0 + _H, y - _H)]


def _vertical(x, y0, y1, half=_H):
    """A bar from y0 up to y1 on centre line x with pointed ends."""
    return [(x, y0), (x - half, y0 + half), (x - half, y1 - half), (x, y1),
            (x + half, y1 - half), (x + half, y0 + half)]


def _diagonal(x0, y0, x1, y1):
    """A slanted bar across the box between corners (x0, y0) and (x1, y1).

    Its ends are cut square to the box's sides; its width is about a
    stroke, but never more than 0.6 of the box.
    """
    w, h = abs(x1 - x0), abs(y1 - y0)
    length = math.hypot(w, h)
    cut_x = min(0.6 * w, STROKE * 0.75 * length / h)
    cut_y = min(0.6 * h, STROKE * 0.75 * length / w)
    dx = math.copysign(cut_x, x1 - x0)
    dy = math.copysign(cut_y, y1 - y0)
    return [(x0, y0), (x0 + dx, y0), (x1, y1 - dy), (x1, y1), (x1 - dx, y1),
            (x0, y0 + dy)]


_FIXED = {
    'a': _horizontal(_XL + GAP, _XR - GAP, _YT),
    'b': _vertical(_XR, _YM + GAP, _YT - GAP),
    'c': _vertical(_XR, _YB + GAP, _YM - GAP),
    'd': _horizontal(_XL + GAP, _XR - GAP, _YB),
    'e': _vertical(_XL, _YB + GAP, _YM - GAP),
    'f': _vertical(_XL, _YM + GAP, _YT - GAP),
    'g': _horizontal(_XL + GAP, _XR - GAP, _YM),
    'g1': _horizontal(_XL + GAP, _XC - GAP // 2, _YM),
    'g2': _horizontal(_XC + GAP // 2, _XR - GAP, _YM),
}


def segment(name, lit):
    """The outline of one segment when the segments in `lit` are on.

    The centre column and the diagonals reach into the room of neighbours
    that are off, so letters such as M, X and Y get long strokes.
    """
    if name in _FIXED:
        return _FIXED[name]
    g, half = GAP, GAP // 2
    top_bar, bottom_bar = 'a' in lit, 'd' in lit
    left_mid = bool(lit & {'g', 'g1'})
    right_mid = bool(lit & {'g', 'g2'})
    mid = left_mid or right_mid
    if name == 'i':
        return _vertical(_XC, _YM + (_H + g if mid else half),
                         _YT - _H - g if top_bar else HEIGHT, _HC)
    if name == 'l':
        return _vertical(_XC, _YB + _H + g if bottom_bar else 0,
                         _YM - (_H + g if mid else half), _HC)
    upper, left = name in 'hj', name in 'hk'
    side = {'h': 'f', 'j': 'b', 'k': 'e', 'm': 'c'}[name]
    centre = 'i' if upper else 'l'
    across = left_mid if left else right_mid
    if left:
        outer_x = _XL + _H + g if side in lit else LEFT
        inner_x = _XC - (_HC + g if centre in lit else half)
    else:
        outer_x = _XR - _H - g if side in lit else RIGHT
        inner_x = _XC + (_HC + g if centre in lit else half)
    if upper:
        outer_y = _YT - _H - g if top_bar else HEIGHT
        inner_y = _YM + (_H + g if across else half)
    else:
        outer_y = _YB + _H + g if bottom_bar else 0
        inner_y = _YM - (_H + g if across else half)
    return _diagonal(outer_x, outer_y, inner_x, inner_y)


# Which segments light for each character.
LIT = {
    '0': 'a b c d e f', '1': 'b c', '2': 'a b g e d', '3': 'a b g c d',
    '4': 'f g b c', '5': 'a f g c d', '6': 'a f g e d c', '7': 'a b c',
    '8': 'a b c d e f g', '9': 'a b c d f g', '-': 'g',
    'A': 'a b c e f g', 'B': 'a b c d g2 i l', 'C': 'a d e f',
    'D': 'a b c d i l', 'E': 'a d e f g1', 'F': 'a e f g1',
    'G': 'a c d e f g2', 'H': 'b c e f g', 'I': 'a d i l', 'J': 'b c d e',
    'K': 'e f g1 j m', 'L': 'd e f', 'M': 'b c e f h j', 'N': 'b c e f h m',
    'O': 'a b c d e f', 'P': 'a b e f g', 'Q': 'a b c d e f m',
    'R': 'a b e f g m', 'S': 'a c d f g', 'T': 'a i l', 'U': 'b c d e f',
    'V': 'e f j k', 'W': 'b c e f k m', 'X': 'h j k m', 'Y': 'h j l',
    'Z': 'a d j k',
    'a': 'a b c d e g', 'b': 'c d e f g', 'c': 'd e g', 'd': 'b c d e g',
    'e': 'a b d e f g', 'f': 'a e f g1', 'g': 'a b c d f g', 'h': 'c e f g',
    'i': 'l', 'j': 'c d', 'k': 'i l j m', 'l': 'i l', 'm': 'c e g l',
    'n': 'c e g', 'o': 'c d e g', 'p': 'a b e f g', 'q': 'a b c f g',
    'r': 'e g1', 's': 'a c d f g', 't': 'd e f g1', 'u': 'c d e',
    'v': 'e k', 'w': 'c e k m', 'x': 'h j k m', 'y': 'b c d f g',
    'z': 'd g2 k',
}


def _square(cx, y0):
    h = DOT // 2
    return [(cx - h, y0), (cx - h, y0 + DOT), (cx + h, y0 + DOT),
            (cx + h, y0)]


def area(points):
    """Shoelace area: negative for a clockwise contour (y up)."""
    n = len(points)
    return sum(points[i][0] * points[(i + 1) % n][1]
               - points[(i + 1) % n][0] * points[i][1]
               for i in range(n)) / 2


def _clockwise(points):
    return points[::-1] if area(points) > 0 else points


def contours(char):
    """The glyph's contours as lists of integer points, clockwise."""
    if char == ':':
        return [_square(NARROW // 2, round(HEIGHT * 0.22)),
                _square(NARROW // 2, round(HEIGHT * 0.78) - DOT)]
    if char == '.':
        return [_square(NARROW // 2, 0)]
    if char == ' ':
        return []
    lit = set(LIT[char].split())
    return [_clockwise([(round(x), round(y)) for x, y in segment(s, lit)])
            for s in LIT[char].split()]


def advance(char):
    if char in ':.':
        return NARROW
    if char == ' ':
        return SPACE
    return ADVANCE


def notdef():
    """A solid block, for characters the face lacks: a hollow box would read
    as a zero on a segment display."""
    return [[(LEFT, 0), (LEFT, HEIGHT), (RIGHT, HEIGHT), (RIGHT, 0)]]
