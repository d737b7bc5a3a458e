#!/usr/bin/env python3
"""Writes the skin's pictures into resources/skin/pictures.

section_navigation.tga: the section strip's three frames (left, middle, right third selected), 96 x 18
each, stacked top to bottom; each third shows what it chooses (a jog wheel with the deck's letter, "A" or
"B", mirrored for the two decks; three faders for the mixer) in a thin dim frame, the selected one in the
text colour in a 2-pixel accent frame around a faint accent fill.
range_ccw.tga, range_cw.tga: the inspector's turning-range arrows, 16 x 16: a three-quarter circle in the
text colour with an arrow head at its end, counter-clockwise and clockwise.
wrap_switch.tga: the inspector's wrap switch, three frames of 32 x 18 stacked top to bottom: off (a dim
track, the knob on the left), on (an accent track, the knob on the right) and mixed for a selection whose
assignments differ (a dim track with a dash across the middle, no knob).
check_box.tga: the editor's two-state switches and check boxes, two frames of 16 x 16 stacked top to bottom:
off (an empty box framed in the dim text colour) and on (a box filled with the accent, a white tick in it).
"""
import math
import pathlib
import struct

ACCENT = (0x3D, 0x8F, 0xD6)  # r, g, b of $accent in default.css
TEXT = (0xE6, 0xE6, 0xE6)  # r, g, b of $text in default.css
TEXT_DIM = (0xA8, 0xAC, 0xB3)  # r, g, b of $textDim in default.css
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


# The decks' letters, 5 x 7 pixels, row by row from the top.
DECK_LETTERS = {
    0: (".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"),
    2: ("####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."),
}


def section_glyph(third, column, row):
    """Whether the pixel is on the glyph of a third: three faders (upright strokes with caps) for the mixer
    in the middle; for the decks at the sides a jog wheel (a ring) on the deck's outer side and its letter
    ("A" left, "B" right) towards the middle, mirrored as the decks are, so that the two read apart."""
    px, py = column + 0.5, row + 0.5
    if third == 1:
        for stroke_x, cap_y in ((10.5, 7.0), (16.0, 11.0), (21.5, 6.0)):
            if abs(px - stroke_x) <= 0.6 and 4.0 <= py <= 14.0:
                return True
            if abs(px - stroke_x) <= 2.2 and abs(py - cap_y) <= 1.0:
                return True
        return False
    ring_x, letter_left = (10.0, 19) if third == 0 else (22.0, 8)
    if abs(math.hypot(px - ring_x, py - 9.0) - 5.0) <= 0.9:
        return True
    letter_row, letter_column = row - 5, column - letter_left
    if not (0 <= letter_row < 7 and 0 <= letter_column < 5):
        return False
    return DECK_LETTERS[third][letter_row][letter_column] == "#"


def section_navigation(x, y):
    frame_width, frame_height, border = 32, 18, 2
    frame, row = divmod(y, frame_height)
    third, column = divmod(x, frame_width)
    edge = min(column, frame_width - 1 - column, row, frame_height - 1 - row)
    if third == frame:
        if section_glyph(third, column, row):
            return TEXT + (0xFF,)
        return ACCENT + ((0xFF,) if edge < border else (FILL_ALPHA,))
    # The thirds not chosen: a thin frame and a dim glyph, so that the strip reads as three choices.
    if edge < 1:
        return TEXT_DIM + (0x80,)
    if section_glyph(third, column, row):
        return TEXT_DIM + (0xFF,)
    return (0, 0, 0, 0)


