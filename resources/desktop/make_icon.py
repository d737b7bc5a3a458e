#!/usr/bin/env python3
"""Writes Mapwright's application icon from the skin's controller pictures: four pads (two lit) and two
encoders of the Grovelle Pipsa's drawing on the skin's panel colour, as PNG files of the sizes the desktop
asks for (<out>/<size>x<size>/apps/mapwright.png), rendered with rsvg-convert."""
import argparse
import base64
import os
import subprocess
import sys

PANEL = "#2b2d31"
BORDER = "#17181b"
# (picture, x, y, width, height) on a canvas of 256 by 256.
PARTS = [
    ("GVP_pad_led.png", 40, 36, 84, 66),
    ("GVP_pad.png", 132, 36, 84, 66),
    ("GVP_pad.png", 40, 110, 84, 66),
    ("GVP_pad_led.png", 132, 110, 84, 66),
    ("GVP_knob_enc.png", 62, 186, 44, 44),
    ("GVP_knob_enc.png", 150, 186, 44, 44),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pictures", required=True, help="the skin's made controller pictures (pictures/controllers)")
    parser.add_argument("--rsvg-convert", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--sizes", type=int, nargs="+", default=[48, 128, 256])
    args = parser.parse_args()

    images = []
    for name, x, y, w, h in PARTS:
        path = os.path.join(args.pictures, "GrovellePipsa", name)
        with open(path, "rb") as f:
            data = base64.b64encode(f.read()).decode("ascii")
        images.append(f'<image x="{x}" y="{y}" width="{w}" height="{h}" preserveAspectRatio="none" '
                      f'href="data:image/png;base64,{data}"/>')
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">'
           f'<rect x="8" y="8" width="240" height="240" rx="40" fill="{PANEL}" stroke="{BORDER}" stroke-width="4"/>'
           + "".join(images) + "</svg>")
    os.makedirs(args.out, exist_ok=True)
    source = os.path.join(args.out, "mapwright.svg")
    with open(source, "w") as f:
        f.write(svg)
    for size in args.sizes:
        folder = os.path.join(args.out, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        subprocess.run([args.rsvg_convert, "-w", str(size), "-h", str(size), "-o",
                        os.path.join(folder, "mapwright.png"), source], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
