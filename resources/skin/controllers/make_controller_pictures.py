#!/usr/bin/env python3
"""Makes the controller pictures of the skin from the layouts of the models, at build time.

    make_controller_pictures.py --out <skin folder> [--rsvg-convert <program>] <layout.json>...

For each layout (see README.md in this folder) it writes, under the skin folder:
- pictures/controllers/<model>/body.png: the device body with the drawings of the placed elements; for a
  body of several sections, body_<section>.png per section with the drawings of that section's elements;
- pictures/controllers/<model>/<id>.png: each element's picture, its drawings in their boxes;
- pictures/controllers/<model>/<id>_led.png: the light mask of an element with lights;
- stylesheets/controllers/<model>.css: one rule per element, selected by the element's style class (its
  control id) under the picture's selector, naming these pictures and the element's place.
The drawings come from drawings.py as SVG; rsvg-convert (librsvg) renders them.
"""
import argparse
import json
import pathlib
import re
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import drawings  # noqa: E402

NAME = re.compile(r"^[A-Za-z][A-Za-z0-9_]*$")
MAX_SIZE = 4096


class LayoutError(Exception):
    pass


def _size(value, what):
    if not isinstance(value, int) or not 0 < value <= MAX_SIZE:
        raise LayoutError(f"{what}: a whole number of pixels from 1 to {MAX_SIZE} expected, not {value!r}")
    return value


def _box(value, what, width, height):
    if not isinstance(value, list) or len(value) != 4 or not all(isinstance(v, int) for v in value):
        raise LayoutError(f"{what}: a box [x, y, width, height] expected, not {value!r}")
    x, y, w, h = value
    if x < 0 or y < 0 or w <= 0 or h <= 0 or x + w > width or y + h > height:
        raise LayoutError(f"{what}: the box {value} leaves its picture of {width} x {height}")
    return x, y, w, h


def _layers(item, what, width, height):
    layers = item.get("draw")
    if not isinstance(layers, list) or not layers:
        raise LayoutError(f"{what}: \"draw\" lists the drawings of the picture")
    out = []
    for n, layer in enumerate(layers):
        kind = layer.get("kind")
        if kind not in drawings.KINDS:
            raise LayoutError(f"{what}, drawing {n}: unknown kind {kind!r} (known: {', '.join(drawings.KINDS)})")
        out.append((kind, _box(layer.get("box", [0, 0, width, height]), f"{what}, drawing {n}", width, height)))
    return out


def read_layout(path):
    """The layout as checked values; LayoutError names the first fault."""
    data = json.loads(pathlib.Path(path).read_text(encoding="utf-8"))
    model = data.get("model", "")
    if not NAME.match(model):
        raise LayoutError(f"{path}: \"model\" must be a name of letters, digits and _")
    picture = data.get("picture", "")
    if not isinstance(picture, str) or not picture or "{" in picture or "}" in picture:
        raise LayoutError(f"{path}: \"picture\" must be the selector of the picture widget")
    body = data.get("body")
    body_w = body_h = fixed = None
    sections = {}
    if body is not None:
        body_w = _size(body.get("width"), f"{path}: body width")
        body_h = _size(body.get("height"), f"{path}: body height")
        fixed = body.get("fixed", 0)
        if not isinstance(fixed, int) or fixed < 0 or 2 * fixed >= min(body_w, body_h):
            raise LayoutError(f"{path}: body \"fixed\" must leave a middle to stretch")
        sections = body.get("sections", {})
        if not isinstance(sections, dict) or not all(
                NAME.match(str(name)) and isinstance(selector, str) and selector and
                not any(c in selector for c in "{},") for name, selector in sections.items()):
            raise LayoutError(f"{path}: body \"sections\" maps a section name to the selector that shows it")
    elements = []
    seen = set()
    for n, element in enumerate(data.get("elements", [])):
        eid = element.get("id", "")
        what = f"{path}: element {eid or n}"
        if not NAME.match(eid) or eid in seen:
            raise LayoutError(f"{what}: a unique id of letters, digits and _ expected")
        seen.add(eid)
        width = _size(element.get("width"), f"{what} width")
        height = _size(element.get("height"), f"{what} height")
        place = element.get("place")
        if place is not None:
            if body is None:
                raise LayoutError(f"{what}: \"place\" needs a body to place the element on")
            if not isinstance(place, list) or len(place) != 2:
                raise LayoutError(f"{what}: \"place\" is [x, y] on the body")
            _box(place + [width, height], f"{what} place", body_w, body_h)
        section = element.get("section")
        if (section is None) != (not sections) or (section is not None and section not in sections):
            raise LayoutError(f"{what}: \"section\" names one of the body's sections, exactly when it has them")
        selector = element.get("selector", f"{element.get('type', 'Bar')}.{eid}")
        if not isinstance(selector, str) or not selector or any(c in selector for c in "{},"):
            raise LayoutError(f"{what}: \"selector\" is one selector below the picture's")
        elements.append({"id": eid, "selector": selector, "width": width, "height": height,
                         "place": place, "section": section, "layers": _layers(element, what, width, height)})
    if not elements:
        raise LayoutError(f"{path}: no elements")
    return {"model": model, "picture": picture, "width": body_w, "height": body_h, "fixed": fixed,
            "sections": sections, "elements": elements}


