"""The small pictures drawn over the skin: pointer, buttons and icons.

Each function returns an RGBA image whose alpha is either 0 or 255, since
icons and GIFs know only opaque and transparent; transparent pixels are
(0, 0, 0, 0) so every format written from them agrees.
"""


from PIL import Image, ImageDraw, ImageFilter

import winfiles

POINTER_GREEN = (72, 255, 115)
BUTTON_BLUE = (36, 134, 255)
POWER_LIGHT, POWER_DEEP = (255, 150, 84), (196, 44, 16)  # red-orange, lit
CLEAR = (0, 0, 0, 0)
SUPER = 8  # supersampling factor for the drawn (not pixel-set) glyphs


def _from_pixels(size, pixels, colour):
    image = Image.new('RGBA', size, CLEAR)
    for xy in pixels:
        image.putpixel(xy, colour + (255,))
    return image


def pointer_pixels():
    """A right-pointing triangle: upright side at column 5, tip at (9, 7)."""
    return [(x, y) for y in range(3, 12) for x in range(5, 10 - abs(y - 7))]


def close_pixels():
    """A diagonal cross of two-pixel strokes over columns 2-9, rows 2-8."""
    pixels = set()
    for y in range(2, 9):
        pixels.update({(y, y), (y + 1, y), (10 - y, y), (11 - y, y)})
    return sorted(pixels)


def minimise_pixels():
    return [(x, y) for y in (8, 9) for x in range(4, 10)]


def pointer():
    return _from_pixels((16, 16), pointer_pixels(), POINTER_GREEN)


def close():
    return _from_pixels((12, 12), close_pixels(), BUTTON_BLUE)


def minimise():
    return _from_pixels((12, 12), minimise_pixels(), BUTTON_BLUE)


def _reduce(big, size):
    """Shrink a supersampled drawing and make its alpha binary."""
    small = big.resize(size, Image.Resampling.BOX)
    return winfiles.quantise(small)


def _mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


# Drawn pixel by pixel: at 16 x 16 smooth outlines only blur.
_RESTART = [
    '.......g........',
    '.......gg.......',
    '.....ggggg......',
    '....Ggggg.......',
    '...Ggg.g........',
    '...Gg...bbbbb...',
    '..Ggg..bddRddb..',
    '..Gg..bdddhdddB.',
    '..Gg..bdddhdddB.',
    '..Gg..bdddhhhdB.',
    '..Gg..bdddddddB.',
    '..Ggg.bdddddddB.',
    '...Gg..BdddddB..',
    '...GGg..BBBBB...',
    '....GGgg........',
    '......GG........',
]
_RESTART_COLOURS = {
    'g': (64, 200, 76), 'G': (22, 116, 36),        # arrow, lit and shaded
    'b': (110, 128, 158), 'B': (72, 86, 114),      # rim, lit and shaded
    'd': (246, 246, 236), 'h': (48, 54, 68), 'R': (226, 32, 24),
}

_POWER_SMALL = [
    '................',
    '...rrrrrrrrrr...',
    '..roooooooooor..',
    '.roooooWWooooor.',
    '.roooooWWooooor.',
    '.rooWWoWWoWWoor.',
    '.roWWooWWooWWor.',
    '.roWWooWWooWWor.',
    '.roWWooWWooWWor.',
    '.roWWooooooWWor.',
    '.roWWooooooWWor.',
    '.rooWWooooWWoor.',
    '.roooWWWWWWooor.',
    '..roooooooooor..',
    '...rrrrrrrrrr...',
    '................',
]


def _from_map(rows, colour_of):
    """An RGBA image from a character map; '.' is transparent.

    colour_of(char, x, y) gives the RGB of each other pixel.
    """
    image = Image.new('RGBA', (len(rows[0]), len(rows)), CLEAR)
    for y, row in enumerate(rows):
        for x, char in enumerate(row):
            if char != '.':
                image.putpixel((x, y), colour_of(char, x, y) + (255,))
    return image


def restart():
    """A clock face with a green arrow curving up its left side."""
    return _from_map(_RESTART, lambda c, x, y: _RESTART_COLOURS[c])


