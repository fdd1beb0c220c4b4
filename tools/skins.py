"""The three window skins: panel, screws, display well and lettering.

Everything is placed in pixels of the 241 x 107 picture, rows and columns
counted from the top-left pixel. The application lays its controls over
these places, so the numbers here and there must agree.
"""

import io
import math

from PIL import Image, ImageDraw, ImageFont

import pixel_caps
import textures

WIDTH, HEIGHT = 241, 107
# The window's shape: a rounded rectangle whose corner ellipse is 16 x 24.
CORNER_RX, CORNER_RY = 8, 12
OUTSIDE = (250, 250, 250)  # corners that fall outside the window's shape

SCREWS = [(4, 4), (227, 4), (4, 92), (227, 92)]  # top-left of each 10 x 10
SCREW_SIZE = 10

WELL = (22, 36, 216, 72)          # first and last column, first and last row
WELL_INNER = (26, 40, 215, 71)
WELL_BLACK = (8, 8, 8)
SHADOW_STEPS = (0.35, 0.6, 0.8, 0.93)  # darkening over the four shadow rows

CJK_FONT = '/usr/share/fonts/truetype/wqy/wqy-microhei.ttc'

# Text of the home-page strip; must name the addresses in home_pages.h.
ADDRESS_SIMPLIFIED = 'WWW.EXAMPLE.COM/ZH-CN'
ADDRESS_TRADITIONAL = 'WWW.EXAMPLE.ORG/ZH-TW'

# Bands are (first column, first row, last column, last row) and hold the
# lettering's shadow too; a shadow that would leave its band is cut off.
SKINS = {
    'green': dict(texture='lime', title='Tavrelon  定时关机', title_size=9,
                  title_band=(19, 4, 220, 13), address=ADDRESS_SIMPLIFIED,
                  address_band=(38, 97, 206, 102)),
    # Traditional strokes need the larger size to stay apart, even though
    # the bottom row of their shadow then falls outside the band.
    'big5': dict(texture='lime', title='Tavrelon  定時關機', title_size=10,
                 title_band=(19, 7, 220, 15), address=ADDRESS_TRADITIONAL,
                 address_band=(44, 97, 182, 102)),
    'brick': dict(texture='bricks', title='Tavrelon  定时关机',
                  title_size=9,
                  title_band=(19, 4, 220, 13), address=ADDRESS_SIMPLIFIED,
                  address_band=(38, 97, 206, 102)),
}

JPEG_OPTIONS = dict(format='JPEG', quality=100, subsampling=0,
                    optimize=False, progressive=False)


def _clamp(v):
    return max(0, min(255, round(v)))


def _mix(colour, target, t):
    return tuple(_clamp(c + (g - c) * t) for c, g in zip(colour, target))


def outline_distance(x, y):
    """Signed distance in pixels from a pixel's centre to the window edge.

    Negative inside. Corners follow the ellipse to first order, which is
    plenty for shading a bevel a couple of pixels wide. Also returns the
    outward normal, for lighting the bevel.
    """
    px, py = x + 0.5, y + 0.5
    cx = min(max(px, CORNER_RX), WIDTH - CORNER_RX)
    cy = min(max(py, CORNER_RY), HEIGHT - CORNER_RY)
    dx, dy = px - cx, py - cy
    if dx and dy:
        q = math.hypot(dx / CORNER_RX, dy / CORNER_RY)
        gx, gy = dx / CORNER_RX ** 2, dy / CORNER_RY ** 2
        g = math.hypot(gx, gy)
        return (q - 1) * q / g, (gx / g, gy / g)
    edges = [(px, (-1, 0)), (WIDTH - px, (1, 0)),
             (py, (0, -1)), (HEIGHT - py, (0, 1))]
    depth, normal = min(edges)
    return -depth, normal


