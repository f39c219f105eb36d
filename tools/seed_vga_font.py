#!/usr/bin/env python3
"""Writes the first version of vga/cp437_8x16.txt, the window's 8x16 font.

Run once; since then the text file is the font's source and is edited by hand. It takes
the public-domain X11 "misc-fixed" 8x13 font (Debian's xfonts-base, "Public domain font.
Share and enjoy.", read through pcf2bdf) for every code page 437 glyph, placed two rows
down in the 16-row cell, and draws the shades and blocks by rule so that they tile. Line
glyphs (box drawing, the integral halves, the inverse bullets) are stretched to the cell's
top and bottom edge so that they join the cells above and below.

    seed_vga_font.py /usr/share/fonts/X11/misc/8x13.pcf.gz > vga/cp437_8x16.txt
"""
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ROWS = 16
TOP = 2  # the 13-row glyph's first row in the cell: baseline on row 12


def cp437_table():
    source = (ROOT / "console" / "cp437.cpp").read_text()
    table = source[source.index("kCp437ToUnicode = {"):]
    table = table[:table.index("};")]
    codes = [int(x, 16) for x in re.findall(r"0x([0-9A-Fa-f]{4})", table)]
    assert len(codes) == 256
    return codes


def load_bdf(text):
    glyphs = {}
    for block in re.findall(r"STARTCHAR.*?ENDCHAR", text, re.S):
        code = int(re.search(r"^ENCODING (-?\d+)", block, re.M).group(1))
        w, h, xoff, yoff = map(int, re.search(r"^BBX (-?\d+) (-?\d+) (-?\d+) (-?\d+)", block, re.M).groups())
        bitmap = block.split("BITMAP\n")[1].split("ENDCHAR")[0].split()
        rows = [0] * 13
        for i, hexrow in enumerate(bitmap):
            bits = int(hexrow, 16) >> (len(hexrow) * 4 - w)
            y = 11 - yoff - h + i  # ascent 11
            if 0 <= y < 13:
                rows[y] |= (bits << (8 - w - xoff)) & 0xFF
        glyphs[code] = rows
    return glyphs


def placed(rows13, stretch):
    rows = [0] * ROWS
    for i, bits in enumerate(rows13):
        rows[TOP + i] = bits
    if stretch:
        for y in range(TOP):
            rows[y] = rows13[0]
        for y in range(TOP + 13, ROWS):
            rows[y] = rows13[12]
    return rows


def ruled(code):
    if code == 0xB0:
        return [0x22, 0x88] * 8
    if code == 0xB1:
        return [0x55, 0xAA] * 8
    if code == 0xB2:
        return [0xDD, 0x77] * 8
    if code == 0xDB:
        return [0xFF] * 16
    if code == 0xDC:
        return [0x00] * 8 + [0xFF] * 8
    if code == 0xDD:
        return [0xF0] * 16
    if code == 0xDE:
        return [0x0F] * 16
    if code == 0xDF:
        return [0xFF] * 8 + [0x00] * 8
    return None


def main():
    pcf = sys.argv[1]
    bdf = subprocess.run(["pcf2bdf", pcf], check=True, capture_output=True, text=True).stdout
    source = load_bdf(bdf)
    table = cp437_table()
    stretched = set(range(0xB3, 0xDB)) | {0x08, 0x0A, 0xF4, 0xF5}
    out = sys.stdout
    out.write(FILE_HEADER)
    for code in range(256):
        ch = table[code]
        rows = ruled(code)
        if rows is None:
            rows = [0] * ROWS if ch == 0x20 else placed(source[ch], code in stretched)
        shown = chr(ch) if ch > 0x20 and ch != 0xA0 else ""
        out.write(f"\nglyph {code:02X} {shown}".rstrip() + "\n")
        for bits in rows:
            out.write(format(bits, "08b").replace("0", ".").replace("1", "#") + "\n")


FILE_HEADER = """\
# The window's font: the 256 code page 437 glyphs at 8x16 pixels, in code order.
# Edit it as text; the build turns it into constant data (tools/mkfont).
# Each glyph is a line "glyph XX" (its code in hex, then the character as a reminder) and
# 16 rows of 8 pixels, '#' set and '.' clear, the top row first. Between glyphs, a line
# starting with '#' is a comment.
# Shades and blocks tile: a row of 0xDB is one bar, and the line glyphs reach the cell's
# edges so that box lines meet. Lines drawn one pixel thin: verticals in column 3 (2 and
# 4 doubled), horizontals in row 8 (7 and 9 doubled).
# Origin: the letters, signs and line glyphs come from the X11 "misc-fixed" 8x13 font
# ("Public domain font.  Share and enjoy."), set two rows down; shades and blocks are drawn
# by rule. See tools/seed_vga_font.py.
"""

if __name__ == "__main__":
    main()
