#!/usr/bin/env python3
"""Draws the first versions of the viewer's five pictures and writes them as picture sources
(screens/art/*.txt). The sources are what the build uses and what an artist edits; this
script is only the drawing aid that laid out the block letters, shading and panels. Running
it again overwrites hand edits made in the sources.

    draw_pictures.py OUTPUT_DIR

Pixels are half a character cell high, so a cell shows two of them with the half-block
characters, and a pixel of the 80x50 grid is square on a VGA screen.
"""
import math
import sys

COLOR_NAMES = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "light grey",
               "dark grey", "light blue", "light green", "light cyan", "light red",
               "light magenta", "yellow", "white"]
FULL, LOWER, UPPER, LEFT, RIGHT = "█", "▄", "▀", "▌", "▐"
SHADES = {1: "░", 2: "▒", 3: "▓"}


class Canvas:
    """80x25 cells of (glyph, foreground, background)."""

    def __init__(self, fg=7, bg=0):
        self.cells = [[(" ", fg, bg) for _ in range(80)] for _ in range(25)]

    def put(self, col, row, text, fg, bg=0):
        for i, ch in enumerate(text):
            if 1 <= col + i <= 80:
                self.cells[row - 1][col + i - 1] = (ch, fg, bg)

    def fill(self, c1, r1, c2, r2, ch, fg, bg=0):
        for row in range(r1, r2 + 1):
            self.put(c1, row, ch * (c2 - c1 + 1), fg, bg)

    def get(self, col, row):
        return self.cells[row - 1][col - 1]


class Pixels:
    """An 80x50 grid of pixels: None, or (colour, density) with density 4 solid and 1-3
    the three shade characters."""

    def __init__(self):
        self.p = [[None] * 80 for _ in range(50)]

    def set(self, x, y, value):
        if 0 <= x < 80 and 0 <= y < 50:
            self.p[y][x] = value

    def get(self, x, y):
        return self.p[y][x] if 0 <= x < 80 and 0 <= y < 50 else None

    def render(self, canvas, ground=0, fills=None):
        """Writes every cell that holds a pixel onto the canvas, over a `ground` background.
        `fills` maps a row to the (glyph, foreground, background) of its cells that are
        wholly letter, which is how shaded colour ramps are drawn."""
        for row in range(25):
            for col in range(80):
                top, bottom = self.p[2 * row][col], self.p[2 * row + 1][col]
                if fills and row + 1 in fills and top and bottom and top[1] == 4 and bottom[1] == 4 \
                        and len(top) > 2 and len(bottom) > 2:
                    canvas.cells[row][col] = fills[row + 1]
                    continue
                cell = cell_of(top, bottom, ground)
                if cell:
                    canvas.cells[row][col] = cell


def cell_of(top, bottom, ground):
    if top is None and bottom is None:
        return None
    if top is not None and bottom is not None and top[1] == 4 and bottom[1] == 4:
        if top[0] == bottom[0]:
            return (FULL, top[0], ground)
        if bottom[0] < 8:
            return (UPPER, top[0], bottom[0])
        if top[0] < 8:
            return (LOWER, bottom[0], top[0])
        return (UPPER, top[0], ground)  # two bright colours: the top one wins
    solid = [v for v in (top, bottom) if v is not None and v[1] == 4]
    shaded = [v for v in (top, bottom) if v is not None and v[1] < 4]
    if not solid:
        strongest = max(shaded, key=lambda v: v[1])
        return (SHADES[strongest[1]], strongest[0], ground)
    # One solid half: a half block, over the shade's colour where the background can take it.
    back = shaded[0][0] if shaded and shaded[0][0] < 8 and shaded[0][1] >= 2 else ground
    return (UPPER if top is not None and top[1] == 4 else LOWER, solid[0][0], back)


# ---- shapes: a shape is a function (x, y) -> bool over continuous pixel coordinates ----

def inside_polygon(points, x, y):
    inside = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def poly(*points):
    return lambda x, y: inside_polygon(points, x, y)


def rect(x1, y1, x2, y2):
    return lambda x, y: x1 <= x < x2 and y1 <= y < y2


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, *holes):
    return lambda x, y: shape(x, y) and not any(h(x, y) for h in holes)


