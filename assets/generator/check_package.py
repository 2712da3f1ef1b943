#!/usr/bin/python3
"""Checks a built asset package against the catalogues.

Usage: check_package.py PACKAGE_DIR META_DIR

Every catalogue entry must be in the package under its key and be what its path says:
pictures decode at the size their set's content scale gives, suit sheets are five by two
cards of 51 x 81 points, the sprite sheet's frame list names every frame the game asks for
inside its texture, sounds are MP3 with real sound in them, fonts load. Prints each fault and
exits non-zero when there is one.
"""
import json
import math
import os
import plistlib
import re
import subprocess
import sys

from PIL import Image, ImageChops, ImageFont, ImageStat

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ronda_assets import manifest  # noqa: E402

CARD_W, CARD_H = 51, 81
FRAMES = ([f"brm-{i:02d}.png" for i in range(27)] + [f"caf-{i:02d}.gif" for i in range(8)] +
          ["bonus-ronda.png", "bonus-tringa.png"])
RECT = re.compile(r"^\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}$")


def check_sheet(img, scale, path):
    want = (round(5 * CARD_W * scale), round(2 * CARD_H * scale))
    if img.size != want:
        return [f"{path}: sheet {img.size}, expected {want} (5 x 2 cards of 51 x 81 points)"]
    faults = []
    # each of the ten cells holds a card: opaque at its centre
    for row in range(2):
        for col in range(5):
            x = int((col + 0.5) * img.size[0] / 5)
            y = int((row + 0.5) * img.size[1] / 2)
            if img.getpixel((x, y))[3] != 255:
                faults.append(f"{path}: cell ({col}, {row}) is empty")
    return faults


def _column_step(img, a, b, vertical):
    """Mean difference between column (or row) a and b of a picture."""
    w, h = img.size
    crop = (lambda i: img.crop((i, 0, i + 1, h))) if vertical else \
        (lambda i: img.crop((0, i, w, i + 1)))
    diff = ImageChops.difference(crop(a).convert("RGB"), crop(b).convert("RGB"))
    return sum(ImageStat.Stat(diff).mean) / 3


def check_seamless(img, path):
    """A repeated texture: the step across its wrap-around edge is no larger than the steps
    inside it."""
    faults = []
    for vertical in (True, False):
        n = img.size[0] if vertical else img.size[1]
        inner = sum(_column_step(img, i, i + 1, vertical) for i in range(0, n - 1, 7)) / \
            len(range(0, n - 1, 7))
        edge = _column_step(img, n - 1, 0, vertical)
        if edge > 2 * inner + 1:
            faults.append(f"{path}: seam across the {'sides' if vertical else 'top and bottom'} "
                          f"({edge:.1f} against {inner:.1f} inside)")
    return faults


def check_plist(data, texture, path):
    try:
        doc = plistlib.loads(data)
    except Exception as exc:  # noqa: BLE001 - any parse failure is the fault to report
        return [f"{path}: not a property list ({exc})"]
    faults = []
    frames = doc.get("frames", {})
    meta = doc.get("metadata", {})
    if meta.get("textureFileName") != "kelbo2.png":
        faults.append(f"{path}: texture file name {meta.get('textureFileName')!r}")
    if texture is not None and meta.get("size") != "{%d,%d}" % texture.size:
        faults.append(f"{path}: texture size {meta.get('size')} but the picture is {texture.size}")
    for name in FRAMES:
        frame = frames.get(name)
        if frame is None:
            faults.append(f"{path}: frame {name} missing")
            continue
        m = RECT.match(frame.get("frame", ""))
        if not m or frame.get("rotated") is not False:
            faults.append(f"{path}: frame {name} malformed")
            continue
        x, y, w, h = map(int, m.groups())
        if texture is not None and (x + w > texture.size[0] or y + h > texture.size[1]):
            faults.append(f"{path}: frame {name} outside the texture")
        if frame.get("sourceSize") != "{%d,%d}" % (w, h):
            faults.append(f"{path}: frame {name} source size {frame.get('sourceSize')}")
    return faults


