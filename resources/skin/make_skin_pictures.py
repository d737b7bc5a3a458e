#!/usr/bin/env python3
"""Writes the skin's pictures into resources/skin/pictures.

section_navigation.tga: the section strip's three frames (left, middle, right third selected), 96 x 18
each, stacked top to bottom; the selected third is a 2-pixel accent frame around a faint accent fill.
"""
import pathlib
import struct

ACCENT = (0x3D, 0x8F, 0xD6)  # r, g, b of $accent in default.css
FILL_ALPHA = 0x40


def write_tga(path, width, height, pixel):
    """An uncompressed 32-bit TGA; pixel(x, y) gives (r, g, b, a) with y counted from the top."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 8)
    rows = []
    for y in reversed(range(height)):  # TGA rows run bottom to top
        row = bytearray()
        for x in range(width):
            r, g, b, a = pixel(x, y)
            row += bytes((b, g, r, a))
        rows.append(bytes(row))
    path.write_bytes(header + b"".join(rows))


def section_navigation(x, y):
    frame_width, frame_height, border = 32, 18, 2
    frame, row = divmod(y, frame_height)
    if x // frame_width != frame:
        return (0, 0, 0, 0)
    column = x % frame_width
    edge = min(column, frame_width - 1 - column, row, frame_height - 1 - row)
    return ACCENT + ((0xFF,) if edge < border else (FILL_ALPHA,))


if __name__ == "__main__":
    folder = pathlib.Path(__file__).resolve().parent / "pictures"
    folder.mkdir(exist_ok=True)
    write_tga(folder / "section_navigation.tga", 96, 54, section_navigation)
