#!/usr/bin/env python3
"""Writes controllers/layouts/DeckoraTrelkinR5MK2.json, the layout of the Deckora Trelkin R5 MK2's picture,
from the tables below: one 999 x 642 device picture per device section ("S1" the left side with decks A and
C, "S2" the mixer with its four channel strips, "S3" the right side with decks B and D), each showing the
controls of its section only. The right side is the left one mirrored, its own controls in the place of the
footswitch.

Run it after changing a table and commit what it wrote; the build makes the pictures from the layout.

Usage: make_deckora_r5mk2_layout.py
"""
import json
import pathlib

WIDTH, HEIGHT = 999, 642
PICTURE = "DeckoraTrelkinR5MK2Widget.Group Bar.SubPanel#MainPanel"
SECTIONS = {s: f"DeckoraTrelkinR5MK2Widget.Group[section={s}] Bar.SubPanel#MainPanel" for s in ("S1", "S2", "S3")}

# Kinds of element: (width, height, drawings), each drawing a kind and its box; the rest of the width
# holds the element's name and label (make_text_rooms.py).
KNOB = (99, 50, [("knob", [2, 2, 46, 46])])
ENCODER = (99, 50, [("encoder", [2, 7, 36, 36])])
BUTTON = (99, 38, [("button", [2, 7, 32, 23])])
LIGHT = (99, 30, [("button", [2, 7, 30, 16])])
PAD = (99, 44, [("pad", [2, 4, 36, 36])])
PITCH = (99, 240, [("fader", [2, 2, 30, 236])])
JOG = (240, 266, [("jog", [2, 2, 228, 228])])
PEDAL = (120, 70, [("pedal", [2, 2, 60, 66])])
# The channel strips' narrower kinds.
S_KNOB = (86, 46, [("knob", [2, 4, 38, 38])])
S_ENCODER = (86, 46, [("encoder", [2, 2, 42, 42])])
S_BUTTON = (86, 34, [("button", [2, 6, 40, 22])])
S_LIGHT = (86, 30, [("button", [2, 8, 20, 14])])
S_FADER = (86, 200, [("fader", [2, 2, 28, 196])])
S_METER = (86, 180, [("meter", [2, 2, 16, 176])])
C_WIDE = (118, 46, [("encoder", [2, 2, 42, 42])])
C_KNOB = (118, 46, [("knob", [2, 2, 42, 42])])
C_BUTTON = (118, 34, [("button", [2, 6, 44, 22])])
XFADER = (240, 50, [("fader", [2, 10, 170, 30])])

# The left side: (id without the side's ending, kind, x, y); the deck's controls end in "Ac" on the left
# and "Bd" on the right.
DECK = [
    ("ButtonJogmode", BUTTON, 600, 200),
    ("JogwheelJogturn", JOG, 340, 190),
    ("ButtonPitchdn", BUTTON, 860, 150),
    ("ButtonPitchup", BUTTON, 860, 194),
    ("PotiPitchf", PITCH, 860, 240),
    ("LedchainOnairLed", LIGHT, 340, 150),
    ("LedchainKeylockLed", LIGHT, 445, 150),
    ("LedchainRemixLed", LIGHT, 550, 150),
    ("LedchainMasterLed", LIGHT, 655, 150),
    ("DialLoopmt", ENCODER, 20, 190),
    ("ButtonLoopin", BUTTON, 20, 246),
    ("ButtonLoopout", BUTTON, 125, 246),
    ("DialLoopst", ENCODER, 125, 190),
    ("ButtonPlay1", PAD, 20, 480), ("ButtonPlay2", PAD, 125, 480), ("ButtonPlay3", PAD, 230, 480),
    ("ButtonPlay4", PAD, 335, 480),
    ("ButtonCue1", PAD, 20, 530), ("ButtonCue2", PAD, 125, 530), ("ButtonCue3", PAD, 230, 530),
    ("ButtonCue4", PAD, 335, 530),
    ("ButtonSync", BUTTON, 20, 300),
    ("ButtonCue", BUTTON, 20, 344),
    ("ButtonPlay", BUTTON, 20, 388),
]
FX = [("dw", KNOB, 20, 40), ("k1", KNOB, 125, 40), ("k2", KNOB, 230, 40), ("k3", KNOB, 335, 40)]
FX_BUTTONS = ["mode", "on", "b1", "b2", "b3"]