def range_arrow(clockwise):
    """A ring of radius 5.5 (width 1.6) around the centre from 45 degrees to 315, opening to the right, and a
    filled triangle at the end the arrow turns to."""
    size, centre, radius, width = 16, 7.5, 5.5, 1.6
    # The ring's end the turn arrives at, and the direction it turns there (screen y grows downwards).
    end = 45.0 if clockwise else -45.0
    angle = math.radians(end)
    tip_x, tip_y = centre + radius * math.cos(angle), centre - radius * math.sin(angle)
    # Tangent of the turning direction: clockwise turns towards decreasing angles.
    sign = -1.0 if clockwise else 1.0
    dir_x, dir_y = -math.sin(angle) * sign, -math.cos(angle) * sign
    head = [
        (tip_x + dir_x * 3.5, tip_y + dir_y * 3.5),
        (tip_x - dir_y * 3.0, tip_y + dir_x * 3.0),
        (tip_x + dir_y * 3.0, tip_y - dir_x * 3.0),
    ]

    def inside_head(x, y):
        signs = []
        for i in range(3):
            (ax, ay), (bx, by) = head[i], head[(i + 1) % 3]
            signs.append((bx - ax) * (y - ay) - (by - ay) * (x - ax) >= 0)
        return all(signs) or not any(signs)

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        dx, dy = px - centre, centre - py
        on_ring = abs(math.hypot(dx, dy) - radius) <= width / 2
        degrees = math.degrees(math.atan2(dy, dx)) % 360
        if (on_ring and 45 <= degrees <= 315) or inside_head(px, py):
            return TEXT + (0xFF,)
        return (0, 0, 0, 0)

    return size, pixel


def wrap_switch(x, y):
    frame_width, frame_height = 32, 18
    frame, row = divmod(y, frame_height)
    px, py = x + 0.5, row + 0.5
    # A track with round ends: 28 x 12, centred.
    track_left, track_right, track_mid, track_radius = 8.0, 24.0, 9.0, 6.0
    nearest_x = min(max(px, track_left), track_right)
    if math.hypot(px - nearest_x, py - track_mid) > track_radius:
        return (0, 0, 0, 0)
    if frame == 1:
        colour = ACCENT
        knob_x = track_right
    else:
        colour = TEXT_DIM
        knob_x = track_left
    if frame == 2:
        # Mixed: no knob, a dash across the track.
        if abs(py - track_mid) <= 1.0 and track_left - 2 <= px <= track_right + 2:
            return TEXT + (0xFF,)
        return colour + (0x60,)
    if math.hypot(px - knob_x, py - track_mid) <= track_radius - 2.0:
        return TEXT + (0xFF,)
    return colour + (0xFF if frame == 1 else 0x60,)


def check_box(x, y):
    frame, row = divmod(y, 16)
    px, py = x + 0.5, row + 0.5
    # The box: 14 x 14, one pixel in from the frame's edges.
    if not (1.0 <= px <= 15.0 and 1.0 <= py <= 15.0):
        return (0, 0, 0, 0)
    edge = px < 2.5 or px > 13.5 or py < 2.5 or py > 13.5
    if frame == 0:
        return TEXT_DIM + (0xFF,) if edge else (0, 0, 0, 0)
    # The tick: a short stroke down to (6.5, 11.5), a long one up to (12.5, 4.5).
    def near(ax, ay, bx, by):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - (ax + t * dx), py - (ay + t * dy)) <= 1.2
    if near(3.5, 8.0, 6.5, 11.5) or near(6.5, 11.5, 12.5, 4.5):
        return (0xFF, 0xFF, 0xFF, 0xFF)
    return ACCENT + (0xFF,)


if __name__ == "__main__":
    folder = pathlib.Path(__file__).resolve().parent / "pictures"
    folder.mkdir(exist_ok=True)
    write_tga(folder / "section_navigation.tga", 96, 54, section_navigation)
    for name, clockwise in (("range_ccw.tga", False), ("range_cw.tga", True)):
        size, pixel = range_arrow(clockwise)
        write_tga(folder / name, size, size, pixel)
    write_tga(folder / "wrap_switch.tga", 32, 54, wrap_switch)
    write_tga(folder / "check_box.tga", 16, 32, check_box)
