#!/usr/bin/python3
"""Writes the desktop icons, SIZE/ronda.png for each size, from the ace of coins of the
largest card sheet of a generated asset package.

    make_icons.py PACKAGE_DIR MANIFEST OUTPUT_DIR SIZE...
"""
import json
import os
import sys

from PIL import Image

SHEET = ("ZMBaseRes2048", "baraja/oros1.png")


def card(package, manifest):
    with open(manifest, encoding="utf-8") as f:
        entries = json.load(f)
    key = next(e["key"] for e in entries if (e["catalogue"], e["path"]) == SHEET)
    sheet = Image.open(os.path.join(package, key)).convert("RGBA")
    # Ten cards in five columns and two rows; the ace is the first.
    return sheet.crop((0, 0, sheet.width // 5, sheet.height // 2))


def icon(face, size):
    # The card fills the height, with a small margin, centred on a transparent square.
    height = max(1, round(size * 0.94))
    width = max(1, round(face.width * height / face.height))
    square = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    square.alpha_composite(face.resize((width, height), Image.LANCZOS),
                           ((size - width) // 2, (size - height) // 2))
    return square


def main(argv):
    if len(argv) < 5:
        sys.exit(__doc__)
    package, manifest, output = argv[1:4]
    face = card(package, manifest)
    for size in map(int, argv[4:]):
        directory = os.path.join(output, f"{size}x{size}")
        os.makedirs(directory, exist_ok=True)
        icon(face, size).save(os.path.join(directory, "ronda.png"), optimize=True)


if __name__ == "__main__":
    main(sys.argv)