def check_mp3(file_path, path):
    try:
        out = subprocess.run(["sox", "-t", "mp3", file_path, "-n", "stat"], check=True,
                             capture_output=True, text=True).stderr
    except subprocess.CalledProcessError as exc:
        return [f"{path}: does not decode as MP3 ({exc.stderr.strip()})"]
    stats = dict((k.strip(), v.strip()) for k, v in
                 (line.split(":", 1) for line in out.splitlines() if ":" in line))
    length, rms = float(stats["Length (seconds)"]), float(stats["RMS     amplitude"])
    faults = []
    if length < 0.08:
        faults.append(f"{path}: only {length:.3f} s long")
    if rms < 0.01:
        faults.append(f"{path}: silent (RMS {rms})")
    if path.startswith("msc/") and length < 10:
        faults.append(f"{path}: a tune of {length:.1f} s is too short to loop for minutes")
    return faults


def check_entry(package, entry, sizes):
    file_path = os.path.join(package, entry["key"])
    path = entry["path"]
    if not os.path.isfile(file_path):
        return [f"{entry['catalogue']} {path}: missing as {entry['key']}"]
    scale = entry["scale"][0] / entry["scale"][1]
    if path.endswith(".png"):
        try:
            with Image.open(file_path) as img:
                img.load()
                img = img.convert("RGBA")
        except Exception as exc:  # noqa: BLE001
            return [f"{path}: does not decode ({exc})"]
        if img.getchannel("A").getextrema()[1] == 0:
            return [f"{path}: fully transparent"]
        if path.startswith("baraja/"):
            return check_sheet(img, scale, path)
        if path in ("cmn/carpet/bg_tapis_2.png", "cmn/carpet/bg_tapis_3.png"):
            return check_seamless(img, path)
        expected = sizes.get((entry["catalogue"], path))
        # a size in points that is not whole rounds differently at each scale
        slack = math.ceil(scale)
        if expected and any(abs(a - b) > slack for a, b in zip(img.size, expected)):
            return [f"{entry['catalogue']} {path}: {img.size} pixels, expected {expected}"]
        return []
    if path.endswith(".plist"):
        png = os.path.join(package, sizes[("texture", entry["catalogue"])])
        with Image.open(png) as texture:
            with open(file_path, "rb") as f:
                return check_plist(f.read(), texture, f"{entry['catalogue']} {path}")
    if path.endswith(".mp3"):
        return check_mp3(file_path, path)
    try:
        ImageFont.truetype(file_path, 20)
    except Exception as exc:  # noqa: BLE001
        return [f"{path}: does not load as a font ({exc})"]
    return []


def point_sizes(entries):
    """Pixel size each picture should have: the small set's size in points times the scale."""
    small = {}
    for e in entries:
        if e["catalogue"] == "ZMBaseRes480" and e["path"].endswith(".png"):
            small[e["path"]] = e
    return small


def main(package, meta):
    with open(os.path.join(meta, "manifest.json"), encoding="utf-8") as f:
        entries = json.load(f)
    faults = []
    expected = {(e.catalogue.cls, e.path, e.key) for e in manifest.entries()}
    listed = {(e["catalogue"], e["path"], e["key"]) for e in entries}
    if expected != listed:
        faults.append(f"manifest differs from the catalogues: {sorted(expected ^ listed)[:5]}")
    sizes = {}
    small = point_sizes(entries)
    for e in entries:
        if e["path"] == "img/k2/kelbo2.png":
            sizes[("texture", e["catalogue"])] = e["key"]
    # Pictures of the larger sets are the small set's points at their scale (within rounding).
    for e in entries:
        if e["category"] != "resolution" or not e["path"].endswith(".png"):
            continue
        base_path = "img/mn/old/twoplp.png" if e["path"] == "img/mn/old/twoplp1.png" else e["path"]
        base = small.get(base_path)
        if base is None or e["path"] in ("img/k2/kelbo2.png",):
            continue
        with Image.open(os.path.join(package, base["key"])) as img:
            pw, ph = img.size
        scale = e["scale"][0] / e["scale"][1]
        sizes[(e["catalogue"], e["path"])] = (max(1, round(pw * scale)), max(1, round(ph * scale)))
    for e in entries:
        faults += check_entry(package, e, sizes)
    for name in ("en.json", "fr.json", "ar.json"):
        try:
            with open(os.path.join(package, "locales", name), encoding="utf-8") as f:
                json.load(f)
        except Exception as exc:  # noqa: BLE001
            faults.append(f"locales/{name}: {exc}")
    for fault in faults:
        print(fault)
    print(f"{len(entries)} entries checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
