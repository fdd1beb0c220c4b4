"""Chinese marks of the time of day for the digital face, drawn pixel by pixel.

The user's time format can put Chinese characters into the clock read-out:
the morning and afternoon designators, and the hour, minute and second
marks of a format such as 12时34分56秒. The read-out is 10 pixels to the em,
where no outline of a segment display would stay legible, so each mark is a
grid of 11 by 10 pixels ('#' is ink), each pixel a square of 100 font units:
at that size the squares fall on whole pixels. The grid's bottom row lies
just under the baseline, as an ideograph's box does.
"""

PIXEL = 100
COLUMNS, ROWS = 11, 10
LEFT = PIXEL                           # a pixel clear of the digit before
ADVANCE = LEFT + COLUMNS * PIXEL + PIXEL
TOP = (ROWS - 1) * PIXEL               # the ink's top; the baseline is 0

# Vertical strokes stand at least one column apart, so that the bold the
# platform synthesises for the small read-out does not close them up.
_MARKS = {
    '上': ['....#......',
          '....#......',
          '....#......',
          '....#####..',
          '....#......',
          '....#......',
          '....#......',
          '....#......',
          '....#......',
          '###########'],
    '下': ['###########',
          '.....#.....',
          '.....#.....',
          '.....##....',
          '.....#.#...',
          '.....#..#..',
          '.....#.....',
          '.....#.....',
          '.....#.....',
          '.....#.....'],
    '午': ['...#.......',
          '..#........',
          '.#########.',
          '.....#.....',
          '.....#.....',
          '###########',
          '.....#.....',
          '.....#.....',
          '.....#.....',
          '.....#.....'],
    '时': ['........#..',
          '####....#..',
          '#..#.######',
          '#..#....#..',
          '####.#..#..',
          '#..#..#.#..',
          '#..#....#..',
          '####....#..',
          '........#..',
          '.......##..'],
    '時': ['.......#...',
          '####.#####.',
          '#..#...#...',
          '#..#.######',
          '####.....#.',
          '#..#.######',
          '#..#..#..#.',
          '#..#...#.#.',
          '####.....#.',
          '........##.'],
    '分': ['...#...#...',
          '..#.....#..',
          '.#.......#.',
          '#.........#',
          '..#######..',
          '.....#..#..',
          '.....#..#..',
          '....#...#..',
          '..##....#..',
          '##.....##..'],
    '秒': ['...##...#..',
          '.##.....#..',
          '..#...#.#.#',
          '#####.#.#.#',
          '..#.....#..',
          '.###......#',
          '#.#.#....#.',
          '..#.....#..',
          '..#....#...',
          '..#..##....'],
}

CHARS = ''.join(_MARKS)


def contours(char):
    """Each row's runs of ink as rectangles, clockwise (y up), left to right."""
    result = []
    for row, line in enumerate(_MARKS[char]):
        top = TOP - row * PIXEL
        column = 0
        while column < COLUMNS:
            if line[column] != '#':
                column += 1
                continue
            end = column
            while end < COLUMNS and line[end] == '#':
                end += 1
            x0, x1 = LEFT + column * PIXEL, LEFT + end * PIXEL
            result.append([(x0, top - PIXEL), (x0, top), (x1, top),
                           (x1, top - PIXEL)])
            column = end
    return result


def glyph_name(char):
    return 'uni%04X' % ord(char)