def _panel(base):
    """Cut the rounded outline out of the texture and bevel its edge."""
    image = base.copy()
    pixels = image.load()
    light = (-math.sqrt(0.5), -math.sqrt(0.5))  # from the top left
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if 3 < x < WIDTH - 4 and 3 < y < HEIGHT - 4:
                continue
            sd, (nx, ny) = outline_distance(x, y)
            colour = pixels[x, y]
            depth = -sd
            facing = nx * light[0] + ny * light[1]
            if depth < 1.0:
                colour = _mix(colour, (0, 0, 0), 0.55)
            elif depth < 2.5:
                if facing > 0:
                    colour = _mix(colour, (255, 255, 255), 0.4 * facing)
                else:
                    colour = _mix(colour, (0, 0, 0), -0.35 * facing)
            # Any pixel whose centre the window's region takes in shows
            # panel fully; only pixels outside it fade to white.
            cover = min(1.0, max(0.0, 1.0 - sd))
            pixels[x, y] = _mix(OUTSIDE, colour, cover)
    return image


def _average(image, box):
    """Mean colour of the pixels in box (inclusive corners)."""
    region = image.crop((box[0], box[1], box[2] + 1, box[3] + 1))
    count = region.width * region.height
    sums = [sum(band.getdata()) for band in region.split()]
    return tuple(round(v / count) for v in sums)


def _well(image):
    """Sink the display well: shadow at top and left, light lip below/right."""
    pixels = image.load()
    left, top, right, bottom = WELL
    plain = _average(image, (left, top, right, bottom))
    for y in range(top, bottom + 2):
        for x in range(left, right + 2):
            if x == right + 1 or y == bottom + 1:
                pixels[x, y] = _mix(pixels[x, y], (255, 255, 255), 0.55)
                continue
            # Mitred corner: a pixel takes the step of the nearer outer edge.
            step = min(y - top, x - left)
            t = SHADOW_STEPS[step] if step < len(SHADOW_STEPS) else 0.0
            if t and x >= WELL_INNER[0] - 2 and y >= WELL_INNER[1]:
                # These two columns share JPEG blocks with the well's
                # interior; a texture there would ring into the black.
                pixels[x, y] = _mix(plain, WELL_BLACK, t)
            elif t:
                pixels[x, y] = _mix(pixels[x, y], WELL_BLACK, t)
            elif x == right or y == bottom:
                pixels[x, y] = (28, 30, 28)
            else:
                pixels[x, y] = WELL_BLACK


