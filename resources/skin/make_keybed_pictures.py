#!/usr/bin/env python3
"""Writes the keybed's pictures (the keyboard picture's keys and key-zone borders) into <out>/pictures.

keybed_white.tga: a white key, 20 x 100, pure white inside a 1-pixel grey frame (the zone strip replaces the
pure white of rows 1 to 7).
keybed_black.tga: a black key, 12 x 60, opaque black.
keybed_<border>.tga: the border handle of each "KeyZoneBorder" probe, as large as its key, transparent but
for 3-pixel bars on the border's side(s), each border in its own colour (BORDER_COLOURS).

Usage: make_keybed_pictures.py --out <folder>
"""
import argparse
import pathlib

from make_skin_pictures import write_tga

WHITE = (20, 100)
BLACK = (12, 60)
FRAME_GREY = (0x80, 0x80, 0x80)
BAR_WIDTH = 3
BAR_TOP = 10

# Each border's colour (r, g, b), all different, so that a painted handle tells which border it is.
BORDER_COLOURS = {
    "WhiteLeftMost_RightBorder": (0xE0, 0x20, 0x20),
    "WhiteWithBlackOnRight_LeftBorder": (0x20, 0xE0, 0x20),
    "WhiteWithBlackOnRight_RightBorder": (0x20, 0x20, 0xE0),
    "WhiteWithBlackOnRight_LeftRightBorder": (0xE0, 0xE0, 0x20),
    "WhiteWithBlackOnLeft_LeftBorder": (0xE0, 0x20, 0xE0),
    "WhiteWithBlackOnLeft_RightBorder": (0x20, 0xE0, 0xE0),
    "WhiteWithBlackOnLeft_LeftRightBorder": (0xF0, 0x80, 0x10),
    "WhiteRightMost_LeftBorder": (0x80, 0x10, 0xF0),
    "WhiteWithBlackBothSides_LeftBorder": (0x10, 0xF0, 0x80),
    "WhiteWithBlackBothSides_RightBorder": (0xF0, 0x10, 0x80),
    "WhiteWithBlackBothSides_LeftRightBorder": (0x80, 0xF0, 0x10),
    "Black_LeftBorder": (0x10, 0x80, 0xF0),
    "Black_RightBorder": (0xC0, 0x60, 0x60),
    "Black_LeftRightBorder": (0x60, 0xC0, 0x60),
}


def white_key(x, y):
    width, height = WHITE
    if x in (0, width - 1) or y in (0, height - 1):
        return FRAME_GREY + (0xFF,)
    return (0xFF, 0xFF, 0xFF, 0xFF)


def black_key(x, y):
    return (0, 0, 0, 0xFF)


def border(name):
    width, height = BLACK if name.startswith("Black_") else WHITE
    side = name.split("_")[1]
    left = side in ("LeftBorder", "LeftRightBorder")
    right = side in ("RightBorder", "LeftRightBorder")
    colour = BORDER_COLOURS[name] + (0xFF,)

    def pixel(x, y):
        on_bar = (left and x < BAR_WIDTH) or (right and x >= width - BAR_WIDTH)
        return colour if on_bar and BAR_TOP <= y < height - BAR_TOP else (0, 0, 0, 0)

    return width, height, pixel


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, type=pathlib.Path)
    arguments = parser.parse_args()
    folder = arguments.out / "pictures"
    folder.mkdir(parents=True, exist_ok=True)
    write_tga(folder / "keybed_white.tga", *WHITE, white_key)
    write_tga(folder / "keybed_black.tga", *BLACK, black_key)
    for name in BORDER_COLOURS:
        width, height, pixel = border(name)
        write_tga(folder / ("keybed_%s.tga" % name), width, height, pixel)


if __name__ == "__main__":
    main()
