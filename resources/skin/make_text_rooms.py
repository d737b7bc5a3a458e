#!/usr/bin/env python3
"""Writes where the generated pictures' controls show their name and their assignment label.

Each control of these pictures is an element whose picture holds the control's drawing (a knob, a button, a
fader ...) at one side. Its name (the caption of its inner button) and its label (its selectable text edit)
go into the room of the picture beside the drawing, never over it nor over its lights: the largest box
right of, left of, below or above all its drawings, or the box an element's "text" gives in its layout. Two
lines, the name above the label, where two lines fit; else side by side. Left-aligned, or centred where the
element's "text_align" is "center" (text below a drawing that lies across the element's middle).

    make_text_rooms.py            rewrites the rules in the sheets listed below
    make_text_rooms.py --check    only says whether the sheets hold what it would write

The rules go between the two marker lines at the end of each sheet; make_deckora_addons.py writes those of
its sheet through `block`. A layout whose element leaves no room, or two placed elements of one section
that share pixels, stop the script with a message that names them.
"""
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent

# (layout model, style sheet, whether its controls show their names); the add-ons' sheet is written by
# make_deckora_addons.py. Controls without a name shown have their label alone in the room.
PICTURES = [
    ("DeckoraTrelkinR3MK2", "deckora_r3mk2.css", True),
    ("DeckoraTrelkinR5MK2", "deckora_r5_mk2.css", True),
    ("DeckoraTrelkinR6", "deckora_display_r6.css", True),
    ("DeckoraTrelkinR9", "deckora_displays.css", True),
    ("DeckoraTrelkinM3", "deckora_mixers.css", True),
    ("GrovelleZentro", "grovelle_pipsa.css", True),
    ("GrovelleHalvar", "grovelle_halvar.css", True),
    ("SonavexTrelkin", "keyboard_mapping.css", True),
]
ADDON_PICTURES = ["DeckoraTrelkinV3", "DeckoraTrelkinK2MK2"]

BEGIN = "/* Names and labels beside the drawings: written by make_text_rooms.py, never by hand. */"
END = "/* End of the names and labels. */"

# The elements' margin around their pictures (every generated picture's "AssignableButton" has 1).
MARGIN = 1
# Pixels kept free between a drawing and the text beside it.
GAP = 2
# The lines of the name and of the label: a line of their font (9 pixels) each.
NAME_LINE = 15
LABEL_LINE = 15
# Pixels kept free between a text and the left and right sides of its plate, in the pictures that keep
# them: a name or label that reaches the plate's border reads as cut.
EDGE = 3
EDGED = {"DeckoraTrelkinR3MK2", "DeckoraTrelkinR5MK2", "DeckoraTrelkinR6", "DeckoraTrelkinR9", "DeckoraTrelkinM3",
         "SonavexTrelkin"}


class RoomError(Exception):
    pass


