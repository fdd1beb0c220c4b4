#!/usr/bin/python3
"""Reads what a screenshot of the root window shows of the program's window.

Usage: pixels.py COMMAND SHOT X Y [ARGS]   (X, Y: the window's top-left corner on the root)
  well SHOT X Y           share of the well's near-black under Pv and under Text1
  readouts SHOT X Y       white pixels in Pv, orange pixels in Pv1
  changed A B X Y         pixels of Pv that differ between two screenshots
  skin SHOT X Y DIR       the skin picture in DIR that the bare skin matches best
  corners SHOT X Y        the brightest of the window's four corner pixels
  crop SHOT X Y OUT       the window's 241 x 107 skin area, saved to OUT
"""
import sys

from PIL import Image

# Client pixels at 96 dpi, right and bottom exclusive, as the layout places the controls.
PV = (36, 50, 212, 72)
PV1 = (36, 37, 127, 49)
TEXT1 = (128, 37, 214, 49)
NEAR_BLACK = (8, 8, 8)
# Bare skin, clear of every control: the title band and the band below the well.
BARE = [(16, 0, 224, 34), (40, 74, 200, 92)]


def pixels(shot, x, y, box):
    left, top, right, bottom = box
    return [shot.getpixel((x + i, y + j))[:3] for j in range(top, bottom) for i in range(left, right)]


def share(colours, wanted):
    return sum(1 for c in colours if c == wanted) / len(colours)


def well(shot, x, y):
    print(f"pv={share(pixels(shot, x, y, PV), NEAR_BLACK):.2f} text1={share(pixels(shot, x, y, TEXT1), NEAR_BLACK):.2f}")


def readouts(shot, x, y):
    white = sum(1 for r, g, b in pixels(shot, x, y, PV) if min(r, g, b) > 200)
    orange = sum(1 for r, g, b in pixels(shot, x, y, PV1) if r > 200 and 60 < g < 190 and b < 90)
    print(f"white={white} orange={orange}")


def changed(a, b, x, y):
    print(sum(1 for p, q in zip(pixels(a, x, y, PV), pixels(b, x, y, PV)) if p != q))


def skin(shot, x, y, directory):
    scores = {}
    for name in ("skin_green", "skin_big5", "skin_brick"):
        picture = Image.open(f"{directory}/{name}.bmp").convert("RGB")
        total = count = 0
        for box in BARE:
            for p, q in zip(pixels(shot, x, y, box), pixels(picture, 0, 0, box)):
                total += sum(abs(u - v) for u, v in zip(p, q))
                count += 1
        scores[name] = total / count
    best = min(scores, key=scores.get)
    print(best, " ".join(f"{k}={v:.1f}" for k, v in sorted(scores.items())))


def corners(shot, x, y):
    print(max(sum(shot.getpixel((x + i, y + j))[:3]) // 3 for i in (0, 240) for j in (0, 106)))


def crop(shot, x, y, out):
    shot.crop((x, y, x + 241, y + 107)).save(out)


def main(argv):
    command = argv[1]
    if command == "changed":
        changed(Image.open(argv[2]).convert("RGB"), Image.open(argv[3]).convert("RGB"), int(argv[4]), int(argv[5]))
        return
    shot = Image.open(argv[2]).convert("RGB")
    x, y = int(argv[3]), int(argv[4])
    if command == "well":
        well(shot, x, y)
    elif command == "readouts":
        readouts(shot, x, y)
    elif command == "skin":
        skin(shot, x, y, argv[5])
    elif command == "corners":
        corners(shot, x, y)
    elif command == "crop":
        crop(shot, x, y, argv[5])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
