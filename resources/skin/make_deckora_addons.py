#!/usr/bin/env python3
"""Writes the skin sources of the DJ add-on pictures (Deckora Trelkin V3, P4, K2 and K2 MK2).

For the generated pictures (V3, K2 MK2), from the row tables below:
- controllers/layouts/DeckoraTrelkinV3.json and DeckoraTrelkinK2MK2.json: each control by its style class
  (its control-id name) under its model's main panel ("model" V3 or K2MK2, so that a control id both
  models have gets a rule of each), its place on the panel and the drawing of its kind; the build makes
  from them the panel's body, the controls' pictures and the sheets that draw and place them (see
  controllers/README.md);
- stylesheets/deckora_addons.css: the panels' and controls' colours, the page menus, the "page",
  "selected" and "section" attributes.
For the hand-built pictures (P4, K2) the sheet holds the panels, page menus, shift switches and labels,
whose controls' plates and drawings come from their layouts (controllers/layouts/DeckoraTrelkinP4.json,
DeckoraTrelkinK2.json).
The sheet names the made pictures itself: default.css, which imports it, reads without the made sheets.
Run it after changing a table, and commit what it wrote.
"""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent / "controllers"))
import make_controller_pictures  # noqa: E402

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import make_text_rooms  # noqa: E402

MARGIN = 6
GAP = 4
MENU_HEIGHT = 22

# (row height, controls left to right); None rows are the page menu's place.
V3_ROWS = [
    (58, ["PotiFx1", "PotiFx2", "PotiFx3", "PotiFx4"]),
    (52, ["ButtonFx1", "ButtonFx2", "ButtonFx3", "ButtonFx4"]),
    (52, ["ButtonA", "ButtonB", "ButtonC", "ButtonD", "ButtonFxSelect"]),
    (MENU_HEIGHT, None),
    (58, ["Erp1", "Erp2", "Erp3", "Erp4"]),
    (52, ["ButtonOn1", "ButtonOn2", "ButtonOn3", "ButtonOn4"]),
    (110, ["Fader1", "Fader2", "Fader3", "Fader4"]),
    (56, ["ButtonPad1", "ButtonPad2", "ButtonPad3", "ButtonPad4"]),
    (56, ["ButtonPad5", "ButtonPad6", "ButtonPad7", "ButtonPad8"]),
    (50, ["Touchstrip"]),
    (52, ["ButtonSync", "ButtonCue", "ButtonPlay", "EncoderBrowse"]),
    (52, ["ButtonBack", "ButtonCapture", "ButtonEdit", "EncoderLoop"]),
    (52, ["ButtonHotcue", "ButtonLoop", "ButtonFreeze", "ButtonRemix", "ButtonDrift"]),
]

K2MK2_ROWS = [
    (MENU_HEIGHT, None),
    (52, ["ButtonFxonLeft", "ButtonFx1bLeft", "ButtonFx2bLeft", "ButtonFx3bLeft"]),
    (69, ["PotiDrywetkLeft", "PotiFx1kLeft", "PotiFx2kLeft", "PotiFx3kLeft"]),
    (52, ["ButtonFxassign1Left", "ButtonFxassign2Left", "LedchainFx1ledLeft", "LedchainFx2ledLeft"]),
    (54, ["Ledchain7SegmentLeft", "DialLooptLeft", "ButtonLoadLeft"]),
    (52, ["ButtonHotcue1Left", "ButtonHotcue2Left", "ButtonHotcue3Left", "ButtonHotcue4Left"]),
    (52, ["ButtonMacroLeft", "ButtonSyncLeft", "ButtonCueLeft", "ButtonPlayLeft"]),
    (52, ["DialBrowset", "Touchstrip"]),
    (52, ["ButtonFxonRight", "ButtonFx1bRight", "ButtonFx2bRight", "ButtonFx3bRight"]),
    (69, ["PotiDrywetkRight", "PotiFx1kRight", "PotiFx2kRight", "PotiFx3kRight"]),
    (52, ["ButtonFxassign1Right", "ButtonFxassign2Right", "LedchainFx1ledRight", "LedchainFx2ledRight"]),
    (54, ["Ledchain7SegmentRight", "DialLooptRight", "ButtonLoadRight"]),
    (52, ["ButtonHotcue1Right", "ButtonHotcue2Right", "ButtonHotcue3Right", "ButtonHotcue4Right"]),
    (52, ["ButtonMacroRight", "ButtonSyncRight", "ButtonCueRight", "ButtonPlayRight"]),
]