def _screw(image, left, top, slot_angle):
    """A round blue-grey screw head with a slot, drawn 8x over and reduced."""
    s = 8
    size = SCREW_SIZE * s
    head = Image.new('RGBA', (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(head)
    d.ellipse((0, 0, size - 1, size - 1), fill=(62, 74, 94, 255))
    # Face lit from the top left, in rings from dark to light.
    for i in range(12):
        t = i / 11
        inset = 4 + i * 2.2
        shift = i * 1.4
        colour = _mix((104, 118, 140), (206, 214, 228), t)
        d.ellipse((inset - shift, inset - shift,
                   size - 1 - inset - shift * 0.4,
                   size - 1 - inset - shift * 0.4), fill=colour + (255,))
    # The slot: dark, with its far edge catching the light.
    c = size / 2
    dx = math.cos(slot_angle) * size * 0.36
    dy = math.sin(slot_angle) * size * 0.36
    d.line((c - dx, c - dy, c + dx, c + dy), fill=(58, 70, 92, 255),
           width=int(s * 1.5))
    d.line((c - dx + s * 0.6, c - dy + s * 0.6, c + dx + s * 0.6,
            c + dy + s * 0.6), fill=(170, 182, 204, 255), width=s // 2)
    d.line((c - dx, c - dy, c + dx, c + dy), fill=(58, 70, 92, 255),
           width=int(s * 1.1))
    head = head.resize((SCREW_SIZE, SCREW_SIZE), Image.Resampling.BOX)
    shadow = Image.new('RGB', head.size, (0, 0, 0))
    shade = head.getchannel('A').point(lambda a: a * 2 // 5)
    image.paste(shadow, (left + 1, top + 1), shade)
    image.paste(head, (left, top), head)


def _band_size(band):
    return band[2] - band[0] + 1, band[3] - band[1] + 1


def title_mask(text, size):
    """The title's ink as an L mask cropped to the ink."""
    font = ImageFont.truetype(CJK_FONT, size, index=0)
    canvas = Image.new('L', (400, 40), 0)
    draw = ImageDraw.Draw(canvas)
    # Smoothed strokes this small turn to mush; whole pixels stay sharp.
    draw.fontmode = '1'
    draw.text((4, 4), text, fill=255, font=font)
    return canvas.crop(canvas.getbbox())


def address_mask(text, band):
    """The address in the pixel capitals, spaced as widely as fits."""
    band_w, _ = _band_size(band)
    tracking = max(t for t in range(1, 4)
                   if pixel_caps.text_width(text, t) + 1 <= band_w)
    width = pixel_caps.text_width(text, tracking)
    mask = Image.new('L', (width, pixel_caps.HEIGHT), 0)
    for x, y in pixel_caps.ink(text, tracking):
        mask.putpixel((x, y), 255)
    return mask


def _centred(mask, band):
    """Top-left corner that centres mask and its shadow in band."""
    band_w, band_h = _band_size(band)
    return (band[0] + (band_w - mask.width - 1) // 2,
            band[1] + max(0, (band_h - mask.height - 1) // 2))


def lettering(name):
    """Each lettering as (L mask of text and shadow, left, top).

    The mask covers one more row and column than the text, for the shadow;
    its values are 255 for text, SHADOW for shadow and 0 elsewhere.
    """
    skin = SKINS[name]
    out = []
    for text, band in ((title_mask(skin['title'], skin['title_size']),
                        skin['title_band']),
                       (address_mask(skin['address'], skin['address_band']),
                        skin['address_band'])):
        left, top = _centred(text, band)
        if (left + text.width - 1 > band[2]
                or top + text.height - 1 > band[3]):
            raise ValueError('lettering does not fit its band %r' % (band,))
        mask = Image.new('L', (text.width + 1, text.height + 1), 0)
        mask.paste(SHADOW, (1, 1), text)
        mask.paste(255, (0, 0), text)
        # Cut off the shadow where it would spill out of the band.
        right, bottom = band[2] - left + 1, band[3] - top + 1
        mask = mask.crop((0, 0, min(mask.width, right),
                          min(mask.height, bottom)))
        out.append((mask, left, top))
    return out


SHADOW = 1
SHADOW_COLOUR = (24, 32, 16)


def _letter(image, mask, left, top):
    """Paint white text and its dark shadow from a lettering mask."""
    text = mask.point(lambda v: 255 if v == 255 else 0)
    shadow = mask.point(lambda v: 255 if v == SHADOW else 0)
    image.paste(SHADOW_COLOUR, (left, top, left + mask.width,
                                top + mask.height), shadow)
    image.paste((255, 255, 255), (left, top, left + mask.width,
                                  top + mask.height), text)


def compose(name):
    """The skin's source picture, before JPEG coding."""
    texture = SKINS[name]['texture']
    base = textures.lime() if texture == 'lime' else textures.bricks()
    image = _panel(base)
    for i, (left, top) in enumerate(SCREWS):
        _screw(image, left, top, math.radians(35 + 50 * i))
    _well(image)
    for mask, left, top in lettering(name):
        _letter(image, mask, left, top)
    return image


def _encode(image):
    buffer = io.BytesIO()
    image.save(buffer, **JPEG_OPTIONS)
    return buffer.getvalue()


def encode_exact(image, rounds=20):
    """JPEG bytes whose decoded well interior is exactly WELL_BLACK.

    Even at quality 100 the DCT rounds a unit here and there, worst in the
    8 x 8 blocks that straddle the shadow's edge. Each round nudges the
    source pixels against the error the decoder shows, until none is left.
    """
    source = image.copy()
    src = source.load()
    left, top, right, bottom = WELL_INNER
    for _ in range(rounds):
        data = _encode(source)
        decoded = Image.open(io.BytesIO(data)).convert('RGB').load()
        wrong = 0
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                got = decoded[x, y]
                if got != WELL_BLACK:
                    wrong += 1
                    src[x, y] = tuple(_clamp(s - (g - w)) for s, g, w in
                                      zip(src[x, y], got, WELL_BLACK))
        if not wrong:
            return data
    raise RuntimeError('well interior would not decode exactly')


def jpeg(name):
    return encode_exact(compose(name))