def moved(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


def raster(shape):
    """The set of grid pixels at least half covered by the shape (4x4 samples)."""
    pixels = set()
    for y in range(50):
        for x in range(80):
            hits = sum(shape(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
            if hits >= 8:
                pixels.add((x, y))
    return pixels


# ---- block letters in a box of W x H pixels with stroke T; corners cut by C ----

def corner_cuts(w, h, c, corners):
    cuts = []
    if "tl" in corners:
        cuts.append(poly((0, 0), (c, 0), (0, c)))
    if "tr" in corners:
        cuts.append(poly((w, 0), (w - c, 0), (w, c)))
    if "bl" in corners:
        cuts.append(poly((0, h), (c, h), (0, h - c)))
    if "br" in corners:
        cuts.append(poly((w, h), (w - c, h), (w, h - c)))
    return cuts


def letter(ch, w, h, t, c):
    d = t * 1.35  # horizontal width of a diagonal stroke
    if ch == "Z":
        body = union(rect(0, 0, w, t), rect(0, h - t, w, h),
                     poly((w - d, t - 0.01), (w, t - 0.01), (d, h - t + 0.01), (0, h - t + 0.01)))
        return minus(body, *corner_cuts(w, h, c, ("tl", "br")))
    if ch == "U":
        body = union(rect(0, 0, t, h), rect(w - t, 0, w, h), rect(0, h - t, w, h))
        return minus(body, *corner_cuts(w, h, c * 1.5, ("bl", "br")))
    if ch == "L":
        body = union(rect(0, 0, t, h), rect(0, h - t, w * 0.92, h))
        return minus(body, *corner_cuts(w * 0.92, h, c * 1.5, ("bl", "tl")))
    if ch == "K":
        jy = h * 0.5
        # The upper arm runs from the stem to the top right corner; the leg leaves the arm's
        # middle for the bottom right corner.
        arm = poly((t * 0.5, jy + t * 0.35), (w - d, 0), (w, 0), (t * 0.5 + d, jy + t * 0.35))
        leg = poly((w * 0.38, jy - t * 0.4), (w * 0.38 + d, jy - t * 0.4), (w, h), (w - d, h))
        body = union(rect(0, 0, t, h), arm, leg)
        return minus(body, *corner_cuts(w, h, c, ("tl",)))
    if ch == ".":
        return rect(0, h - t, t, h)
    if ch == "[":
        return union(rect(0, 0, t, h), rect(0, 0, w, t), rect(0, h - t, w, h))
    if ch == "]":
        return union(rect(w - t, 0, w, h), rect(0, 0, w, t), rect(0, h - t, w, h))
    raise ValueError(ch)


def word(text, x0, y0, w, h, t, c, gap, widths=None):
    """The letters of `text` side by side from (x0, y0): one shape, and its pixel set."""
    shapes, x = [], x0
    for ch in text:
        lw = (widths or {}).get(ch, w)
        shapes.append(moved(letter(ch, lw, h, t, c), x, y0))
        x += lw + gap
    shape = union(*shapes)
    return shape, raster(shape)


def outline(pixels, offsets):
    ring = set()
    for (x, y) in pixels:
        for dx, dy in offsets:
            if (x + dx, y + dy) not in pixels:
                ring.add((x + dx, y + dy))
    return ring


# ---- the pictures ----

def ramp(first_row, steps):
    """Row fills for a colour ramp of full cells starting at `first_row`: each step is a
    (glyph, foreground, background) cell."""
    return {first_row + i: step for i, step in enumerate(steps)}


def paint_letters(px, letters, solid_of_row):
    for (x, y) in letters:
        px.set(x, y, (solid_of_row(y // 2 + 1), 4, "L"))


def sparkle(px, cx, cy, rx, ry, colours):
    """A four-pointed star centred on (cx, cy) with points rx and ry pixels long; `colours`
    lists (distance from the centre as a part of the points' length, colour) outwards."""
    for y in range(50):
        for x in range(80):
            dx, dy = abs(x + 0.5 - cx) / rx, abs(y + 0.5 - cy) / ry
            core = dx ** 0.9 + dy ** 0.9 <= 0.36
            # The points thin out to one pixel but never break up.
            point = dx ** 0.66 + dy ** 0.66 <= 1 or (dx <= 1 and abs(y + 0.5 - cy) < 0.6) or \
                (dy <= 1 and abs(x + 0.5 - cx) < 0.6)
            if core or point:
                r = math.hypot(dx, dy)
                px.set(x, y, (next(c for limit, c in colours if r < limit), 4))


def intro():
    """A large white group logo with blue and red accents and a sparkling star to its right;
    rows 18-25 stay empty for the start-up prompt."""
    cv = Canvas(15, 0)
    px = Pixels()
    _, logo = word("ZULK", 2, 3, 12, 24, 3.6, 2.5, 3)
    for (x, y) in {(x + 1, y + 1) for (x, y) in logo} - logo:
        px.set(x, y, (1, 4))
    # White at the top, a shaded fall to light grey, a red cut, and blue-tinged feet.
    fills = ramp(2, [(FULL, 15, 0), (FULL, 15, 0), (FULL, 15, 0), (FULL, 15, 0), (FULL, 15, 0),
                     ("▓", 15, 7), (UPPER, 12, 4), ("▒", 15, 7), ("░", 15, 7), (FULL, 7, 0),
                     (FULL, 7, 0), ("▓", 7, 1), ("▒", 7, 1)])
    solid = {7: 15, 8: 12, 9: 7, 10: 7, 11: 7, 12: 7, 13: 7, 14: 7}
    paint_letters(px, logo, lambda row: solid.get(row, 15))
    # The star: a four-pointed sparkle with long thin points, white at the heart and blue
    # towards the points, and a small red sparkle beside it.
    sparkle(px, 69.5, 15.5, 9.5, 14.0, [(0.2, 15), (0.34, 7), (0.62, 9), (9, 1)])
    sparkle(px, 76.5, 4.5, 2.6, 3.6, [(0.3, 15), (0.6, 12), (9, 4)])
    px.render(cv, fills=fills)
    cv.put(3, 16, "─" * 53, 1)
    cv.put(3, 16, "■", 9)
    cv.put(55, 16, "■", 4)
    cv.put(13, 16, " a n s i   v i e w e r ", 9)
    cv.put(47, 16, " ", 9)  # gaps around the year
    cv.put(56, 16, " ", 9)
    cv.put(49, 16, "1 9 9 3", 12)
    # Rows 18-25 stay blank, white on black.
    cv.fill(1, 18, 80, 25, " ", 15, 0)
    return cv


def menu():
    """The menu background: a blue title, the list window with its marks, the grey
    description plate and the dark grey key legend."""
    cv = Canvas(7, 0)
    px = Pixels()
    _, logo = word("ZULK", 9, 2, 13, 18, 3.4, 2.5, 4)
    for (x, y) in {(x + 1, y + 1) for (x, y) in logo} - logo:
        px.set(x, y, (1, 2))
    fills = ramp(1, [(LOWER, 11, 0), (FULL, 11, 0), (FULL, 11, 0), ("▓", 11, 3), ("▒", 11, 3),
                     (FULL, 3, 0), ("▓", 3, 1), ("▒", 9, 3), (FULL, 9, 0), ("▓", 9, 1),
                     ("▒", 9, 1)])
    solid = {1: 11, 2: 11, 3: 11, 4: 11, 5: 11, 6: 3, 7: 3, 8: 9, 9: 9, 10: 9, 11: 1}
    paint_letters(px, logo, lambda row: solid.get(row, 1))
    px.render(cv, fills=fills)
    cv.put(7, 12, "─" * 66, 1)
    cv.put(27, 12, " a n s i    v i e w e r ", 11)
    cv.put(7, 12, "■", 9)
    cv.put(72, 12, "■", 9)
    # The framed panel, rows 14-23.
    cv.put(2, 14, "╔" + "═" * 76 + "╗", 9)
    for row in range(15, 23):
        cv.put(2, row, "║", 9)
        cv.put(79, row, "║", 1)
    cv.put(2, 23, "╚" + "═" * 76 + "╝", 1)
    cv.put(2, 14, "╔═", 11)
    cv.put(2, 15, "║", 11)
    # List window: a shaded frame around columns 10-21, the marks on row 16.
    cv.put(7, 15, "▄" * 18, 8)
    for row in range(16, 22):
        cv.put(7, row, "▓", 8)
        cv.put(24, row, "▓", 8)
    cv.put(7, 22, "▀" * 18, 8)
    cv.put(8, 16, ">", 11)
    cv.put(23, 16, "<", 11)
    # Description plate on a grey ground, with a dark grey shadow.
    cv.put(26, 15, "▄" * 50, 7)
    for row in range(16, 22):
        cv.put(26, row, " " * 50, 0, 7)
    cv.put(26, 22, "▀" * 50, 7)
    cv.put(76, 16, "▄", 8)
    for row in range(17, 22):
        cv.put(76, row, "█", 8)
    cv.put(76, 22, "▀", 8)
    cv.put(28, 17, " " * 46, 7, 0)
    cv.put(28, 19, " " * 20, 7, 0)
    cv.put(27, 17, "▐", 8, 7)
    cv.put(27, 19, "▐", 8, 7)
    cv.put(28, 21, "[ZULK]", 1, 7)
    cv.put(35, 21, "Ansi Viewer", 0, 7)
    cv.put(60, 21, "Velmarch 1993", 8, 7)
    # Key legend, row 24, dark grey: lit by the menu in light grey.
    cv.put(7, 24, "[F1] [F2] [F3] [F4] [F5] [F6] [F7] [F8] [F9] [F10]", 8)
    cv.put(60, 24, "VOC/MOD", 8)
    cv.put(69, 24, "PCX/GIF", 8)
    return cv


def exit_screen():
    """The exit screen: a light grey framed panel with the logo cut into it."""
    cv = Canvas(7, 0)
    for row in range(2, 23):
        cv.put(1, row, " " * 79, 8, 7)
    cv.put(1, 2, "╔" + "═" * 77 + "╗", 15, 7)
    for row in range(3, 22):
        cv.put(1, row, "║", 15, 7)
        cv.put(79, row, "║", 8, 7)
    cv.put(1, 22, "╚" + "═" * 77 + "╝", 8, 7)
    cv.put(1, 22, "╚", 15, 7)
    cv.put(79, 2, "╗", 8, 7)
    px = Pixels()
    _, logo = word("ZULK", 8, 7, 13, 22, 3.6, 2.5, 4)
    for (x, y) in logo:
        px.set(x, y, (0, 4))
    # Light from the top left: the hole's far edges are lit, its near edges in shadow.
    for (x, y) in outline(logo, [(1, 1), (1, 0), (0, 1)]) - logo:
        px.set(x, y, (15, 4))
    for (x, y) in outline(logo, [(-1, -1), (-1, 0), (0, -1)]) - logo:
        px.set(x, y, (8, 4))
    for (x, y) in logo:
        if y in (17, 18):
            px.set(x, y, (4, 4))
    px.render(cv, ground=7)
    # A light texture along the top of the panel and a shadow along its foot.
    cv.put(2, 3, "░" * 77, 15, 7)
    cv.put(2, 21, "░" * 77, 8, 7)
    cv.put(24, 19, "t h a n k s   f o r   w a t c h i n g", 8, 7)
    cv.put(22, 23, "Z U L K   -   V E L M A R C H   1 9 9 3", 12)
    cv.put(24, 24, "-=[", 2)
    cv.put(28, 24, "Press any key to leave the viewer", 15)
    cv.put(62, 24, "]=-", 2)
    return cv


def logo():
    """The playback screen: the logo in white and greys over a level meter, and the rule
    with the group's name on row 21."""
    cv = Canvas(7, 0)
    px = Pixels()
    top, height = 3, 26
    _, letters = word("ZULK", 5, top, 14, height, 4.0, 3.0, 5)
    for (x, y) in {(x + 1, y + 1) for (x, y) in letters} - letters:
        px.set(x, y, (8, 4))
    fills = ramp(2, [(LOWER, 15, 0), (FULL, 15, 0), (FULL, 15, 0), ("▓", 15, 7), ("▒", 15, 7),
                     ("░", 15, 7), (FULL, 7, 0), ("░", 8, 7), ("▒", 8, 7), ("▓", 8, 7),
                     (FULL, 8, 0), (FULL, 8, 0), (FULL, 8, 0)])
    solid = {2: 15, 3: 15, 4: 15, 5: 15, 6: 15, 7: 7, 8: 7, 9: 7, 10: 7, 11: 8}
    paint_letters(px, letters, lambda row: solid.get(row, 8))
    # Under the letters a level meter: bars on pixel row 37, tallest in the middle; rows 20
    # and below stay empty.
    for x in range(6, 74, 2):
        swing = 0.55 + 0.45 * abs(math.sin(x * 1.37) * math.cos(x * 0.61))
        height = max(1, round(6 * swing * math.sin((x - 4) * math.pi / 71) ** 1.5))
        centre = abs(x - 39) / 34
        for y in range(38 - height, 38):
            # Each bar lights up from dark grey at its foot to white at the top of the tall ones.
            level = (37 - y) / 5
            colour = 15 if level > 0.75 and centre < 0.5 else 7 if level > 0.35 else 8
            px.set(x, y, (colour, 4))
    px.render(cv, fills=fills)
    cv.put(1, 21, "─" * 80, 8)
    cv.put(31, 21, "═══  Z  U  L  K  ═══", 7)
    cv.put(36, 21, "Z  U  L  K", 15)
    return cv


# ---- writing the sources ----

HEADER = """\
# {title}
# Picture source for the viewer: an 80x25 text-mode screen in two layers. Edit it as text;
# the build turns it into constant data (tools/mkscreen, see screens/art/README.md).
# [colours]: one line per paint key: the key character, the foreground (0-15) and the
#   background (0-7). A hex digit 0-F always means that colour on black.
# [glyphs]: 25 rows of 80 code page 437 characters (written as Unicode) between '|' marks.
# [paint]: 25 rows of 80 paint keys between '|' marks, one for each glyph.
{notes}
"""


def write_source(cv, path, title, notes):
    keys = {}
    spare = iter("ghijklmnopqrstuvwxyzGHIJKLMNOPQRSTUVWXYZ*+=%@&$")
    for fg in range(16):
        keys[(fg, 0)] = "0123456789ABCDEF"[fg]
    used = sorted({(fg, bg) for row in cv.cells for (_, fg, bg) in row})
    for pair in used:
        if pair not in keys:
            keys[pair] = next(spare)
    with open(path, "w", encoding="utf-8") as out:
        out.write(HEADER.format(title=title, notes="\n".join("# " + n for n in notes)))
        out.write("\n[colours]\n")
        for (fg, bg), key in sorted(keys.items(), key=lambda item: (item[0][1], item[0][0])):
            if bg == 0 or (fg, bg) in used:
                out.write(f"{key} {fg:2} {bg}   {COLOR_NAMES[fg]} on {COLOR_NAMES[bg]}\n")
        out.write("\n[glyphs]\n")
        for row in cv.cells:
            out.write("|" + "".join(ch for (ch, _, _) in row) + "|\n")
        out.write("\n[paint]\n")
        for row in cv.cells:
            out.write("|" + "".join(keys[(fg, bg)] for (_, fg, bg) in row) + "|\n")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "screens/art"
    write_source(intro(), f"{out}/intro.txt", "IntroImage: the intro logo at start-up.", [
        "Keep rows 18-25 blank, white on black: the start-up prompt writes there."])
    write_source(menu(), f"{out}/menu.txt", "MenuImage: the menu background.", [
        "Keep: the list window, columns 10-21 of rows 16-21, black; '>' at column 8 and '<'",
        "at column 23 of row 16; black description windows on row 17 (columns 28-73) and",
        "row 19 (columns 28-47); the key legend of row 24 in dark grey, \"[F1]\" to \"[F10]\"",
        "from column 7 five columns apart, \"VOC/MOD\" at 60, \"PCX/GIF\" at 69; row 25 blank."])
    write_source(exit_screen(), f"{out}/exit.txt", "ExitImage: the screen shown when leaving.", [
        "Rows 1 and 25 stay blank."])
    write_source(logo(), f"{out}/logo.txt",
                 "ModLogoImage and VocLogoImage: the screen while a sound plays.", [
                     "Row 21 holds the rule with the group's name; rows 20 and 22-25 stay blank."])


if __name__ == "__main__":
    main()
