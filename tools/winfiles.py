"""Writers for the Windows picture formats the Win32 backend loads.

Pillow cannot write an 8-bit icon with an AND mask, nor a 32-bit BMP whose
alpha the loader keeps, so these are packed by hand. Pictures come in as
Pillow images; colours of transparent pixels are written as black.
"""

import io
import os
import struct

from PIL import Image

PELS_PER_METRE = 2835  # 72 dpi, the value most writers put there


def _row_bytes(width, bits):
    """Bytes in one bitmap row, padded to a 32-bit boundary."""
    return (width * bits + 31) // 32 * 4


def _bottom_up_rows(height):
    return range(height - 1, -1, -1)


def _info_header(width, height, bits, image_size, colours_used=0):
    # BITMAPINFOHEADER, BI_RGB.
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0,
                       image_size, PELS_PER_METRE, PELS_PER_METRE,
                       colours_used, 0)


def _file_header(pixel_offset, total_size):
    return struct.pack('<2sIHHI', b'BM', total_size, 0, 0, pixel_offset)


def bmp24(image):
    """A 24-bit bottom-up BI_RGB BMP of an RGB image."""
    image = image.convert('RGB')
    width, height = image.size
    pixels = image.load()
    stride = _row_bytes(width, 24)
    pad = bytes(stride - width * 3)
    body = bytearray()
    for y in _bottom_up_rows(height):
        for x in range(width):
            r, g, b = pixels[x, y]
            body += bytes((b, g, r))
        body += pad
    offset = 14 + 40
    return (_file_header(offset, offset + len(body))
            + _info_header(width, height, 24, len(body)) + bytes(body))


def bmp32(image):
    """A 32-bit BGRA BMP with straight (not premultiplied) alpha."""
    image = image.convert('RGBA')
    width, height = image.size
    pixels = image.load()
    body = bytearray()
    for y in _bottom_up_rows(height):
        for x in range(width):
            r, g, b, a = pixels[x, y]
            body += bytes((b, g, r, a) if a else (0, 0, 0, 0))
    offset = 14 + 40
    return (_file_header(offset, offset + len(body))
            + _info_header(width, height, 32, len(body)) + bytes(body))


def _and_mask(image):
    """The 1-bit AND mask of an icon: set where the pixel is transparent."""
    width, height = image.size
    alpha = image.getchannel('A').load()
    stride = _row_bytes(width, 1)
    mask = bytearray()
    for y in _bottom_up_rows(height):
        row = bytearray(stride)
        for x in range(width):
            if alpha[x, y] < 128:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    return bytes(mask)


def _icon_24(image):
    width, height = image.size
    pixels = image.load()
    stride = _row_bytes(width, 24)
    colour = bytearray()
    for y in _bottom_up_rows(height):
        row = bytearray()
        for x in range(width):
            r, g, b, a = pixels[x, y]
            row += bytes((b, g, r)) if a >= 128 else bytes(3)
        colour += row + bytes(stride - len(row))
    return b'', bytes(colour)


def _icon_8(image, palette):
    """Palette and index bitmap; palette is a list of up to 256 RGB tuples."""
    width, height = image.size
    pixels = image.load()
    index = {c: i for i, c in enumerate(palette)}
    stride = _row_bytes(width, 8)
    colour = bytearray()
    for y in _bottom_up_rows(height):
        row = bytearray()
        for x in range(width):
            r, g, b, a = pixels[x, y]
            row.append(index[(r, g, b)] if a >= 128 else 0)
        colour += row + bytes(stride - len(row))
    table = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
    table += bytes(4 * (256 - len(palette)))
    return table, bytes(colour)


def icon_palette(image):
    """The 256-entry palette an 8-bit icon of image uses, black first.

    Black comes first because transparent pixels carry index 0.
    """
    colours = {(r, g, b) for r, g, b, a in image.getdata() if a >= 128}
    colours.discard((0, 0, 0))
    palette = [(0, 0, 0)] + sorted(colours)
    if len(palette) > 256:
        raise ValueError('more than 256 colours; quantise first')
    return palette


def png(image):
    """A PNG file of image, the same bytes on every run."""
    buffer = io.BytesIO()
    image.save(buffer, format='PNG', optimize=False, compress_level=9)
    return buffer.getvalue()


def ico(images, bits):
    """An icon file holding each RGBA image at the given colour depth.

    bits is 24 or 8; either way transparency comes from the AND mask. A
    256 x 256 image is stored as a 32-bit PNG, as the system reads it from
    Windows Vista on: as a bitmap it would take 70 KB.
    """
    entries = []
    blobs = []
    for image in images:
        image = image.convert('RGBA')
        width, height = image.size
        if width == 256:
            blobs.append(png(image))
            entries.append((width, height, 32))
            continue
        if bits == 24:
            table, colour = _icon_24(image)
        elif bits == 8:
            table, colour = _icon_8(image, icon_palette(image))
        else:
            raise ValueError('unsupported depth %r' % bits)
        mask = _and_mask(image)
        header = _info_header(width, height * 2, bits, len(colour) + len(mask))
        blobs.append(header + table + colour + mask)
        entries.append((width, height, bits))
    offset = 6 + 16 * len(images)
    out = bytearray(struct.pack('<HHH', 0, 1, len(images)))
    for (width, height, depth), blob in zip(entries, blobs):
        # A byte holds the size, so 256 is written as 0.
        out += struct.pack('<BBBBHHII', width % 256, height % 256, 0, 0, 1,
                           depth, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    return bytes(out)


def quantise(image, colours=255):
    """Reduce an RGBA image's opaque colours to at most `colours` entries.

    Alpha is made binary first, since icons and GIFs only know on or off.
    """
    image = image.convert('RGBA')
    alpha = image.getchannel('A').point(lambda a: 255 if a >= 128 else 0)
    rgb = image.convert('RGB')
    if len({c for c, a in zip(rgb.getdata(), alpha.getdata()) if a}) > colours:
        rgb = rgb.quantize(colors=colours, method=Image.Quantize.MEDIANCUT,
                           dither=Image.Dither.NONE).convert('RGB')
    out = Image.new('RGBA', image.size, (0, 0, 0, 0))
    out.paste(rgb, (0, 0), alpha)
    return out


def write_files(out, files):
    """Writes {name: bytes} into the folder out, which is made if need be."""
    os.makedirs(out, exist_ok=True)
    for name, data in sorted(files.items()):
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)