def _overlap(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


def text_room(width, height, boxes, edge=0):
    """The largest box of a picture beside all its drawings, `edge` pixels clear of its left and right
    sides; None when none holds a line."""
    x1 = min(x for x, _, _, _ in boxes)
    y1 = min(y for _, y, _, _ in boxes)
    x2 = max(x + w for x, _, w, _ in boxes)
    y2 = max(y + h for _, y, _, h in boxes)
    candidates = [(x2 + GAP, 0, width - edge - x2 - GAP, height), (edge, 0, x1 - GAP - edge, height),
                  (edge, y2 + GAP, width - 2 * edge, height - y2 - GAP), (edge, 0, width - 2 * edge, y1 - GAP)]
    fitting = [c for c in candidates if c[2] >= 20 and c[3] >= LABEL_LINE]
    return max(fitting, key=lambda c: c[2] * c[3], default=None)


def places(room, named):
    """The name's and the label's boxes in the element (placed from its content box, where its picture
    lies too); no name's box when the control shows none."""
    x, y, w, h = room
    if not named:
        return None, (x, y + (h - LABEL_LINE) // 2, w, LABEL_LINE)
    if h >= NAME_LINE + LABEL_LINE:
        top = y + (h - NAME_LINE - LABEL_LINE) // 2
        return (x, top, w, NAME_LINE), (x, top + NAME_LINE, w, LABEL_LINE)
    half = w // 2
    return (x, y, half, h), (x + half, y, w - half, h)


def rules(model, named=True):
    """The rules of one layout's elements."""
    layout = json.loads((ROOT / "controllers" / "layouts" / f"{model}.json").read_text(encoding="utf-8"))
    picture = layout["picture"]
    out = [f"/* {model} */",
           f"Stack#Controller {picture} Bar#AssignableButton Button#Button {{",
           "    font-size: 9px; margin: 0; horizontal-alignment: left; foreground-color: #b8bcc2; }",
           f"Stack#Controller {picture} Bar#AssignableButton SelectableTextEdit#Label Button {{",
           "    font-size: 9px; horizontal-alignment: left; margin: 0; margin-left: 1; margin-right: 1;",
           "    min-width: 1; min-height: 1; }"]
    placed = []
    for element in layout["elements"]:
        eid, width, height = element["id"], element["width"], element["height"]
        boxes = [tuple(d.get("box", [0, 0, width, height])) for d in element["draw"]]
        edge = EDGE if model in EDGED else 0
        room = tuple(element["text"]) if "text" in element else text_room(width, height, boxes, edge)
        if room is None:
            raise RoomError(f"{model}: {eid} leaves no room beside its drawings; give it a \"text\" box")
        if any(_overlap(room, box) for box in boxes):
            raise RoomError(f"{model}: the \"text\" box of {eid} lies over a drawing")
        if "place" in element:
            x, y = element["place"]
            box = (x, y, width + 2 * MARGIN, height + 2 * MARGIN)
            for other, other_box, section in placed:
                if section == element.get("section") and _overlap(box, other_box):
                    raise RoomError(f"{model}: {eid} and {other} share pixels")
            placed.append((eid, box, element.get("section")))
        name, label = places(room, named)
        # Named as an "AssignableButton" too, to outweigh the picture's rules for every element.
        selector = f"Stack#Controller {picture} {element.get('selector', 'Bar.' + eid + '#AssignableButton')}"
        # Centred under a drawing that lies across the element's middle ("text_align" in the layout).
        centred = element.get("text_align") == "center"
        for part, box in (("Button#Button", name), ("SelectableTextEdit#Label", label)):
            if box is None:
                continue
            x, y, w, h = box
            # A long name in a narrow room: a smaller font ("name_size" in the layout).
            font = f" font-size: {element['name_size']}px;" if part == "Button#Button" and "name_size" in element else ""
            align = " horizontal-alignment: center;" if centred and part == "Button#Button" else ""
            out.append(f"{selector} {part} {{ x: {x}; y: {y}; width: {w}; height: {h};{font}{align} }}")
        if centred and label is not None:
            out.append(f"{selector} SelectableTextEdit#Label Button {{ horizontal-alignment: center; }}")
    return out


def block(models, named=True):
    """The marked block of a sheet: per layout the names' and labels' font, then every element's places."""
    out = [BEGIN]
    for model in models:
        out += rules(model, named)
    return out + [END]


def with_block(text, models, named=True):
    """The sheet's text with its block written anew (added at its end when it has none)."""
    lines = text.rstrip("\n").split("\n")
    if BEGIN in lines:
        start = lines.index(BEGIN)
        stop = lines.index(END, start)
        lines = lines[:start] + lines[stop + 1:]
        while lines and not lines[-1]:
            lines.pop()
    return "\n".join(lines + [""] + block(models, named)) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    try:
        for model, sheet, named in PICTURES:
            path = ROOT / "stylesheets" / sheet
            text = path.read_text(encoding="utf-8")
            made = with_block(text, [model], named)
            if made != text:
                stale.append(sheet)
                if not check:
                    path.write_text(made, encoding="utf-8")
    except RoomError as error:
        print(f"make_text_rooms: {error}", file=sys.stderr)
        return 1
    if check and stale:
        print(f"make_text_rooms: not up to date: {', '.join(stale)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