def _power_colour(char, x, y, side):
    """Red-orange lit from the top left; white for the symbol."""
    if char == 'W':
        return (255, 255, 255)
    t = min(1.0, max(0.0, (x + y) / (2 * side)))
    body = _mix(POWER_LIGHT, POWER_DEEP, t)
    if char == 'r':
        body = _mix(body, (0, 0, 0), 0.3)
    return body


def power_small():
    return _from_map(_POWER_SMALL, lambda c, x, y: _power_colour(c, x, y, 15))


def _power_big(size, left, top, right, bottom, s=SUPER):
    """The power glyph drawn s times over on a size x size canvas.

    The rounded square spans left..right, top..bottom (pixel edges); the
    ring and bar scale with it.
    """
    side = right - left
    big = Image.new('RGBA', (size * s, size * s), CLEAR)
    mask = Image.new('L', big.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle(
        (left * s, top * s, right * s - 1, bottom * s - 1),
        radius=side * 0.24 * s, fill=255)
    # Red-orange, lit from the top left.
    fill = Image.new('RGBA', big.size)
    px = fill.load()
    for y in range(big.height):
        for x in range(big.width):
            t = ((x / s - left) + (y / s - top)) / (2 * side)
            px[x, y] = _mix(POWER_LIGHT, POWER_DEEP,
                            min(1, max(0, t))) + (255,)
    # A darker rim keeps the square's edge crisp on any panel colour.
    rim = mask.filter(ImageFilter.MinFilter(int(side * 0.1 * s) | 1))
    edge = Image.new('RGBA', big.size, (150, 28, 8, 255))
    big.paste(edge, (0, 0), mask)
    big.paste(fill, (0, 0), rim)
    d = ImageDraw.Draw(big)
    cx = (left + right) / 2 * s
    cy = (top + bottom) / 2 * s + side * 0.03 * s
    white = (255, 255, 255, 255)
    # Whole-pixel strokes keep the bar sharp-edged after reduction.
    stroke = max(1, round(side * 0.14)) * s
    r = side * 0.3 * s + stroke / 2
    d.arc((cx - r, cy - r, cx + r, cy + r), -52, 232, fill=white,
          width=stroke)
    d.rectangle((cx - stroke / 2, cy - r - stroke * 0.2,
                 cx + stroke / 2 - 1, cy + stroke * 0.2), fill=white)
    return big


def _white_edge(image, width=1):
    """Add a white outline of width pixels around the opaque part of image."""
    alpha = image.getchannel('A')
    grown = alpha.filter(ImageFilter.MaxFilter(2 * width + 1))
    out = Image.new('RGBA', image.size, CLEAR)
    out.paste((255, 255, 255, 255), (0, 0), grown)
    out.paste(image, (0, 0), alpha)
    return out


def power_at(size):
    """The power glyph drawn at size x size pixels from its geometry, ringed
    in white: the margin, the outline and the strokes in proportion to the
    32-pixel glyph's, in whole pixels, so that its edges are as sharp at
    every size. Large sizes need less supersampling for the same edges."""
    margin = size // 16
    s = max(2, SUPER * 32 // size)
    big = _power_big(size, margin, margin, size - margin, size - margin, s)
    return _white_edge(_reduce(big, (size, size)), max(1, round(size / 32)))


def power():
    """The power glyph at twice the small size, ringed in white."""
    return power_at(32)


def power_16():
    """The same icon for 16 x 16 places such as file listings."""
    return _white_edge(power_small())


# The sizes at which desktops and installers look for the program's icon.
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def framed(image, size):
    """image in the middle of a transparent size x size square."""
    out = Image.new('RGBA', (size, size), CLEAR)
    out.paste(image, ((size - image.width) // 2, (size - image.height) // 2))
    return out


def program_icon(size):
    """The program's icon at one of ICON_SIZES: the 16-pixel glyph, which is
    set pixel by pixel, in a transparent frame where the size is a small
    panel's (22 and 24); the glyph drawn at its own size from 32 up."""
    if size < 32:
        return framed(power_16(), size)
    return power_at(size)
