"""The drawings of the controller pictures: one function per kind of control and one for the device body.

Each function takes the width and height of its box in pixels and the part to draw, and returns SVG elements
(text) drawn in that box with its top-left corner at 0, 0:
- "face": the control as it looks unlit;
- "led": the control's light as a white shape on nothing (the mask that the style sheets dye with the LED
  colour of the control's state, see led_states.css); kinds without a light return "".

Colours follow default.css: a dark case, controls in greys a step lighter, the light parts in a neutral grey
so that every LED colour reads on them when dyed.
"""
import math

CASE = "#1c1d21"
CASE_EDGE = "#0c0d0f"
CASE_LIGHT = "#2a2c31"
CONTROL = "#3a3d43"
CONTROL_LIGHT = "#5b6069"
CONTROL_DARK = "#24262a"
MARK = "#e6e6e6"
SLOT = "#08090a"
UNLIT = "#44474e"
# A level meter's unlit segments: light enough to tell from the meter's well (3:1 and more), which its
# segments, a few pixels each, need to be read as a meter at all.
METER_UNLIT = "#70747d"
SCREEN = "#0f1a24"


def _num(value):
    return f"{value:.2f}".rstrip("0").rstrip(".")


def _circle(cx, cy, r, fill, extra=""):
    return f'<circle cx="{_num(cx)}" cy="{_num(cy)}" r="{_num(r)}" fill="{fill}" {extra}/>'


def _rect(x, y, w, h, rx, fill, extra=""):
    return (f'<rect x="{_num(x)}" y="{_num(y)}" width="{_num(w)}" height="{_num(h)}" rx="{_num(rx)}" '
            f'fill="{fill}" {extra}/>')


def _line(x1, y1, x2, y2, stroke, width):
    return (f'<line x1="{_num(x1)}" y1="{_num(y1)}" x2="{_num(x2)}" y2="{_num(y2)}" stroke="{stroke}" '
            f'stroke-width="{_num(width)}" stroke-linecap="round"/>')


def _gradient(name, top, bottom):
    return (f'<defs><linearGradient id="{name}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
            f'</linearGradient></defs>')


def _radial(name, inner, outer):
    return (f'<defs><radialGradient id="{name}" cx="0.4" cy="0.35" r="0.7">'
            f'<stop offset="0" stop-color="{inner}"/><stop offset="1" stop-color="{outer}"/>'
            f'</radialGradient></defs>')


def _angle_point(cx, cy, r, degrees):
    """The point at `degrees` clockwise from straight up."""
    a = math.radians(degrees)
    return cx + r * math.sin(a), cy - r * math.cos(a)


def body(w, h, part):
    """The device's case: a rounded slab with a lit top edge and four screws."""
    if part != "face":
        return ""
    r = min(w, h) * 0.04 + 4
    screw = max(2.0, min(w, h) * 0.012)
    out = [_gradient("case", CASE_LIGHT, CASE), _rect(0.5, 0.5, w - 1, h - 1, r, "url(#case)",
                                                       f'stroke="{CASE_EDGE}" stroke-width="1"'),
           _line(r, 1.5, w - r, 1.5, "#3b3e44", 1)]
    for x, y in ((r, r), (w - r, r), (r, h - r), (w - r, h - r)):
        out.append(_circle(x, y, screw, CONTROL_DARK, f'stroke="{CASE_EDGE}" stroke-width="0.8"'))
    return "".join(out)


def knob(w, h, part):
    """A pot with a fixed travel: a skirt with end marks, a cap and a white pointer at its lowest value."""
    if part != "face":
        return ""
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 1
    out = [_radial("knobcap", CONTROL_LIGHT, CONTROL), _circle(cx, cy, r, CONTROL_DARK),
           _circle(cx, cy, r * 0.78, "url(#knobcap)", f'stroke="{CASE_EDGE}" stroke-width="1"')]
    for degrees in (-135, 135):
        x1, y1 = _angle_point(cx, cy, r * 0.84, degrees)
        x2, y2 = _angle_point(cx, cy, r, degrees)
        out.append(_line(x1, y1, x2, y2, MARK, max(1.0, r * 0.08)))
    x1, y1 = _angle_point(cx, cy, r * 0.2, -135)
    x2, y2 = _angle_point(cx, cy, r * 0.7, -135)
    out.append(_line(x1, y1, x2, y2, MARK, max(1.5, r * 0.12)))
    return "".join(out)


def encoder(w, h, part):
    """An endless encoder: a knurled ring without end marks and a dot on the cap."""
    if part != "face":
        return ""
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 1
    out = [_radial("enccap", CONTROL_LIGHT, CONTROL), _circle(cx, cy, r, CONTROL_DARK)]
    for i in range(24):
        x1, y1 = _angle_point(cx, cy, r * 0.8, i * 15)
        x2, y2 = _angle_point(cx, cy, r * 0.97, i * 15)
        out.append(_line(x1, y1, x2, y2, CONTROL, max(0.8, r * 0.06)))
    out.append(_circle(cx, cy, r * 0.72, "url(#enccap)", f'stroke="{CASE_EDGE}" stroke-width="1"'))
    dx, dy = _angle_point(cx, cy, r * 0.5, 0)
    out.append(_circle(dx, dy, max(1.2, r * 0.09), MARK))
    return "".join(out)


