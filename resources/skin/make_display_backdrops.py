#!/usr/bin/env python3
"""Writes the backdrops of the display models' main panels into <out>/pictures, at build time.

deckora_<model>_<section>.tga, for the sections S1 (left deck), S2 (mixer) and S3 (right deck) of the
Deckora Trelkin R9 (889 x 800) and R6 (890 x 800): the section's ground (MODELS) inside a 2-pixel frame in
the case's edge colour, with a 1-pixel lit line inside the frame's top edge. The grounds differ, so that a
painted panel tells which section and model it shows (the editor's tests probe them).

Usage: make_display_backdrops.py --out <folder>
"""
import argparse
import pathlib
import struct

EDGE = (0x17, 0x18, 0x1B)  # $border in default.css
LIT = (0x3B, 0x3E, 0x44)
FRAME = 2
# Each model's size and the r, g, b of each section's ground.
MODELS = {
    "r9": ((889, 800), {"S1": (0x1F, 0x2A, 0x33), "S2": (0x2A, 0x27, 0x30), "S3": (0x1F, 0x30, 0x29)}),
    "r6": ((890, 800), {"S1": (0x22, 0x2C, 0x38), "S2": (0x2E, 0x29, 0x33), "S3": (0x22, 0x33, 0x2C)}),
}


def write_backdrop(path, width, height, ground):
    """An uncompressed 32-bit TGA, rows bottom to top, opaque."""
    def pixel(rgb):
        return bytes((rgb[2], rgb[1], rgb[0], 0xFF))

    edge_row = pixel(EDGE) * width
    lit_row = pixel(EDGE) * FRAME + pixel(LIT) * (width - 2 * FRAME) + pixel(EDGE) * FRAME
    ground_row = pixel(EDGE) * FRAME + pixel(ground) * (width - 2 * FRAME) + pixel(EDGE) * FRAME
    rows = []
    for y in range(height):
        if y < FRAME or y >= height - FRAME:
            rows.append(edge_row)
        elif y == FRAME:
            rows.append(lit_row)
        else:
            rows.append(ground_row)
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 8)
    path.write_bytes(header + b"".join(reversed(rows)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, type=pathlib.Path)
    arguments = parser.parse_args()
    folder = arguments.out / "pictures"
    folder.mkdir(parents=True, exist_ok=True)
    for model, (size, sections) in MODELS.items():
        for section, ground in sections.items():
            write_backdrop(folder / ("deckora_%s_%s.tga" % (model, section)), *size, ground)


if __name__ == "__main__":
    main()