# A channel strip: (id without the deck letter, kind, x and y in the strip).
STRIP = [
    ("DialGaint", S_ENCODER, 0, 34),
    ("ButtonFx1", S_BUTTON, 92, 34),
    ("ButtonFx2", S_BUTTON, 92, 72),
    ("PotiEqhi", S_KNOB, 0, 84),
    ("PotiEqmid", S_KNOB, 0, 134),
    ("PotiEqlow", S_KNOB, 0, 184),
    ("PotiEqfilt", S_KNOB, 0, 234),
    ("ButtonCue", S_BUTTON, 0, 284),
    ("LedchainStatusLed", S_LIGHT, 92, 108),
    ("PotiFader", S_FADER, 0, 330),
    ("LedchainLevelmeter", S_METER, 92, 142),
    ("LedchainLLed", S_LIGHT, 92, 326),
    ("LedchainRLed", S_LIGHT, 92, 360),
]
# The strips left to right, C and A left of the centre, B and D right of it.
STRIPS = [("C", 6), ("A", 190), ("B", 630), ("D", 814)]
CENTRE = [
    ("DialTempot", C_WIDE, 380, 34), ("PotiMdw", C_KNOB, 502, 34),
    ("ButtonMsnap", C_BUTTON, 380, 90), ("ButtonMmaster", C_BUTTON, 502, 90),
    ("ButtonMquant", C_BUTTON, 380, 130), ("ButtonMsize", C_BUTTON, 502, 130),
    ("ButtonMdelete", C_BUTTON, 380, 170), ("ButtonMrec", C_BUTTON, 502, 170),
    ("ButtonMplay", C_BUTTON, 380, 210), ("ButtonMbrowse", C_BUTTON, 502, 210),
    ("PotiXfader", XFADER, 380, 560),
]


def element(eid, kind, x, y, section):
    width, height, draw = kind
    return {"id": eid, "section": section, "width": width, "height": height, "place": [x, y],
            "draw": [{"kind": k, "box": box} for k, box in draw]}


def mirrored(kind, x):
    return WIDTH - x - kind[0]


def elements():
    out = [element("Footswitch", PEDAL, 860, 40, "S1")]
    for unit, section, side in ((1, "S1", False), (2, "S3", True)):
        controls = [(f"PotiFx{unit}{name}", kind, x, y) for name, kind, x, y in FX]
        controls += [(f"ButtonFx{unit}{name}", BUTTON, 20 + 105 * i, 100) for i, name in enumerate(FX_BUTTONS)]
        out += [element(eid, kind, mirrored(kind, x) if side else x, y, section) for eid, kind, x, y in controls]
        if side:
            out += [element("PotiHpmix", KNOB, 20, 40, "S3"), element("PotiMicVol", KNOB, 20, 94, "S3")]
    for letter, left in STRIPS:
        out += [element(f"{name}{letter}", kind, left + x, y, "S2") for name, kind, x, y in STRIP]
    out += [element(eid, kind, x, y, "S2") for eid, kind, x, y in CENTRE]
    for ending, section, side in (("Ac", "S1", False), ("Bd", "S3", True)):
        out += [element(f"{name}{ending}", kind, mirrored(kind, x) if side else x, y, section)
                for name, kind, x, y in DECK]
    return out


def main():
    layout = {"model": "DeckoraTrelkinR5MK2", "picture": PICTURE,
              "body": {"width": WIDTH, "height": HEIGHT, "sections": SECTIONS}, "elements": elements()}
    lines = ["{"] + [f'  {json.dumps(k)}: {json.dumps(v)},' for k, v in list(layout.items())[:3]]
    lines.append('  "elements": [')
    lines.append(",\n".join("    " + json.dumps(e) for e in layout["elements"]))
    lines += ["  ]", "}"]
    path = pathlib.Path(__file__).resolve().parent / "controllers" / "layouts" / "DeckoraTrelkinR5MK2.json"
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
