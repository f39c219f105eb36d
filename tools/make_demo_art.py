#!/usr/bin/env python3
"""Draws the bundled pack's own art and writes it in the form DOS art takes: code page 437
bytes with ANSI.SYS escape sequences and CR LF line ends.

    make_demo_art.py [DEMO_DIRECTORY]      (default: demo/ beside this script's folder)

Writes ZULK.ANS (the logo, one screen: colours, blink, half blocks, cursor moves, wrap on
and off), SKYLINE.ANS (a night harbour 45 rows tall, which scrolls) and PACK.NFO (the pack's
description for the text viewer). The drawing is deterministic, so a rerun gives the same
bytes.
"""
import os
import random
import sys

COLUMNS = 80
ESC = "\x1b"

# DOS colours.
BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
DARK_GREY, LIGHT_BLUE, LIGHT_GREEN, LIGHT_CYAN, LIGHT_RED, LIGHT_MAGENTA, YELLOW, WHITE = range(8, 16)
BLINK = 0x80

# Code page 437 glyphs used in the drawings.
FULL, UPPER, LOWER, LEFT, RIGHT = 0xDB, 0xDF, 0xDC, 0xDD, 0xDE
LIGHT_SHADE, MEDIUM_SHADE, DARK_SHADE = 0xB0, 0xB1, 0xB2
SMALL_SQUARE, MIDDLE_DOT, BULLET, APPROX, TRIPLE_BAR, DOUBLE_BAR = 0xFE, 0xFA, 0xF9, 0xF7, 0xF0, 0xCD
VERTICAL, TEE_DOWN = 0xB3, 0xC2

# Bytes that the console acts on or that end a file; never used as picture glyphs here.
CONTROL_BYTES = {0x07, 0x08, 0x09, 0x0A, 0x0D, 0x1A, 0x1B}


def attr(fg, bg=BLACK, blink=False):
    return (BLINK if blink else 0) | (bg << 4) | fg


class Canvas:
    """Cells of (glyph byte, attribute), 80 wide."""

    def __init__(self, rows, fill=(0x20, attr(GREY))):
        self.rows = rows
        self.cells = [[fill for _ in range(COLUMNS)] for _ in range(rows)]

    def put(self, column, row, glyph, attribute):
        """column and row are 0-based here; off-canvas cells are ignored."""
        if 0 <= row < self.rows and 0 <= column < COLUMNS:
            if isinstance(glyph, str):
                glyph = glyph.encode("cp437")[0]
            assert glyph not in CONTROL_BYTES
            self.cells[row][column] = (glyph, attribute)

    def text(self, column, row, text, attribute):
        for i, ch in enumerate(text):
            self.put(column + i, row, ch, attribute)

    def glyph(self, column, row):
        return self.cells[row][column][0]


def pixel_cells(top, bottom):
    """One cell showing two stacked pixels (None: the black background)."""
    if top is None and bottom is None:
        return 0x20, attr(GREY)
    if top == bottom:
        return FULL, attr(top)
    if top is None:
        return LOWER, attr(bottom)
    if bottom is None:
        return UPPER, attr(top)
    if bottom < 8:
        return UPPER, attr(top, bottom)
    if top < 8:
        return LOWER, attr(bottom, top)
    return UPPER, attr(top, bottom & 7)


# ---- Encoding: cells to ANSI.SYS bytes ----

def sgr(old, new):
    """The shortest SGR that turns attribute `old` into `new` under ANSI.SYS's rules."""
    if old == new:
        return ""
    parts = []
    lost = (old & ~new) & 0x88  # bright or blink must go: only 0 can do that
    if lost:
        parts.append("0")
        old = attr(GREY)
    if new & 0x08 and not old & 0x08:
        parts.append("1")
    if new & BLINK and not old & BLINK:
        parts.append("5")
    ansi = [0, 4, 2, 6, 1, 5, 3, 7]  # IBM colour bits to ANSI colour numbers
    if (new & 7) != (old & 7):
        parts.append(str(30 + ansi[new & 7]))
    if (new >> 4) & 7 != (old >> 4) & 7:
        parts.append(str(40 + ansi[(new >> 4) & 7]))
    return ESC + "[" + ";".join(parts) + "m"


