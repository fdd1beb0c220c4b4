"""Background textures for the skins: a mottled lime green and a brick wall.

Every random choice comes from a seeded generator, so the same seed always
gives the same picture.
"""

import random

from PIL import Image, ImageChops

WIDTH, HEIGHT = 241, 107


def _noise_layer(rng, cells_x, cells_y, size):
    """Smooth value noise: random cells scaled up bicubically."""
    cells = Image.frombytes('L', (cells_x, cells_y),
                            rng.randbytes(cells_x * cells_y))
    return cells.resize(size, Image.Resampling.BICUBIC)


def mottle(seed, size=(WIDTH, HEIGHT)):
    """Grey-level cloud noise in mode L, a few octaves blended together."""
    rng = random.Random(seed)
    width, height = size
    octaves = [(6, 3, 0.5), (12, 6, 0.3), (30, 14, 0.15),
               (width, height, 0.05)]
    total = Image.new('L', size, 0)
    weight_so_far = 0.0
    for cx, cy, weight in octaves:
        layer = _noise_layer(rng, cx, cy, size)
        weight_so_far += weight
        total = Image.blend(total, layer, weight / weight_so_far)
    # Stretch the contrast so the mottling is clearly visible.
    lo, hi = total.getextrema()
    return total.point(lambda v: (v - lo) * 255 // max(1, hi - lo))


def _ramp(grey, dark, light):
    """Map an L image onto a colour ramp from dark to light."""
    channels = []
    for d, l in zip(dark, light):
        channels.append(grey.point(lambda v, d=d, l=l: d + (l - d) * v // 255))
    return Image.merge('RGB', channels)


def lime(seed=7, size=(WIDTH, HEIGHT)):
    """A lime-green panel, mottled like powder-coated metal."""
    return _ramp(mottle(seed, size), (104, 158, 24), (182, 226, 78))


BRICK_W, BRICK_H, MORTAR = 26, 10, 2


def bricks(seed=11, size=(WIDTH, HEIGHT)):
    """Dark-red bricks in running bond with light-grey mortar."""
    rng = random.Random(seed)
    width, height = size
    grain = mottle(seed + 1, size).load()
    image = Image.new('RGB', size)
    pixels = image.load()
    course_h = BRICK_H + MORTAR
    pitch = BRICK_W + MORTAR
    # One colour per brick, chosen up front so the layout alone decides it.
    shades = {}
    for course in range(height // course_h + 2):
        for n in range(-1, width // pitch + 2):
            base = rng.randint(-14, 14)
            shades[course, n] = (118 + base + rng.randint(-6, 6),
                                 30 + base // 2, 26 + base // 2)
    for y in range(height):
        course, yin = divmod(y + 3, course_h)
        shift = (pitch // 2) * (course % 2)
        for x in range(width):
            n, xin = divmod(x + shift + 5, pitch)
            g = grain[x, y] - 128
            if yin >= BRICK_H or xin >= BRICK_W:
                v = 188 + g // 10
                pixels[x, y] = (v, v, v - 4)
                continue
            r, gr, b = shades[course, n]
            # Lit top edge and shaded bottom edge give each brick some depth.
            lift = 16 if yin == 0 else -14 if yin == BRICK_H - 1 else 0
            lift += g // 7
            pixels[x, y] = (_clamp(r + lift), _clamp(gr + lift // 2),
                            _clamp(b + lift // 2))
    return image


def _clamp(v):
    return max(0, min(255, v))


def darken(image, amount):
    """Scale every channel by (1 - amount)."""
    return ImageChops.multiply(
        image, Image.new('RGB', image.size, (round(255 * (1 - amount)),) * 3))