def button(w, h, part):
    """A push button with a light strip along its top."""
    inset = max(2.0, min(w, h) * 0.12)
    strip = (inset + 1, inset + 1, w - 2 * inset - 2, max(2.0, (h - 2 * inset) * 0.22))
    if part == "led":
        return _rect(*strip, 1, "#ffffff")
    out = [_gradient("button", CONTROL_LIGHT, CONTROL), _rect(0.5, 0.5, w - 1, h - 1, 3, CONTROL_DARK),
           _rect(inset, inset, w - 2 * inset, h - 2 * inset, 2, "url(#button)",
                 f'stroke="{CASE_EDGE}" stroke-width="1"'), _rect(*strip, 1, UNLIT)]
    return "".join(out)


def pad(w, h, part):
    """A velocity pad: a rubber square lit from below over most of its face."""
    inset = max(2.0, min(w, h) * 0.08)
    if part == "led":
        return _rect(inset + 2, inset + 2, w - 2 * inset - 4, h - 2 * inset - 4, 3, "#ffffff")
    return "".join([_rect(0.5, 0.5, w - 1, h - 1, 4, CONTROL_DARK),
                    _rect(inset, inset, w - 2 * inset, h - 2 * inset, 4, UNLIT,
                          f'stroke="{CASE_EDGE}" stroke-width="1"')])


def fader(w, h, part):
    """A fader: a slot along the long side with scale marks and a grooved cap at its lowest position."""
    if part != "face":
        return ""
    vertical = h >= w
    length, breadth = (h, w) if vertical else (w, h)
    slot = max(2.0, breadth * 0.1)
    cap_long, cap_wide = max(6.0, length * 0.14), breadth * 0.8
    out = []

    def box(along, across, long_size, wide_size, rx, fill, extra=""):
        if vertical:
            return _rect(across, along, wide_size, long_size, rx, fill, extra)
        return _rect(along, across, long_size, wide_size, rx, fill, extra)

    out.append(box(cap_long / 2, (breadth - slot) / 2, length - cap_long, slot, slot / 2, SLOT))
    for i in range(11):
        along = cap_long / 2 + (length - cap_long) * i / 10
        out.append(box(along - 0.5, 1, 1, breadth * 0.12, 0, CONTROL_LIGHT))
    lowest = length - cap_long if vertical else 0
    out.append(box(lowest, (breadth - cap_wide) / 2, cap_long, cap_wide, 2, CONTROL_LIGHT,
                   f'stroke="{CASE_EDGE}" stroke-width="1"'))
    out.append(box(lowest + cap_long / 2 - 0.75, (breadth - cap_wide) / 2 + 1, 1.5, cap_wide - 2, 0, MARK))
    return "".join(out)


def jog(w, h, part):
    """A jog wheel: a large platter with grooves and a finger dimple."""
    if part != "face":
        return ""
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 1
    out = [_radial("jogtop", CONTROL, CONTROL_DARK), _circle(cx, cy, r, CASE_EDGE),
           _circle(cx, cy, r * 0.94, "url(#jogtop)")]
    for ring in (0.8, 0.62, 0.44):
        out.append(_circle(cx, cy, r * ring, "none", f'stroke="{CONTROL_DARK}" stroke-width="1.2"'))
    dx, dy = _angle_point(cx, cy, r * 0.72, 30)
    out.append(_circle(dx, dy, r * 0.1, CONTROL_DARK, f'stroke="{CONTROL_LIGHT}" stroke-width="0.8"'))
    out.append(_circle(cx, cy, r * 0.12, CONTROL_LIGHT))
    return "".join(out)