class Writer:
    """Builds the byte stream, keeping track of the driver's attribute."""

    def __init__(self):
        self.out = []
        self.current = attr(GREY)

    def raw(self, text):
        self.out.append(text)

    def set(self, attribute):
        self.raw(sgr(self.current, attribute))
        self.current = attribute

    def reset(self):
        self.raw(ESC + "[0m")
        self.current = attr(GREY)

    def cells(self, cells, skip_blanks=False):
        """Writes cells left to right. With `skip_blanks`, runs of plain blanks on a cleared
        screen are stepped over with a cursor move instead of being written."""
        i = 0
        while i < len(cells):
            glyph, attribute = cells[i]
            if skip_blanks and (glyph, attribute) == (0x20, attr(GREY)):
                run = i
                while run < len(cells) and cells[run] == (0x20, attr(GREY)):
                    run += 1
                if run - i >= 4:
                    self.raw(ESC + "[%dC" % (run - i))
                    i = run
                    continue
            self.set(attribute)
            self.raw(bytes([glyph]).decode("latin-1"))
            i += 1

    def row(self, cells, skip_blanks=False):
        """One row that ends before column 80: its trailing blanks become an erase to the
        end of the line in their attribute, which also paints column 80."""
        assert cells[-1][0] == 0x20, "column 80 must be a blank for a row with a line end"
        end = len(cells)
        while end > 0 and cells[end - 1] == cells[-1]:
            end -= 1
        self.cells(cells[:end], skip_blanks)
        if cells[-1] != (0x20, attr(GREY)) or not skip_blanks:
            self.set(cells[-1][1])
            self.raw(ESC + "[K")

    def line_end(self):
        self.raw("\r\n")

    def data(self):
        return "".join(self.out).encode("latin-1")


# ---- ZULK.ANS: the logo ----

def letter_pixels(letter):
    """A 12 x 16 pixel letter of 3-pixel strokes, as a set of (x, y)."""
    pixels = set()

    def rect(x0, y0, x1, y1):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                pixels.add((x, y))

    if letter == "Z":
        rect(0, 0, 11, 2)
        rect(0, 13, 11, 15)
        for y in range(3, 13):
            x0 = 8 - round((y - 3) * 8 / 9)
            rect(x0, y, x0 + 3, y)
    elif letter == "U":
        rect(0, 0, 2, 12)
        rect(9, 0, 11, 12)
        rect(0, 13, 11, 13)
        rect(1, 14, 10, 14)
        rect(2, 15, 9, 15)
    elif letter == "L":
        rect(0, 0, 2, 15)
        rect(0, 13, 11, 15)
    elif letter == "K":
        rect(0, 0, 2, 15)
        for y in range(0, 8):
            x0 = 3 + round((7 - y) * 6 / 7)
            rect(x0, y, x0 + 2, y)
        for y in range(8, 16):
            x0 = 3 + round((y - 8) * 6 / 7)
            rect(x0, y, x0 + 2, y)
    return pixels