# (name in comments, the main panel's "model", layout model, panel width and height, rows)
PICTURES = [("V3", "V3", "DeckoraTrelkinV3", 415, 800, V3_ROWS),
            ("K2 MK2", "K2MK2", "DeckoraTrelkinK2MK2", 327, 799, K2MK2_ROWS)]

# A control sits in its cell with the control's margin of 1 around its picture.
CONTROL_MARGIN = 1


def kind_of(name):
    """The drawing of a control, by its control-id name."""
    if name.startswith("Poti"):
        return "knob"
    if name.startswith(("Erp", "Encoder", "Dial")):
        return "encoder"
    if name.startswith("Fader"):
        return "fader"
    if name.startswith("ButtonPad"):
        return "pad"
    if name.startswith("Touchstrip"):
        return "touchstrip"
    if name.startswith("Ledchain7Segment"):
        return "display"
    if name.startswith("Ledchain"):
        return "touchstrip"
    return "button"


# The room below a control's drawing for its name and label, a line of each.
TEXT_HEIGHT = 32
# The least room beside a drawing for its name and label: a cell that leaves less beside its drawing
# shows them below it.
SIDE_TEXT_WIDTH = 36
# A button's drawing beside its text: a key of the generated pictures' size.
SIDE_BUTTON = (44, 24)


