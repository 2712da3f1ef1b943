#!/usr/bin/python3
"""Renders every picture of one resolution set into one labelled PNG, to look the art over.

Usage: contact_sheet.py PACKAGE_DIR SET OUT.png [META_DIR]
  SET is res480, res1024, res2048 or cmn; META_DIR defaults to PACKAGE_DIR/../assets.
Pictures are shown at their size in points (divided by the set's content scale) times two,
on a checkerboard so that transparency shows.
"""
import json
import os
import sys

from PIL import Image, ImageDraw, ImageFont

LABEL = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 11)
ZOOM = 2
CELL_W = 270


def checker(size):
    img = Image.new("RGBA", size, (200, 200, 200, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, size[1], 8):
        for x in range(0, size[0], 8):
            if (x // 8 + y // 8) % 2:
                d.rectangle([x, y, x + 7, y + 7], fill=(235, 235, 235, 255))
    return img


def main(package, resource_set, out, meta=None):
    meta = meta or os.path.join(os.path.dirname(os.path.abspath(package)), "assets")
    with open(os.path.join(meta, "manifest.json"), encoding="utf-8") as f:
        entries = [e for e in json.load(f) if e["path"].endswith(".png") and
                   (e["set"] == resource_set or (resource_set == "cmn" and e["category"] == "cmn"))]
    tiles = []
    for e in entries:
        with Image.open(os.path.join(package, e["key"])) as img:
            img = img.convert("RGBA")
        scale = e["scale"][0] / e["scale"][1]
        w = max(1, round(img.size[0] / scale * ZOOM))
        h = max(1, round(img.size[1] / scale * ZOOM))
        if w > CELL_W * 3:
            h, w = round(h * CELL_W * 3 / w), CELL_W * 3
        shown = img.resize((w, h), Image.LANCZOS)
        tile = checker((max(w, CELL_W) + 8, h + 26))
        tile.alpha_composite(shown, (4, 4))
        ImageDraw.Draw(tile).text((4, h + 8), f"{e['path']}  {img.size[0]}x{img.size[1]}",
                                  font=LABEL, fill=(0, 0, 0, 255))
        tiles.append(tile)
    width = 1700
    x = y = row_h = 0
    placed = []
    for t in tiles:
        if x + t.size[0] > width:
            x, y, row_h = 0, y + row_h + 6, 0
        placed.append((t, x, y))
        x += t.size[0] + 6
        row_h = max(row_h, t.size[1])
    sheet = Image.new("RGBA", (width, y + row_h), (255, 255, 255, 255))
    for t, tx, ty in placed:
        sheet.paste(t, (tx, ty))
    sheet.save(out)


if __name__ == "__main__":
    main(*sys.argv[1:])