def draw_logo(canvas, top_row):
    # A warm gradient by cell row, and a dark blue drop shadow one pixel down and right.
    gradient = [WHITE, YELLOW, YELLOW, LIGHT_RED, LIGHT_RED, RED, MAGENTA, LIGHT_MAGENTA]
    shadow = BLUE
    width, gap = 12, 4
    left = (COLUMNS - (4 * width + 3 * gap)) // 2
    letters, shadows = set(), set()
    for i, letter in enumerate("ZULK"):
        for x, y in letter_pixels(letter):
            letters.add((left + i * (width + gap) + x, y))
    for x, y in letters:
        shadows.add((x + 1, y + 1))
    for cell_row in range(9):
        for column in range(COLUMNS):
            pixels = []
            for y in (cell_row * 2, cell_row * 2 + 1):
                if (column, y) in letters:
                    pixels.append(gradient[min(y // 2, 7)])
                elif (column, y) in shadows:
                    pixels.append(shadow)
                else:
                    pixels.append(None)
            glyph, attribute = pixel_cells(*pixels)
            canvas.put(column, top_row + cell_row, glyph, attribute)


def border(canvas, row, phase):
    """A full-width band of half blocks shading blue to cyan and back."""
    colours = [BLUE, LIGHT_BLUE, CYAN, LIGHT_CYAN, WHITE, LIGHT_CYAN, CYAN, LIGHT_BLUE]
    for column in range(COLUMNS):
        colour = colours[(column // 2 + phase) % len(colours)]
        canvas.put(column, row, LOWER if phase == 0 else UPPER, attr(colour))


def centred(canvas, row, text, attribute):
    canvas.text((COLUMNS - len(text)) // 2, row, text, attribute)


def make_zulk():
    canvas = Canvas(24)
    border(canvas, 0, 0)
    draw_logo(canvas, 2)

    # The tagline between fading shades.
    tagline = " a n s i   v i e w e r "
    start = (COLUMNS - len(tagline)) // 2
    canvas.text(start, 12, tagline, attr(WHITE))
    fade = [(LIGHT_SHADE, BLUE), (MEDIUM_SHADE, BLUE), (DARK_SHADE, BLUE), (FULL, LIGHT_BLUE)]
    for i, (glyph, colour) in enumerate(fade):
        canvas.put(start - len(fade) + i, 12, glyph, attr(colour))
        canvas.put(start + len(tagline) + len(fade) - 1 - i, 12, glyph, attr(colour))

    # The eight backgrounds, each with its name.
    names = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "grey"]
    for i, name in enumerate(names):
        foreground = GREY if i == BLACK else (BLACK if i in (CYAN, GREY) else WHITE)
        canvas.text(8 + i * 8, 15, (" " + name).ljust(8), attr(foreground, i))
    # The sixteen foregrounds as blocks.
    for colour in range(16):
        column = 8 + colour * 4
        canvas.put(column, 16, RIGHT, attr(colour))
        canvas.put(column + 1, 16, FULL, attr(colour))
        canvas.put(column + 2, 16, LEFT, attr(colour))
    # What each rendition does on a DOS screen (the codes themselves are in the bytes).
    samples = [("normal", attr(GREY)), ("bright", attr(WHITE)), ("blink", attr(YELLOW, BLACK, True)),
               ("reverse", attr(BLACK, GREY)), ("underline", attr(BLUE)), ("hidden", attr(DARK_GREY))]
    column = 8
    for label, attribute in samples:
        canvas.text(column, 18, label, attribute)
        column += len(label) + 4

    centred(canvas, 20, "greetings to everyone who still draws in 80 x 25", attr(LIGHT_CYAN))
    centred(canvas, 21, "ZULK crew  ·  pack 01  ·  drawn for the ZULK Ansi Viewer", attr(DARK_GREY))
    border(canvas, 23, 1)

    w = Writer()
    w.reset()
    w.raw(ESC + "[2J")
    # Row 1 fills all 80 columns and needs no line end: the wrap takes the cursor on.
    w.cells(canvas.cells[0])
    for row in range(1, 23):
        if row == 18:
            w_renditions(w)
        else:
            w.row(canvas.cells[row], skip_blanks=True)
        w.reset()
        w.line_end()
    # The last row fills column 80 with the wrap off, so the screen does not scroll.
    w.raw(ESC + "[?7l")
    w.cells(canvas.cells[23])
    w.raw(ESC + "[?7h")
    sparkles(w)
    w.reset()
    w.raw(ESC + "[24;1H")
    w.line_end()
    return w.data()


def w_renditions(w):
    """Row 19 of the logo, written with the renditions it names."""
    w.raw(ESC + "[8C")
    for label, codes in [("normal", "0"), ("bright", "1"), ("blink", "0;5;1;33"), ("reverse", "0;7"),
                         ("underline", "0;4"), ("hidden", "0;1;8")]:
        w.raw(ESC + "[" + codes + "m" + label + ESC + "[0m" + ESC + "[4C")
    w.current = attr(GREY)


def sparkles(w):
    """Blinking stars put in place by cursor moves, around the logo."""
    w.raw(ESC + "[s")
    rng = random.Random(7)
    for row, column in [(2, 6), (3, 74), (5, 3), (10, 77), (12, 8), (14, 70), (2, 40), (20, 5), (20, 76)]:
        colour = rng.choice(["1;37", "1;33", "1;36"])
        glyph = rng.choice(["*", "+", "\xfa"])
        w.raw(ESC + "[%d;%dH" % (row, column) + ESC + "[0;5;" + colour + "m" + glyph)
    w.raw(ESC + "[0m" + ESC + "[u")
    w.current = attr(GREY)


# ---- SKYLINE.ANS: a night harbour, taller than the screen ----

def draw_skyline():
    rows = 45
    rng = random.Random(1993)
    canvas = Canvas(rows)
    horizon = 33  # first row of the quay

    # Sky: black at the top, deepening into a blue and purple haze towards the city.
    for row in range(horizon):
        for column in range(COLUMNS):
            if row < 5:
                cell = (0x20, attr(GREY))
            elif row < 8:
                cell = (LIGHT_SHADE, attr(BLUE)) if (row + column) % 3 == 0 else (0x20, attr(GREY))
            elif row < 11:
                cell = (LIGHT_SHADE, attr(BLUE))
            elif row < 14:
                cell = (MEDIUM_SHADE, attr(BLUE))
            elif row < 17:
                cell = (DARK_SHADE, attr(BLUE))
            elif row < 21:
                cell = (LIGHT_SHADE, attr(MAGENTA, BLUE))
            else:
                cell = (MEDIUM_SHADE, attr(MAGENTA, BLUE))
            canvas.cells[row][column] = cell
    for _ in range(55):
        row, column = rng.randrange(0, 11), rng.randrange(0, COLUMNS - 1)
        glyph = rng.choice([MIDDLE_DOT, MIDDLE_DOT, BULLET, ord("."), ord("*"), ord("+")])
        colour = rng.choice([GREY, WHITE, WHITE, YELLOW, LIGHT_CYAN])
        canvas.put(column, row, glyph, attr(colour, BLACK, rng.random() < 0.12))

    # A crescent moon.
    for cell_row in range(4):
        for column in range(8):
            pixels = []
            for y in (cell_row * 2, cell_row * 2 + 1):
                inside = (column - 3.5) ** 2 + (y - 3.5) ** 2 <= 12.5
                bite = (column - 5.5) ** 2 + (y - 2.7) ** 2 <= 9
                pixels.append(YELLOW if inside and not bite else None)
            if pixels != [None, None]:
                glyph, attribute = pixel_cells(*pixels)
                canvas.put(63 + column, 2 + cell_row, glyph, attribute)

    # Buildings: (first column, width, top row, wall glyph, wall colour).
    buildings = [
        (0, 7, 19, DARK_SHADE, DARK_GREY), (7, 5, 23, FULL, BLACK), (12, 9, 12, MEDIUM_SHADE, DARK_GREY),
        (21, 6, 20, FULL, BLACK), (27, 12, 15, DARK_SHADE, BLUE), (39, 4, 22, FULL, BLACK),
        (43, 8, 9, FULL, DARK_GREY), (51, 7, 18, MEDIUM_SHADE, BLUE), (58, 11, 14, DARK_SHADE, DARK_GREY),
        (69, 5, 21, FULL, BLACK), (74, 6, 17, MEDIUM_SHADE, DARK_GREY),
    ]
    lit_columns = {}
    for left, width, top, glyph, colour in buildings:
        for row in range(top, horizon):
            for column in range(left, min(left + width, COLUMNS)):
                if row == top:
                    # A roof edge half a cell high against the sky.
                    canvas.put(column, row, LOWER, attr(colour if colour != BLACK else DARK_GREY))
                    continue
                window = (column - left) % 2 == 1 and (row - top) % 2 == 0 and column < left + width - 1
                if window:
                    roll = rng.random()
                    if roll < 0.45:
                        canvas.put(column, row, SMALL_SQUARE, attr(YELLOW))
                        if row >= horizon - 6:
                            lit_columns[column] = YELLOW  # low enough to show in the water
                    elif roll < 0.62:
                        canvas.put(column, row, SMALL_SQUARE, attr(BROWN))
                    else:
                        canvas.put(column, row, SMALL_SQUARE, attr(DARK_GREY if colour == BLACK else BLACK))
                else:
                    canvas.put(column, row, glyph if colour != BLACK else 0x20, attr(colour if colour != BLACK else GREY))

    # The tall tower's antenna with its warning light.
    for row in range(4, 9):
        canvas.put(47, row, VERTICAL, attr(GREY, canvas.cells[row][47][1] >> 4 & 7))
    canvas.put(47, 3, SMALL_SQUARE, attr(LIGHT_RED, BLACK, True))
    canvas.put(16, 11, BULLET, attr(LIGHT_RED, BLACK, True))

    # Neon: the crew's name across the blue block, a hotel sign down the tower, a bar.
    for i, ch in enumerate("ZULK"):
        canvas.put(29 + i * 2, 17, ch, attr(LIGHT_MAGENTA, BLUE))
    for i, ch in enumerate("HOTEL"):
        canvas.put(44, 12 + i * 2, ch, attr(LIGHT_CYAN, BLACK))
    canvas.text(59, 27, " BAR ", attr(LIGHT_RED, BLACK, True))

    # The quay, with street lamps.
    for column in range(COLUMNS):
        canvas.put(column, horizon, UPPER, attr(DARK_GREY))
        canvas.put(column, horizon + 1, 0x20, attr(GREY))
    for column in range(4, COLUMNS - 4, 12):
        canvas.put(column, horizon - 2, SMALL_SQUARE, attr(YELLOW))
        canvas.put(column, horizon - 1, VERTICAL, attr(GREY))
        lit_columns[column] = YELLOW

    # Water: ripples, and the lights drawn out in wavering reflections.
    for row in range(horizon + 1, rows - 1):
        depth = row - horizon
        for column in range(COLUMNS):
            roll = rng.random()
            if roll < 0.14:
                canvas.put(column, row, APPROX, attr(LIGHT_BLUE, BLUE))
            elif roll < 0.22:
                canvas.put(column, row, ord("~"), attr(CYAN, BLUE))
            else:
                canvas.put(column, row, 0x20, attr(GREY, BLUE))
        for column, colour in lit_columns.items():
            if rng.random() < 0.8 - depth * 0.08:
                glyph = rng.choice([ord("-"), DOUBLE_BAR, DOUBLE_BAR, TRIPLE_BAR])
                shade = colour if depth < 4 else BROWN
                canvas.put(column + rng.choice([-1, 0, 0, 1]), row, glyph, attr(shade, BLUE))
        for column in range(29, 37):
            if rng.random() < 0.45 - depth * 0.05:
                canvas.put(column, row, ord("~"), attr(LIGHT_MAGENTA, BLUE))
    canvas.text(COLUMNS - 33, rows - 1, "skyline over the harbour · ZULK", attr(DARK_GREY))

    # Column 80 of every row is a blank in its row's colour, so each row ends with a line end.
    for row in range(rows):
        background = canvas.cells[row][COLUMNS - 2][1] >> 4 & 7
        canvas.cells[row][COLUMNS - 1] = (0x20, attr(GREY, background))

    return canvas


def make_skyline():
    canvas = draw_skyline()
    w = Writer()
    w.reset()
    w.raw(ESC + "[2J")
    for row in range(canvas.rows):
        w.row(canvas.cells[row])
        w.reset()
        w.line_end()
    return w.data()


# ---- PACK.NFO: the pack's description ----

PACK_TEXT = r"""
            ▄▄▄▄▄▄▄▄  ▄▄    ▄▄  ▄▄        ▄▄   ▄▄
                 ▄█▀  ██    ██  ██        ██ ▄█▀
               ▄█▀    ██    ██  ██        ████
             ▄█▀      ██    ██  ██        ██ ▀█▄
            ████████  ▀██████▀  ████████  ██   ▀██
                    p a c k   n u m b e r   0 1

 ══════════════════════════════════════════════════════════════════════════════
  WHAT THIS IS
 ══════════════════════════════════════════════════════════════════════════════

  Welcome to the first pack of the ZULK crew. It is small on purpose: a few
  pieces that show what the viewer does with them, and room to add your own.
  Everything in here was made by the crew for this viewer.

  Move through the menu with the cursor keys, press Enter to open the item at
  the top of the list, and Escape to leave. The keys along the bottom of the
  menu open the information files (F1 to F6) and the boxes (F7 to F10).

 ══════════════════════════════════════════════════════════════════════════════
  THE ITEMS
 ══════════════════════════════════════════════════════════════════════════════

  ZULK.ANS ...... The crew's logo in half blocks, with a blue drop shadow,
                  the sixteen colours, the eight backgrounds and a little
                  blinking starfield. One screen, drawn with colour codes and
                  cursor moves.

  SKYLINE.ANS ... A harbour at night, forty-five rows tall, so it scrolls
                  past like a film: stars, a crescent moon, towers with lit
                  windows, neon over the water and the lights drawn out in
                  the ripples below.

  PACK.NFO ...... This text.

  ZULKSND.VOC ... A short greeting for the Sound Blaster.

  ZULKTUNE.MOD .. Four channels of tracker groove.

  FLYER.PCX ..... The party flyer, a picture: Enter shows it, in the window
                  and in the terminal.

  HELLO.EXE ..... A tiny program that says hello and returns.

 ══════════════════════════════════════════════════════════════════════════════
  WATCHING ANSI ART
 ══════════════════════════════════════════════════════════════════════════════

  The speed at the bottom of the menu sets how art is shown. Press "+" and
  "-" to change it. At speed 0 the art stops with "Pause" after every 24
  lines; press any key for the next page, or Escape to stop. At speeds 1 to
  10 it scrolls without stopping, one line at a time: 1 is the fastest, 10
  the slowest. A key stops the scroll and takes you back to the menu.

  Art is shown the way a DOS screen with ANSI.SYS shows it: a row that fills
  all 80 columns moves the cursor on at once, colour codes follow the old
  driver to the letter, and whatever the art puts after its end-of-file mark
  is never shown. Key redefinitions hidden in a file are refused, so no art
  can change what your keys do.

 ══════════════════════════════════════════════════════════════════════════════
  READING TEXT
 ══════════════════════════════════════════════════════════════════════════════

  Text items like this one open in a window of 23 lines. Up and Down move it
  a line at a time; the number at the right of the bottom line is the line
  now at the bottom of the window. "TOP" and "EOF" tell you when there is
  nothing more to see that way. Escape takes you back.

 ══════════════════════════════════════════════════════════════════════════════
  MAKE YOUR OWN PACK
 ══════════════════════════════════════════════════════════════════════════════

  A pack is a directory with a catalogue, ZUL.DAT, and up to thirteen items.
  The catalogue is built from a plain list with the mkzuldat tool: one file
  name and two lines of description for each item. The letter after the dot
  of a name decides what Enter does with it: A for art, N for text, V for
  voice, M for music, P for a picture and E for a program.

  Draw in 80 columns and 25 rows, in the sixteen colours, and keep the last
  cell of the screen free if your piece should not scroll.

 ══════════════════════════════════════════════════════════════════════════════
  GREETINGS
 ══════════════════════════════════════════════════════════════════════════════

  To everyone still drawing with half blocks and shades, to the people who
  keep the old boards running, and to you for reading this far.

                                              ZULK crew, signing off.
"""


def make_pack_nfo():
    lines = PACK_TEXT.strip("\n").split("\n")
    assert all(len(line) <= 79 for line in lines), "lines must fit the viewer's 80 columns"
    return ("\r\n".join(line.rstrip() for line in lines) + "\r\n").encode("cp437")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    demo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "demo")
    zulk = make_zulk()
    # The paged display pauses after 24 file lines; the logo stays within one page.
    assert zulk.count(b"\r\n") <= 23, zulk.count(b"\r\n")
    outputs = {"ZULK.ANS": zulk, "SKYLINE.ANS": make_skyline(), "PACK.NFO": make_pack_nfo()}
    for name, data in outputs.items():
        with open(os.path.join(demo, name), "wb") as out:
            out.write(data)
        print("%s: %d bytes" % (name, len(data)))


if __name__ == "__main__":
    main()