def _side_drawing(kind, width, height):
    """The drawing at the left of a cell, as high as the cell allows, its text beside it; None for a kind
    drawn across the cell (touch strips, light chains, displays) or a cell too narrow for the text."""
    side = height - 4
    if kind in ("knob", "encoder", "pad"):
        box = [2, 2, side, side]
    elif kind == "button":
        w, h = SIDE_BUTTON
        box = [2, (height - h) // 2, w, h]
    else:
        return None
    return box if width - box[0] - box[2] - 2 - make_text_rooms.EDGE >= SIDE_TEXT_WIDTH else None


def drawing_box(kind, width, height):
    """Where the control's drawing lies in its picture: faders at the left over the picture's height, their
    name and label right of them; in a wide cell the others at its left, as large as its height allows,
    their name and label beside them; in a narrow one at the top, across the middle, their name and label
    below them."""
    if kind == "fader":
        return [2, 2, min(width - 4, 28), height - 4]
    side_box = _side_drawing(kind, width, height)
    if side_box is not None:
        return side_box
    side = height - TEXT_HEIGHT - 4
    if kind in ("touchstrip", "display"):
        w, h = (width - 4, 12) if kind == "touchstrip" else (min(width - 4, 3 * side), side)
        return [(width - w) // 2, 2 + (side - h) // 2, w, h]
    w = min(width - 4, side * 2) if kind == "button" else min(width - 4, side)
    return [(width - w) // 2, 2, w, side]


def text_box(kind, width, height):
    """Where the control's name and label go: beside a fader or a drawing at a wide cell's left, below the
    other drawings; clear of the plate's sides."""
    edge = make_text_rooms.EDGE
    if kind == "fader":
        return [32, 0, width - 32 - edge, height]
    side_box = _side_drawing(kind, width, height)
    if side_box is not None:
        x = side_box[0] + side_box[2] + 2
        return [x, 0, width - x - edge, height]
    return [edge, height - TEXT_HEIGHT, width - 2 * edge, TEXT_HEIGHT]


def text_centred(kind, width, height):
    """Whether the name and label are centred under their drawing (the drawings at the top of a cell)."""
    return kind != "fader" and _side_drawing(kind, width, height) is None


def layout_file(key, model, width, height, rows):
    """The layout of one picture: the body is the main panel, each control drawn in its cell."""
    placed, _, _ = layout(width, rows)
    elements = []
    for name, x, y, w, h in placed:
        pw, ph = w - 2 * CONTROL_MARGIN, h - 2 * CONTROL_MARGIN
        kind = kind_of(name)
        element = {"id": name, "width": pw, "height": ph, "place": [x, y],
                   "draw": [{"kind": kind, "box": drawing_box(kind, pw, ph)}], "text": text_box(kind, pw, ph)}
        if text_centred(kind, pw, ph):
            element["text_align"] = "center"
        elements.append(element)
    return {"model": model, "picture": f"Bar#MainPanel[model={key}]", "body": {"width": width, "height": height},
            "elements": elements}


def layout_text(data):
    """The layout as JSON, one element a line."""
    lines = ",\n".join(f"    {json.dumps(element)}" for element in data["elements"])
    return (f'{{\n  "model": {json.dumps(data["model"])},\n  "picture": {json.dumps(data["picture"])},\n'
            f'  "body": {json.dumps(data["body"])},\n  "elements": [\n{lines}\n  ]\n}}\n')

HAND_BUILT_LAYOUTS = ["DeckoraTrelkinP4", "DeckoraTrelkinK2"]

# The hand-built pictures: the P4 (class "Group", its panels "SubPanel" under "MainPanel") and the K2
# (under "LoopFXPage"). Each control is a plate (the element, with its label) holding its drawing.
HAND_BUILT = [
    "/* The hand-built pictures: the P4 and the K2. Their controls' plates and drawings are made from their",
    "   layouts (controllers/layouts/DeckoraTrelkinP4.json, DeckoraTrelkinK2.json); their rules follow. */",
    "Bar.Group Bar#MainPanel Bar.SubPanel { background-color: #202226; background-border-color: no; spacing: 4; margin: 2; }",
    "Bar.Group Bar#MainPanel Bar.SubPanel Bar[mouseInput=true] {",
    "    background-color: #1c1d21; background-border-color: no; margin: 3; spacing: 2; }",
    "Bar.Group Bar#MainPanel Bar.SubPanel Bar[mouseInput=true] SelectableTextEdit#Label {",
    "    background-color: no; foreground-color: #e6e6e6; min-height: 16; }",
    "Bar.Group Bar#MainPanel Bar.SubPanel Bar[mouseInput=true] Button#Button { background-color: no; background-border-color: no; }",
    "ButtonMenu.GVXPageSelectionStyle {",
    "    background-color: #3a3d43; background-border-color: #17181b; foreground-color: #e6e6e6; min-height: 22;",
    "    min-width: 200; }",
    "/* The P4's rows stand on four columns (the knobs', faders' and pads' plates, 68 wide) or five (the",
    "   buttons', display's and dial's, 52 wide, the fourth 60), every row as wide as the others: the panels",
    "   inside a row add no margin; the plates of a row are as high as each other, their drawings centred",
    "   across them and in the room between the name (at the top) and the label (in the strip at the foot). */",
    "Bar.Group Bar#MainPanel Bar#Button1LeftPanel, Bar.Group Bar#MainPanel Bar#Button1RightPanel,",
    "Bar.Group Bar#MainPanel Bar#PadPanel Bar.SubPanel { margin: 0; }",
    "Bar.Group Button.P4_knob { outer-margin-left: 8; }",
    "Bar.Group Button.P4_fader { outer-margin-left: 13; }",
    "Bar.Group Button.P4_pad, Bar.Group Button.P4_btn { outer-margin-left: 5; }",
    "Bar.Group Button.P4_btn_small { outer-margin-left: 2; }",
    "Bar.Group Bar#Button2Panel Bar#Button4 Button.P4_btn_small { outer-margin-left: 6; }",
    "Bar.Group Button.P4_display, Bar.Group Button.P4_dial { outer-margin-left: 3; }",
    "Bar.Group Button.P4_knob, Bar.Group Button.P4_fader { outer-margin-top: 3; outer-margin-bottom: 3; }",
    "Bar.Group Button.P4_pad, Bar.Group Button.P4_btn, Bar.Group Button.P4_btn_small, Bar.Group Button.P4_dial {",
    "    outer-margin-top: 2; outer-margin-bottom: 2; }",
    "Bar.Group Bar#Button1LeftPanel Button.P4_btn_small { outer-margin-top: 8; outer-margin-bottom: 8; }",
    "Bar.Group Button.P4_display { outer-margin-top: 5; outer-margin-bottom: 5; }",
    "/* The shift switch: a plate of its neighbours' size with its key (its light shows the shift held) and its",
    "   name in the line where its neighbours show theirs. */",
    "Bar.Group Switcher.P4_switch, Bar.Group Switcher.P4_switch:selected {",
    "    background-color: no; background-border-color: no; foreground-color: #b8bcc2; font-size: 9px;",
    "    horizontal-alignment: center; vertical-alignment: top; margin: 3; margin-top: 4;",
    "    picture-includes-margin: true; }",
    "Bar.Group Switcher.P4_switch:selected { dye-color: #3d8fd6; }",
    "Bar#LoopFXPage { background-color: #1c1d21; spacing: 4; margin: 6; min-width: 300; min-height: 981; }",
    "ButtonMenu.LoopFXPageSelectionStyle {",
    "    background-color: #3a3d43; background-border-color: #17181b; foreground-color: #e6e6e6; min-height: 22;",
    "    max-height: 22; }",
    "Bar#LoopFXPage Bar.Panel { background-color: no; spacing: 6; margin: 0; min-width: 288; min-height: 941; }",
    "Bar#LoopFXPage Bar.SubPanel1 { background-color: #202226; background-border-color: no; spacing: 6; margin: 4; }",
    "Bar#LoopFXPage Bar.SubPanel2, Bar#LoopFXPage Bar.SubPanel3, Bar#LoopFXPage Bar.SubPanel {",
    "    background-color: #202226; background-border-color: no; spacing: 4; margin: 2; }",
    "Bar#LoopFXPage Bar.SubPanel3, Bar#LoopFXPage Bar#PageDeckA Bar.SubPanel, Bar#LoopFXPage Bar#PageDeckB Bar.SubPanel {",
    "    min-width: 66; }",
    "Bar#LoopFXPage Bar[mouseInput=true] { background-color: #1c1d21; background-border-color: no; margin: 3; spacing: 2; }",
    "Bar#LoopFXPage Bar[mouseInput=true] SelectableTextEdit#Label { background-color: no; foreground-color: #e6e6e6; min-height: 16; }",
    "Bar#LoopFXPage Bar[mouseInput=true] Button#Button, Bar#LoopFXPage Bar[mouseInput=true] Dragger#Dragger {",
    "    background-color: no; background-border-color: no; }",
    "/* The knobs' and dials' drawings show no value: it would be printed over the cap. */",
    "Bar#LoopFXPage Bar[mouseInput=true] Dragger#Dragger { foreground-color: no; }",
    "/* The drawings centred in their plates (50 inside their margins); the effect units' buttons as high as the",
    "   knobs beside them, so that both columns' rows line up, their caps in the middle of the knobs' place. */",
    "Bar#LoopFXPage Bar[mouseInput=true] Dragger#Dragger { outer-margin-left: 7; }",
    "Bar#LoopFXPage Bar[mouseInput=true] Button#Button { outer-margin-left: 5; }",
    "Bar#LoopFXPage Bar.SubPanel3 Bar[mouseInput=true] Button#Button { outer-margin-top: 7; outer-margin-bottom: 7; }",
    "/* The shift switch: a plate of its neighbours' size with its key (its light shows the shift held) and its",
    "   name in the line where its neighbours show theirs. */",
    "Bar#LoopFXPage Switcher.LoopFXButton, Bar#LoopFXPage Switcher.LoopFXButton:selected {",
    "    background-color: no; background-border-color: no; foreground-color: #b8bcc2; font-size: 9px;",
    "    horizontal-alignment: center; vertical-alignment: bottom; margin: 3; margin-bottom: 7;",
    "    picture-includes-margin: true; }",
    "Bar#LoopFXPage Switcher.LoopFXButton:selected { dye-color: #3d8fd6; }",
    "/* The legend printed between the loop size encoders: in a frame of the plates' size, in their row. */",
    "Bar#LoopFXPage Label#HotcueLabel {",
    "    background-color: no; background-border-color: #3a3d43; foreground-color: #b8bcc2; font-size: 9px;",
    "    horizontal-alignment: center; margin: 3; min-width: 62; max-width: 62; min-height: 83; max-height: 83; }",
    "",
    "/* The names of the hand-built DJ pictures' controls (the P4, K2 and M4, the first-generation R3 and R5): a",
    "   line of its own in the control's plate beside the drawing, in the generated pictures' look. */",
    "Bar[mouseInput=true] Label.PictureName, Bar[mouseInput=true] Label.PictureName:!enabled {",
    "    background-color: no; background-border-color: no; foreground-color: #b8bcc2; font-size: 9px;",
    "    horizontal-alignment: center; margin: 0; min-height: 15; max-height: 15; min-width: 1; }",
    "",
]


def layout(width, rows):
    """(name, x, y, width, height) of every control, and the menu's (y, height), in panel coordinates."""
    placed, menu, y = [], None, MARGIN
    for height, names in rows:
        if names is None:
            menu = (y, height)
        else:
            cell = (width - 2 * MARGIN - GAP * (len(names) - 1)) // len(names)
            for i, name in enumerate(names):
                placed.append((name, MARGIN + i * (cell + GAP), y, cell, height))
        y += height + GAP
    return placed, menu, y


def stylesheet():
    out = ["/* Generated by resources/skin/make_deckora_addons.py: the generated DJ add-on pictures (Deckora",
           "   Trelkin V3 and K2 MK2). Every control is an \"AssignableButton\" whose style class is its",
           "   control-id name; its picture and place come from the layouts the script writes, whose rules",
           "   follow. Template controls (\"page\" \"<Page>\") are those whose page is",
           "   not \"Page\". Imported by default.css. */", "",
           "Bar.Group Bar#MainPanel { background-color: no; background-border-color: no; margin: 0; }",
           "ButtonMenu.PageSelectionStyle {",
           "    background-color: #3a3d43; background-border-color: #17181b; foreground-color: #e6e6e6; }",
           "ButtonMenu.PageSelectionStyle[section=S1] { foreground-border-color: #3d8fd6; }",
           "Bar#MainPanel Bar#AssignableButton { background-color: #2b2d31; background-border-color: #17181b; margin: 1; }",
           "/* Of two rules that weigh the same the first applies: the selected state before the page. */",
           "Bar#MainPanel Bar#AssignableButton[selected=true] { background-border-color: #3d8fd6; background-color: #24466a; }",
           "Bar#MainPanel Bar#AssignableButton[selected=false] { background-border-color: #17181b; }",
           "Bar#MainPanel Bar#AssignableButton[page!=Page] { background-color: #33302b; }",
           "Bar#MainPanel Bar#AssignableButton[page=Page] { background-color: #2b2d31; }",
           "Bar#MainPanel Bar#AssignableButton SelectableTextEdit#Label { background-color: no; min-height: 14; }",
           "Bar#MainPanel Bar#AssignableButton Button#Button {",
           "    background-color: no; background-border-color: no; foreground-color: #b8bcc2; }",
           ""]
    v3_menu = layout(415, V3_ROWS)[1]
    k2_menu = layout(327, K2MK2_ROWS)[1]
    out.append("/* The page menus: the V3's carries \"section\" S1, the K2 MK2's none. */")
    out.append(f"ButtonMenu.PageSelectionStyle[section=S1] {{ x: {MARGIN}; y: {v3_menu[0]}; width: {415 - 2 * MARGIN}; height: {v3_menu[1]}; }}")
    out.append(f"ButtonMenu.PageSelectionStyle {{ x: {MARGIN}; y: {k2_menu[0]}; width: {327 - 2 * MARGIN}; height: {k2_menu[1]}; }}")
    out.append("")
    out += HAND_BUILT
    # The plates and drawings of the hand-built pictures, which the build makes from their layouts: named
    # here, since default.css, which imports this sheet, reads without the made sheets.
    root = pathlib.Path(__file__).resolve().parent
    for model in [made for _, _, made, _, _, _ in PICTURES] + HAND_BUILT_LAYOUTS:
        made = make_controller_pictures.read_layout(root / "controllers" / "layouts" / f"{model}.json")
        out.append(f"/* {model}: from its layout. */")
        out += make_controller_pictures.element_rules(made)
    out.append("")
    out += make_text_rooms.block([made for _, _, made, _, _, _ in PICTURES])
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    root = pathlib.Path(__file__).resolve().parent
    for _, key, model, width, height, rows in PICTURES:
        assert layout(width, rows)[2] <= height, model
        text = layout_text(layout_file(key, model, width, height, rows))
        (root / "controllers" / "layouts" / f"{model}.json").write_text(text)
    (root / "stylesheets" / "deckora_addons.css").write_text(stylesheet())