def _strip_dots(w, h):
    vertical = h > w
    length, breadth = (h, w) if vertical else (w, h)
    count = max(3, int(length // max(6.0, breadth)))
    size = min(breadth * 0.3, length / count * 0.4)
    for i in range(count):
        along = length * (i + 0.5) / count
        yield (breadth / 2, along, size) if vertical else (along, breadth / 2, size)


def touchstrip(w, h, part):
    """A touch strip: a flat glossy bar with a row of position lights."""
    if part == "led":
        return "".join(_circle(x, y, r, "#ffffff") for x, y, r in _strip_dots(w, h))
    out = [_rect(0.5, 0.5, w - 1, h - 1, min(w, h) / 2, SLOT, f'stroke="{CONTROL}" stroke-width="1"')]
    out += [_circle(x, y, r, UNLIT) for x, y, r in _strip_dots(w, h)]
    return "".join(out)


def display(w, h, part):
    """A display: a screen in a black bezel, with a faint reflection."""
    if part != "face":
        return ""
    bezel = max(2.0, min(w, h) * 0.08)
    return "".join([_rect(0, 0, w, h, 3, CASE_EDGE),
                    _rect(bezel, bezel, w - 2 * bezel, h - 2 * bezel, 1, SCREEN),
                    f'<path d="M{_num(bezel)},{_num(bezel)} h{_num((w - 2 * bezel) * 0.4)} '
                    f'l{_num(-(w - 2 * bezel) * 0.15)},{_num(h - 2 * bezel)} h{_num(-(w - 2 * bezel) * 0.25)} z" '
                    f'fill="#ffffff" fill-opacity="0.04"/>'])


def _ring_dots(w, h):
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 1
    dot = max(1.2, r * 0.09)
    for i in range(15):
        x, y = _angle_point(cx, cy, r - dot, -140 + i * 20)
        yield x, y, dot


def ledring(w, h, part):
    """An LED ring: fifteen lights on an arc around an encoder's place."""
    if part == "led":
        return "".join(_circle(x, y, r, "#ffffff") for x, y, r in _ring_dots(w, h))
    return "".join(_circle(x, y, r, UNLIT) for x, y, r in _ring_dots(w, h))


def _plate(w, h, strip_top):
    strip = min(18.0, h * 0.35)
    y = 2 if strip_top else h - strip - 2
    return "".join([_rect(0.5, 0.5, w - 1, h - 1, 3, CASE_LIGHT, f'stroke="{CASE_EDGE}" stroke-width="1"'),
                    _rect(2, y, w - 4, strip, 2, CASE)])


def plate(w, h, part):
    """The plate of a control on a hand-built picture: a raised panel with a darker strip at its foot,
    where the control's label lies."""
    return _plate(w, h, False) if part == "face" else ""


def plate_head(w, h, part):
    """A plate with the label's strip at its head."""
    return _plate(w, h, True) if part == "face" else ""


def pedal(w, h, part):
    """A foot pedal seen from above: a treadle with grip ridges across it, hinged at its heel on the left."""
    if part != "face":
        return ""
    hinge = max(3.0, w * 0.1)
    out = [_rect(0.5, 0.5, w - 1, h - 1, 3, CONTROL_DARK, f'stroke="{CASE_EDGE}" stroke-width="1"'),
           _rect(1.5, 2, hinge, h - 4, 1, SLOT),
           _gradient("treadle", CONTROL_LIGHT, CONTROL),
           _rect(hinge + 2.5, 2, w - hinge - 5, h - 4, 4, "url(#treadle)", f'stroke="{CASE_EDGE}" stroke-width="1"')]
    ridges = max(3, int((w - hinge) // 7))
    for i in range(ridges):
        x = hinge + 6 + (w - hinge - 12) * i / max(1, ridges - 1)
        out.append(_line(x, h * 0.2, x, h * 0.8, CONTROL_DARK, 1.2))
    return "".join(out)


def meter(w, h, part):
    """A level meter: a column of LED segments."""
    count = max(4, int(h // 8))
    gap = 2.0
    seg = (h - gap * (count + 1)) / count
    boxes = [(gap, gap + i * (seg + gap), w - 2 * gap, seg) for i in range(count)]
    if part == "led":
        return "".join(_rect(x, y, sw, sh, 1, "#ffffff") for x, y, sw, sh in boxes)
    out = [_rect(0.5, 0.5, w - 1, h - 1, 2, CONTROL_DARK)]
    out += [_rect(x, y, sw, sh, 1, METER_UNLIT) for x, y, sw, sh in boxes]
    return "".join(out)


def _arrow(w, h, part, direction):
    """The symbol printed on an arrow key: a light triangle pointing `direction` ("left", "right", "up",
    "down"), as large as its box allows, centred in it."""
    if part != "face":
        return ""
    size = min(w, h) - 2
    cx, cy, r = w / 2, h / 2, size / 2
    tips = {"left": ((-1, 0), (1, -1), (1, 1)), "right": ((1, 0), (-1, -1), (-1, 1)),
            "up": ((0, -1), (-1, 1), (1, 1)), "down": ((0, 1), (-1, -1), (1, -1))}[direction]
    points = " ".join(f"{_num(cx + dx * r * (0.8 if dx and dy else 1))},{_num(cy + dy * r)}" for dx, dy in tips)
    return f'<polygon points="{points}" fill="{MARK}"/>'


def arrow_left(w, h, part):
    """The left arrow of a key, drawn over the key in a box of its face."""
    return _arrow(w, h, part, "left")


def arrow_right(w, h, part):
    """The right arrow of a key."""
    return _arrow(w, h, part, "right")


def arrow_up(w, h, part):
    """The up arrow of a key."""
    return _arrow(w, h, part, "up")


def arrow_down(w, h, part):
    """The down arrow of a key."""
    return _arrow(w, h, part, "down")


KINDS = {
    "knob": knob,
    "encoder": encoder,
    "button": button,
    "pad": pad,
    "fader": fader,
    "jog": jog,
    "touchstrip": touchstrip,
    "display": display,
    "ledring": ledring,
    "plate": plate,
    "plate_head": plate_head,
    "meter": meter,
    "pedal": pedal,
    "arrow_left": arrow_left,
    "arrow_right": arrow_right,
    "arrow_up": arrow_up,
    "arrow_down": arrow_down,
}
