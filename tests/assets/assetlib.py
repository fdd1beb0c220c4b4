"""Shared helpers for the asset tests: paths and small format readers.

The readers parse the Windows formats by hand rather than through Pillow,
whose BMP reader drops the alpha channel the Win32 backend relies on.
"""

import os
import struct
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), os.pardir,
                                    os.pardir))
PICTURES = os.path.join(ROOT, 'ui', 'pictures')
FONT = os.path.join(ROOT, 'ui', 'font', 'digital.ttf')
SETTINGS = os.path.join(ROOT, 'settings', 'tavrelon.stt')
ICONS = os.path.join(ROOT, 'packaging', 'icons')
TOOLS = os.path.join(ROOT, 'tools')

if TOOLS not in sys.path:
    sys.path.insert(0, TOOLS)


def picture(name):
    return os.path.join(PICTURES, name)


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def read_bmp(path):
    """(header fields, rows top to bottom) of an uncompressed 24/32-bit BMP.

    Pixels are (r, g, b) or (r, g, b, a) tuples.
    """
    data = read(path)
    assert data[:2] == b'BM', 'not a BMP'
    offset, = struct.unpack_from('<I', data, 10)
    (size, width, height, planes, bits, compression,
     image_size) = struct.unpack_from('<IiiHHII', data, 14)
    header = dict(header_size=size, width=width, height=height,
                  planes=planes, bits=bits, compression=compression,
                  file_size=len(data), declared_size=struct.unpack_from(
                      '<I', data, 2)[0])
    step = bits // 8
    stride = (width * bits + 31) // 32 * 4
    rows = []
    for r in range(abs(height)):
        start = offset + r * stride
        row = []
        for x in range(width):
            p = data[start + x * step:start + (x + 1) * step]
            row.append((p[2], p[1], p[0]) + ((p[3],) if step == 4 else ()))
        rows.append(row)
    if height > 0:      # stored bottom-up
        rows.reverse()
    return header, rows


PNG_SIGNATURE = b'\x89PNG\r\n\x1a\n'


def read_ico(path):
    """One dict per image in an icon file: directory entry, bitmap header."""
    data = read(path)
    reserved, kind, count = struct.unpack_from('<HHH', data, 0)
    assert (reserved, kind) == (0, 1), 'not an icon file'
    images = []
    for i in range(count):
        (width, height, colours, _, planes, bits, size,
         offset) = struct.unpack_from('<BBBBHHII', data, 6 + 16 * i)
        (header_size, bm_width, bm_height, bm_planes, bm_bits,
         compression) = struct.unpack_from('<IiiHHI', data, offset)
        images.append(dict(width=width or 256, height=height or 256,
                           bits=bits, size=size, offset=offset,
                           header_size=header_size, bm_width=bm_width,
                           bm_height=bm_height, bm_bits=bm_bits,
                           compression=compression, file_size=len(data),
                           png=data[offset:offset + 8] == PNG_SIGNATURE))
    return images


def opaque(image):
    """The set of (x, y) whose alpha is not zero, of an RGBA Pillow image."""
    alpha = image.getchannel('A').load()
    return {(x, y) for y in range(image.height) for x in range(image.width)
            if alpha[x, y]}


def from_art(rows):
    """The (x, y) set drawn by '#' in a list of strings."""
    return {(x, y) for y, row in enumerate(rows)
            for x, c in enumerate(row) if c == '#'}
