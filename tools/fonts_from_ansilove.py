#!/usr/bin/env python3
"""Takes the window's bitmap fonts from Debian's ansilove, glyph for glyph.

ansilove (libansilove, BSD 2-clause) draws text with the IBM PC fonts and the Amiga fonts
that art names in its SAUCE record. This tool has it draw all 256 characters of each font
as a BinaryText picture (white on black, 8-pixel cells), reads the PNG back and writes one
font source a font into vga/fonts/ (the build compiles them in; ansilove is needed only to
run this tool). With --check it writes nothing and says which glyphs of the shipped fonts
differ from what ansilove draws (exit status 1), or 77 when ansilove is not installed.

    tools/fonts_from_ansilove.py [--check] [--ansilove PROGRAM] [FONT_DIRECTORY]

A font source is text: '#' comment lines, "height N", then one line a glyph, its code in
two hex digits and its N rows as hex bytes from the top (bit 7 the leftmost pixel).
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
COLUMNS = 32  # glyphs a picture row: 8 rows of 32

# (our file name, ansilove's -f name, what it is)
FONTS = [
    ("ibm-vga-437", "80x25", "IBM VGA 8x16, code page 437"),
    ("ibm-vga50-437", "80x50", "IBM VGA 8x8 (the 80x50 mode), code page 437"),
    ("ibm-vga-737", "cp737", "IBM VGA 8x16, code page 737 (Greek)"),
    ("ibm-vga-775", "cp775", "IBM VGA 8x16, code page 775 (Baltic)"),
    ("ibm-vga-850", "cp850", "IBM VGA 8x16, code page 850 (Latin 1)"),
    ("ibm-vga-852", "cp852", "IBM VGA 8x16, code page 852 (Latin 2)"),
    ("ibm-vga-855", "cp855", "IBM VGA 8x16, code page 855 (Cyrillic)"),
    ("ibm-vga-857", "cp857", "IBM VGA 8x16, code page 857 (Turkish)"),
    ("ibm-vga-860", "cp860", "IBM VGA 8x16, code page 860 (Portuguese)"),
    ("ibm-vga-861", "cp861", "IBM VGA 8x16, code page 861 (Icelandic)"),
    ("ibm-vga-862", "cp862", "IBM VGA 8x16, code page 862 (Hebrew)"),
    ("ibm-vga-863", "cp863", "IBM VGA 8x16, code page 863 (French Canadian)"),
    ("ibm-vga-865", "cp865", "IBM VGA 8x16, code page 865 (Nordic)"),
    ("ibm-vga-866", "cp866", "IBM VGA 8x16, code page 866 (Russian)"),
    ("ibm-vga-869", "cp869", "IBM VGA 8x16, code page 869 (Greek)"),
    ("amiga-topaz-1", "topaz500", "Amiga Topaz, Kickstart 1.x"),
    ("amiga-topaz-1plus", "topaz500+", "Amiga Topaz+, Kickstart 1.x"),
    ("amiga-topaz-2", "topaz", "Amiga Topaz, Kickstart 2.x"),
    ("amiga-topaz-2plus", "topaz+", "Amiga Topaz+, Kickstart 2.x"),
    ("amiga-microknight", "microknight", "Amiga MicroKnight"),
    ("amiga-microknight-plus", "microknight+", "Amiga MicroKnight+"),
    ("amiga-p0t-noodle", "pot-noodle", "Amiga P0T-NOoDLE"),
    ("amiga-mosoul", "mosoul", "Amiga mO'sOul"),
]

HEADER = """# {what}: glyphs as libansilove draws them (ansilove -f {option}),
# taken by tools/fonts_from_ansilove.py; run it again rather than edit this file.
# libansilove: Copyright (c) 2011-2022 Stefan Vogt, Brian Cassidy and Frederic Cambus,
# BSD 2-clause licence (see packaging/copyright).
"""


def read_png(data):
    """(width, height, rows of RGB tuples) of a non-interlaced palette or RGB(A) PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, palette = 8, b"", []
    width = height = depth = ctype = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if interlace:
                raise ValueError("interlaced PNG")
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    bits = depth * channels
    stride = (width * bits + 7) // 8
    unit = max(1, bits // 8)
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - unit] if i >= unit else 0
            b = previous[i]
            c = previous[i - unit] if i >= unit else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        previous = line
        if ctype == 3:
            per = 8 // depth
            values = [(line[x // per] >> (8 - depth * (x % per + 1))) & ((1 << depth) - 1) for x in range(width)]
            rows.append([palette[v] for v in values])
        elif depth == 8 and ctype in (2, 6):
            rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        else:
            raise ValueError("unsupported PNG colour type %d at depth %d" % (ctype, depth))
    return width, height, rows


def draw_font(ansilove, option, workdir):
    """The 256 glyphs ansilove draws with font `option`: (height, [256 lists of row bytes])."""
    source = Path(workdir) / "glyphs.bin"
    picture = Path(workdir) / (option.replace("+", "plus") + ".png")
    # Each character in attribute 0Fh: bright white on black.
    source.write_bytes(bytes(b for code in range(256) for b in (code, 0x0F)))
    subprocess.run([ansilove, "-q", "-t", "bin", "-c", str(COLUMNS), "-b", "8", "-f", option, "-o", str(picture),
                    str(source)], check=True, stdout=subprocess.DEVNULL)
    width, height, rows = read_png(picture.read_bytes())
    if width != COLUMNS * 8 or height % (256 // COLUMNS) != 0:
        raise ValueError("ansilove drew %dx%d for font %s" % (width, height, option))
    glyph_height = height // (256 // COLUMNS)
    # The space's cell is background only; its colour is black in every font.
    background = rows[(0x20 // COLUMNS) * glyph_height][(0x20 % COLUMNS) * 8]
    glyphs = []
    for code in range(256):
        top, left = (code // COLUMNS) * glyph_height, (code % COLUMNS) * 8
        glyph = []
        for y in range(glyph_height):
            bits = 0
            for x in range(8):
                if rows[top + y][left + x] != background:
                    bits |= 0x80 >> x
            glyph.append(bits)
        glyphs.append(glyph)
    return glyph_height, glyphs


def font_source(name, option, what, height, glyphs):
    lines = [HEADER.format(what=what, option=option), "height %d" % height]
    for code, glyph in enumerate(glyphs):
        lines.append("%02X  %s" % (code, " ".join("%02X" % b for b in glyph)))
    return "\n".join(lines) + "\n"


def read_font_source(path):
    height, glyphs = 0, {}
    for line in Path(path).read_text().splitlines():
        if not line or line.startswith("#"):
            continue
        if line.startswith("height "):
            height = int(line.split()[1])
            continue
        parts = line.split()
        glyphs[int(parts[0], 16)] = [int(b, 16) for b in parts[1:]]
    return height, [glyphs.get(code) for code in range(256)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("directory", nargs="?", default=str(ROOT / "vga" / "fonts"))
    parser.add_argument("--check", action="store_true", help="compare the shipped fonts, write nothing")
    parser.add_argument("--ansilove", default="ansilove")
    args = parser.parse_args()
    ansilove = shutil.which(args.ansilove)
    if ansilove is None:
        print("ansilove is not installed (Debian: apt-get install ansilove)", file=sys.stderr)
        return 77 if args.check else 1
    directory = Path(args.directory)
    differing_fonts = 0
    with tempfile.TemporaryDirectory() as workdir:
        for name, option, what in FONTS:
            height, glyphs = draw_font(ansilove, option, workdir)
            path = directory / (name + ".txt")
            if not args.check:
                path.write_text(font_source(name, option, what, height, glyphs))
                continue
            shipped_height, shipped = read_font_source(path)
            if shipped_height != height:
                print("%s: %d rows, ansilove draws %d" % (name, shipped_height, height))
                differing_fonts += 1
                continue
            differing = [code for code in range(256) if shipped[code] != glyphs[code]]
            if differing:
                differing_fonts += 1
                print("%s: %d of 256 glyphs differ: %s" % (name, len(differing), " ".join("%02X" % c for c in differing)))
            else:
                print("%s: 256 of 256 glyphs as ansilove draws them (8x%d)" % (name, height))
    return 1 if differing_fonts else 0


if __name__ == "__main__":
    sys.exit(main())
