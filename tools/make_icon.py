#!/usr/bin/env python3
"""Writes the desktop icon, packaging/zulk.svg: a "Z" of text-mode cells in the VGA colours,
shaded from top to bottom as ANSI art shades with blocks, over a black screen, with the
sixteen colours along the bottom.

Usage: tools/make_icon.py [OUTPUT]   (default: packaging/zulk.svg beside this script's folder)
"""
import os
import sys

VGA = ["#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
       "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"]

# The letter on a grid of 8 x 8 cells, each cell 4 x 6 units (a text cell's shape, half a
# VGA cell); '#' is a full block, '.' nothing.
LETTER = [
    "########",
    "########",
    ".....##.",
    "....##..",
    "...##...",
    "..##....",
    "########",
    "########",
]
# Row colours: white, then the cyans and blues, as a logo's shading goes down.
ROW_COLOURS = [15, 15, 11, 11, 3, 9, 1, 1]

CELL_W, CELL_H = 4, 5
LEFT, TOP = 8, 6


def svg():
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">',
             '<title>ZULK Ansi Viewer</title>',
             '<rect x="1" y="1" width="46" height="46" rx="5" fill="#000000" stroke="#555555" stroke-width="1"/>']
    for row, line in enumerate(LETTER):
        for column, cell in enumerate(line):
            if cell != "#":
                continue
            x, y = LEFT + column * CELL_W, TOP + row * CELL_H
            parts.append(f'<rect x="{x}" y="{y}" width="{CELL_W}" height="{CELL_H}" fill="{VGA[ROW_COLOURS[row]]}"/>')
    # The sixteen colours, two units each, along the bottom.
    for index, colour in enumerate(VGA):
        parts.append(f'<rect x="{8 + index * 2}" y="{TOP + 8 * CELL_H + 2}" width="2" height="3" fill="{colour}"/>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "packaging", "zulk.svg")
    with open(output, "w", encoding="ascii") as out:
        out.write(svg())


if __name__ == "__main__":
    main()
