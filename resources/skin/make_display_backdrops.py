#!/usr/bin/env python3
"""Writes the backdrops of the display models' main panels into <out>/pictures, at build time.

deckora_<model>_<section>.tga, for the sections S1 (left deck), S2 (mixer) and S3 (right deck) of the
Deckora Trelkin R9 (889 x 800) and R6 (890 x 800): the section's ground (MODELS) inside a 2-pixel frame in
the case's edge colour, with a 1-pixel lit line inside the frame's top edge. The grounds differ, so that a
painted panel tells which section and model it shows (the editor's tests probe them). Each deck shows its
display where the device has it, between the effect controls and the performance controls: the screen in
its bezel (the controls' "display" drawing) with the display's name on it; the right deck's lies where the
left one's lies, mirrored. rsvg-convert renders each backdrop, which is written as an uncompressed 32-bit
TGA (rows bottom to top), as the skin's other pictures of its kind are.

Usage: make_display_backdrops.py --out <folder> [--rsvg-convert <program>]
"""
import argparse
import pathlib
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent / "controllers"))
import drawings  # noqa: E402

EDGE = "#17181b"  # $border in default.css
LIT = "#3b3e44"
FRAME = 2
# The display's name on its screen: DejaVu Sans (the skin's face), light enough on the screen's dark ground
# to read (7:1 and more).
NAME_FONT = "DejaVu Sans"
NAME_SIZE = 13
NAME_COLOUR = "#a8aeb8"
# Each model's size, each section's ground and, for the decks, the display's box [x, y, width, height] on
# the left deck (480 x 272 pixels on the device: the box keeps its proportions) with its name.
MODELS = {
    "r9": ((889, 800), {"S1": "#1f2a33", "S2": "#2a2730", "S3": "#1f3029"}, (299, 199, 290, 164)),
    "r6": ((890, 800), {"S1": "#222c38", "S2": "#2e2933", "S3": "#22332c"}, (16, 153, 430, 244)),
}
DISPLAYS = {"S1": "Left display", "S3": "Right display"}


def svg(width, height, ground, display):
    """The backdrop: the ground in its frame, the lit line, and the display with its name, if any."""
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}" shape-rendering="crispEdges">',
           f'<rect x="0" y="0" width="{width}" height="{height}" fill="{EDGE}"/>',
           f'<rect x="{FRAME}" y="{FRAME}" width="{width - 2 * FRAME}" height="{height - 2 * FRAME}" '
           f'fill="{ground}"/>',
           f'<rect x="{FRAME}" y="{FRAME}" width="{width - 2 * FRAME}" height="1" fill="{LIT}"/>']
    if display is not None:
        (x, y, w, h), name = display
        out.append(f'<g transform="translate({x},{y})" shape-rendering="auto">{drawings.display(w, h, "face")}'
                   f'<text x="{w / 2}" y="{h / 2 + NAME_SIZE * 0.35}" font-family="{NAME_FONT}" '
                   f'font-size="{NAME_SIZE}" fill="{NAME_COLOUR}" text-anchor="middle">{name}</text></g>')
    out.append("</svg>")
    return "".join(out)


def display_of(size, box, section):
    """The display of a section with its name; none on the mixer. The right deck mirrors the left one."""
    if section not in DISPLAYS:
        return None
    x, y, w, h = box
    if section == "S3":
        x = size[0] - x - w
    return (x, y, w, h), DISPLAYS[section]


def read_png(data):
    """Width, height and the rows (RGBA bytes, top to bottom) of an 8-bit RGB or RGBA PNG as rsvg-convert
    writes it (RGB for an opaque picture)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            channels = {2: 3, 6: 4}.get(colour, 0)
            if depth != 8 or channels == 0 or interlace != 0:
                raise ValueError("not a plain 8-bit RGB or RGBA PNG")
        elif kind == b"IDAT":
            idat += body
    n = channels
    raw, stride, rows, previous, at = zlib.decompress(idat), n * width, [], bytearray(n * width), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - n] if i >= n else 0
            b = previous[i]
            c = previous[i - n] if i >= n else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 0xFF
            elif kind == 4:
                guess = a + b - c
                pa, pb, pc = abs(guess - a), abs(guess - b), abs(guess - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        previous = line
        if n == 3:
            rgba = bytearray(4 * width)
            for k in range(3):
                rgba[k::4] = line[k::3]
            rgba[3::4] = b"\xff" * width
            line = rgba
        rows.append(bytes(line))
    return width, height, rows


def write_tga(path, width, height, rows):
    """An uncompressed 32-bit TGA (BGRA), rows bottom to top."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 8)
    body = []
    for row in reversed(rows):
        out = bytearray(row)
        out[0::4], out[2::4] = row[2::4], row[0::4]
        body.append(bytes(out))
    path.write_bytes(header + b"".join(body))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, type=pathlib.Path)
    parser.add_argument("--rsvg-convert", default="rsvg-convert", help="the SVG renderer")
    arguments = parser.parse_args()
    folder = arguments.out / "pictures"
    folder.mkdir(parents=True, exist_ok=True)
    for model, (size, sections, box) in MODELS.items():
        for section, ground in sections.items():
            text = svg(*size, ground, display_of(size, box, section))
            png = subprocess.run([arguments.rsvg_convert, "--format=png"], input=text.encode("utf-8"),
                                 check=True, stdout=subprocess.PIPE).stdout
            write_tga(folder / f"deckora_{model}_{section}.tga", *read_png(png))


if __name__ == "__main__":
    main()