def svg(width, height, layers, part):
    """The SVG text of a picture: each drawing's part in its box."""
    inner = []
    for kind, (x, y, w, h) in layers:
        content = drawings.KINDS[kind](w, h, part) if kind in drawings.KINDS else drawings.body(w, h, part)
        if content:
            inner.append(f'<svg x="{x}" y="{y}" width="{w}" height="{h}" overflow="hidden">{content}</svg>')
    if not inner:
        return None
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">{"".join(inner)}</svg>')


def render(rsvg, text, path):
    path.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run([rsvg, "--format=png", "--output", str(path)], input=text.encode("utf-8"), check=True)


def element_rules(layout):
    """The rules of a layout: the body's picture (with a body), then each element's picture, light mask
    and place; for the made sheet and for sheets that name the made pictures themselves."""
    folder = f"controllers/{layout['model']}"
    picture = layout["picture"]
    rules = []
    fixed = f" fixed: {layout['fixed']};" if layout["fixed"] else ""
    if layout["sections"]:
        for name, selector in layout["sections"].items():
            rules.append(f"{selector} {{ image: url('{folder}/body_{name}.png');{fixed} }}")
    elif layout["width"] is not None:
        rules.append(f"{picture} {{ image: url('{folder}/body.png');{fixed} }}")
    for element in layout["elements"]:
        eid = element["id"]
        declarations = [f"image: url('{folder}/{eid}.png');"]
        if svg(element["width"], element["height"], element["layers"], "led"):
            declarations.append(f"dye-mask: url('{folder}/{eid}_led.png');")
        if element["place"] is not None:
            declarations.append(f"x: {element['place'][0]}; y: {element['place'][1]};")
        rules.append(f"{picture} {element['selector']} {{ {' '.join(declarations)} }}")
    return rules


def make(layout, out, rsvg):
    model = layout["model"]
    pictures = out / "pictures" / "controllers" / model
    if layout["width"] is not None:
        # The body shows every placed control too: a picture hides the elements whose labels are not shown.
        # A body of several sections shows those of each section on its own.
        for name in layout["sections"] or [None]:
            body = [("body", (0, 0, layout["width"], layout["height"]))]
            for element in layout["elements"]:
                if element["place"] is not None and element["section"] == name:
                    px, py = element["place"]
                    body += [(kind, (px + x, py + y, w, h)) for kind, (x, y, w, h) in element["layers"]]
            file = "body.png" if name is None else f"body_{name}.png"
            render(rsvg, svg(layout["width"], layout["height"], body, "face"), pictures / file)
    for element in layout["elements"]:
        eid, w, h = element["id"], element["width"], element["height"]
        render(rsvg, svg(w, h, element["layers"], "face"), pictures / f"{eid}.png")
        mask = svg(w, h, element["layers"], "led")
        if mask:
            render(rsvg, mask, pictures / f"{eid}_led.png")
    rules = [f"/* Made by make_controller_pictures.py from the layout of {model}: change the layout or the",
             "   drawings and rebuild, never this file. */", ""] + element_rules(layout)
    sheet = out / "stylesheets" / "controllers" / f"{model}.css"
    sheet.parent.mkdir(parents=True, exist_ok=True)
    sheet.write_text("\n".join(rules) + "\n", encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, type=pathlib.Path, help="the skin folder to write into")
    parser.add_argument("--rsvg-convert", default="rsvg-convert", help="the SVG renderer")
    parser.add_argument("--stamp", type=pathlib.Path, help="a file touched when everything was written")
    parser.add_argument("layouts", nargs="+", type=pathlib.Path)
    args = parser.parse_args()
    try:
        layouts = [read_layout(path) for path in args.layouts]
    except (LayoutError, ValueError, AttributeError, TypeError) as error:
        print(f"make_controller_pictures: {error}", file=sys.stderr)
        return 1
    models = [layout["model"] for layout in layouts]
    if len(set(models)) != len(models):
        print("make_controller_pictures: two layouts name the same model", file=sys.stderr)
        return 1
    for layout in layouts:
        make(layout, args.out, args.rsvg_convert)
    if args.stamp:
        args.stamp.write_text("\n".join(models) + "\n", encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
