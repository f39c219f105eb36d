#!/usr/bin/env python3
"""Renders a picture source (screens/art/*.txt) as a 640x400 PNG in the VGA font, to look
at a picture without the viewer. Needs a PSF1 8x16 font with glyphs in code page 437 order,
such as default8x16.psf.gz from Debian's console-data package.

    render_picture.py SOURCE.txt OUT.png [--font FONT.psf.gz]
"""
import argparse
import gzip
import struct
import zlib

VGA = [(0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
       (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
       (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
       (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)]


def read_picture(path):
    """Cells as (code page 437 byte, attribute), row by row."""
    key, glyphs, paint, section = {}, [], [], None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\r\n")
        if not line or line.startswith("#"):
            continue
        if line in ("[colours]", "[glyphs]", "[paint]"):
            section = line
            continue
        if section == "[colours]":
            fields = line[1:].split()
            key[line[0]] = int(fields[1]) * 16 + int(fields[0])
        elif section == "[glyphs]":
            glyphs.append(line[1:-1])
        elif section == "[paint]":
            paint.append(line[1:-1])
    cells = []
    for grow, prow in zip(glyphs, paint):
        for g, p in zip(grow, prow):
            cells.append((cp437_byte(g), key[p]))
    return cells


def cp437_byte(ch):
    if ch == " ":
        return 0x20
    try:
        return ch.encode("cp437")[0]
    except UnicodeEncodeError:
        return ord(ch) if ord(ch) < 0x80 else 0x3F


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("source")
    parser.add_argument("png")
    parser.add_argument("--font", default="/usr/share/consolefonts/default8x16.psf.gz")
    args = parser.parse_args()
    font = gzip.open(args.font).read()
    assert font[:2] == b"\x36\x04" and font[3] == 16, "a PSF1 8x16 font is needed"
    cells = read_picture(args.source)
    width, height = 640, 400
    rows = []
    for y in range(height):
        row = bytearray(b"\x00")
        for x in range(width):
            code, attr = cells[(y // 16) * 80 + x // 8]
            bits = font[4 + code * 16 + y % 16]
            on = bits & (0x80 >> (x % 8))
            row += bytes(VGA[attr & 15] if on else VGA[(attr >> 4) & 7])
        rows.append(bytes(row))
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", raw) + chunk(b"IEND", b"")
    open(args.png, "wb").write(png)


if __name__ == "__main__":
    main()
