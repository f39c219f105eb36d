#!/usr/bin/env python3
"""Prints the README's code map: each folder with its job, and each module of a library folder
(a .h and its .cpp, or a .cpp alone) with the first sentence of its opening comment.

Run from anywhere: tools/code_map.py > map.md, then paste it over the table in README.md."""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Layers from the bottom up; each library folder links only folders above it in this list.
FOLDERS = [
    ("console", "the core platform (`zulk_console`): screen, text console, ANSI.SYS driver, keyboard queue, clock and delays, DOS files, child programs, presenter and key-source interfaces; no ncurses, no SDL"),
    ("sdl", "SDL2 opened at run time (`zulk_sdl`)"),
    ("vga", "the VGA text mode as pixels (`zulk_vga`): fonts, frame renderer, PNG screenshots"),
    ("terminal", "the terminal front end (`zulk_terminal`): ncursesw presenter, pure key decoder and the key source over ncurses, terminal start-up"),
    ("window", "the SDL2 window front end (`zulk_window`)"),
    ("art", "art documents (`zulk_art`): SAUCE, what the viewers read of an art file, the document model and the format readers"),
    ("screens", "the compiled-in pictures (sources in `screens/art/`), pop-up boxes, start-up prompt, closing sequence (`zulk_screens`)"),
    ("sound", "the sound unit (`zulk_sound`): audio output, voice driver and VOC decoder, the MOD player over libopenmpt; it draws nothing"),
    ("viewers", "what the items show (`zulk_viewers`): ANSI display, text viewer, pictures, the sound items' logos"),
    ("collection", "folders and archives as collections (`zulk_collection`): the walk, the SAUCE index in SQLite"),
    ("shell", "the program (`zulk_shell` and `zulk`): command line, pack place, the pack and menu state, the menu loop, DOS items"),
]
OTHER_FOLDERS = [
    ("tools", "pack tools (`mkzuldat`, `ansidump`), build-time generators, the demo pack's makers, this map's maker"),
    ("tests", "GoogleTest unit tests per folder (`tests/<folder>/`); `tests/e2e/` runs the real viewer in a pseudo-terminal through libvterm"),
    ("bench", "Google Benchmark measurements; `bench/pty/` measures what the terminal receives (`tools/run-bench.sh`)"),
    ("fuzz", "libFuzzer targets, opt-in with `-DZULK_FUZZ=ON` ([fuzz/README.md](fuzz/README.md))"),
    ("demo", "the demo pack, made by `tools/make_demo_pack.sh`"),
    ("man", "the manual pages `zulk(1)`, `mkzuldat(1)`, `ansidump(1)`"),
    ("packaging", "install rules, the Debian package's settings, copyright and changelog"),
]


def first_sentence(path):
    lines = []
    with open(path, encoding="utf-8", errors="replace") as source:
        for line in source:
            stripped = line.strip()
            if stripped.startswith("//"):
                lines.append(stripped[2:].strip())
            elif lines or (stripped and not stripped.startswith("#pragma")):
                break
    text = " ".join(lines)
    # The first sentence: up to a full stop outside parentheses.
    depth, end = 0, len(text)
    for at, char in enumerate(text):
        depth += {"(": 1, ")": -1}.get(char, 0)
        if char == "." and depth == 0 and (at + 1 == len(text) or text[at + 1] == " "):
            end = at
            break
    sentence = text[:end]
    # One line's worth: a long sentence keeps what comes before its first colon.
    colon = sentence.find(": ")
    if len(sentence) > 110 and colon >= 20:
        sentence = sentence[:colon]
    return sentence.replace("|", "\\|")


def modules(folder):
    names = sorted({os.path.splitext(name)[0] for name in os.listdir(os.path.join(ROOT, folder))
                    if name.endswith((".h", ".cpp"))})
    for name in names:
        header = os.path.join(ROOT, folder, name + ".h")
        source = os.path.join(ROOT, folder, name + ".cpp")
        yield name, first_sentence(header if os.path.exists(header) else source)


def main():
    out = ["| folder | file | what it does |", "|---|---|---|"]
    for folder, job in FOLDERS:
        if not os.path.isdir(os.path.join(ROOT, folder)):
            continue
        out.append(f"| **`{folder}/`** | | {job} |")
        for name, job in modules(folder):
            out.append(f"| | `{name}` | {job} |")
    for folder, job in OTHER_FOLDERS:
        out.append(f"| **`{folder}/`** | | {job} |")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
