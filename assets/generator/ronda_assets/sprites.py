"""The sprite-frame sheet "img/k2/kelbo2.png" and its frame list "img/k2/kelbo2.plist".

Frames: "brm-00.png" ... "brm-26.png" (the broom of a missa), "caf-00.gif" ... "caf-07.gif"
(the cockroach, running to the left), "bonus-ronda.png" and "bonus-tringa.png" (badges).
"""
import math
from xml.sax.saxutils import escape

from PIL import Image

from . import palette as P
from .canvas import Canvas, rotate_points, rrect_shape
from .ui import glyph_roach

BROOM_FRAMES, ROACH_FRAMES = 27, 8
BROOM_SIZE, ROACH_SIZE, BADGE_SIZE = (96, 72), (40, 28), (48, 18)
PADDING = 2  # pixels between frames, so that filtering never bleeds a neighbour in


def broom(scale, i):
    w, h = BROOM_SIZE
    c = Canvas(w, h, scale)
    t = i / BROOM_FRAMES
    angle = 32 * math.sin(2 * math.pi * 2 * t)      # two sweeps per pass
    shift = 10 * math.sin(2 * math.pi * 2 * t)
    pivot = (w / 2 + shift, 8)
    # dust kicked up by the bristles
    for k in range(5):
        phase = (t * 2 + k / 5) % 1
        dx = (k - 2) * 9 + shift * 1.5
        r = 2 + 6 * phase
        c.circle(w / 2 + dx, h - 8 - phase * 14, r, fill=(214, 200, 170, round(150 * (1 - phase))))
    stick = [(pivot[0] - 1.6, pivot[1]), (pivot[0] + 1.6, pivot[1]), (pivot[0] + 1.6, 48),
             (pivot[0] - 1.6, 48)]
    head = [(pivot[0] - 6, 46), (pivot[0] + 6, 46), (pivot[0] + 15, h - 5), (pivot[0] - 15, h - 5)]
    band = [(pivot[0] - 6.5, 46), (pivot[0] + 6.5, 46), (pivot[0] + 7.5, 51), (pivot[0] - 7.5, 51)]

    def turn(pts):
        return rotate_points(pts, pivot[0], pivot[1], angle)

    c.polygon(turn(stick), fill=P.WOOD)
    c.polygon(turn(head), fill=(214, 170, 70, 255))
    for k in range(9):
        x = pivot[0] - 13 + k * 3.25
        c.line(turn([(pivot[0] - 5 + k * 1.25, 50), (x, h - 6)]), (168, 122, 40, 255), 0.6)
    c.polygon(turn(band), fill=P.RED)
    c.circle(*turn([(pivot[0], pivot[1] + 1)])[0], 2.4, fill=P.WOOD_DARK)
    return c.finish()


def roach(scale, i):
    w, h = ROACH_SIZE
    c = Canvas(w, h, scale)
    wobble = 6 * math.sin(2 * math.pi * i / ROACH_FRAMES)
    glyph_roach(c, w / 2 + 1.5 * math.sin(2 * math.pi * i / ROACH_FRAMES), h / 2, 22,
                (110, 56, 22, 255), heading=180 + wobble)
    return c.finish()


def badge(scale, text, colour):
    w, h = BADGE_SIZE
    c = Canvas(w, h, scale)
    box = (1, 1, w - 1, h - 2)
    c.shadow(rrect_shape(box, 7), dx=0, dy=0.8, blur=0.8, alpha=120)
    c.rrect(box, 7.5, fill=P.WHITE)
    c.rrect((2.2, 2.2, w - 2.2, h - 3.2), 6.3, fill=colour)
    c.gloss(rrect_shape((4, 3, w - 4, h / 2), 4), strength=60)
    c.text(w / 2, h / 2 - 0.6, text, 8.5, P.WHITE, stroke=0.5, stroke_fill=P.shade(colour, 0.5))
    return c.finish()


def frames(scale):
    out = {}
    for i in range(BROOM_FRAMES):
        out[f"brm-{i:02d}.png"] = broom(scale, i)
    for i in range(ROACH_FRAMES):
        out[f"caf-{i:02d}.gif"] = roach(scale, i)
    out["bonus-ronda.png"] = badge(scale, "RONDA", P.EMERALD)
    out["bonus-tringa.png"] = badge(scale, "TRINGA", P.RED)
    return out


def pack(images):
    """Shelf packing, tallest first; returns the sheet and each frame's (x, y, w, h)."""
    order = sorted(images, key=lambda n: (-images[n].size[1], n))
    area = sum((im.size[0] + PADDING) * (im.size[1] + PADDING) for im in images.values())
    width = max(max(im.size[0] for im in images.values()) + PADDING,
                int(math.ceil(math.sqrt(area) * 1.15)))
    x = y = shelf = 0
    rects = {}
    for name in order:
        fw, fh = images[name].size
        if x + fw > width:
            x, y, shelf = 0, y + shelf + PADDING, 0
        rects[name] = (x, y, fw, fh)
        x += fw + PADDING
        shelf = max(shelf, fh)
    sheet = Image.new("RGBA", (width, y + shelf), (0, 0, 0, 0))
    for name, (fx, fy, _, _) in rects.items():
        sheet.paste(images[name], (fx, fy))
    return sheet, rects


def plist(rects, texture_name, texture_size):
    """The frame list of a sheet, as an Apple property list (XML), the format the engine reads:

        <plist version="1.0"><dict>
          <key>frames</key><dict>
            <key>NAME</key><dict>
              <key>frame</key><string>{{x,y},{w,h}}</string>    pixel rectangle in the texture
              <key>offset</key><string>{0,0}</string>            trimmed centre offset (none here)
              <key>rotated</key><false/>                         frames are never rotated
              <key>sourceSize</key><string>{w,h}</string>        untrimmed frame size in pixels
            </dict> ...
          </dict>
          <key>metadata</key><dict>
            <key>format</key><integer>2</integer>
            <key>textureFileName</key><string>kelbo2.png</string>   beside the .plist
            <key>size</key><string>{W,H}</string>                   texture size in pixels
          </dict>
        </dict></plist>

    Sizes are in pixels of the resolution set; the engine divides them by its content scale.
    Frames are listed by name in ascending order.
    """
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>", "    <key>frames</key>", "    <dict>"]
    for name in sorted(rects):
        x, y, w, h = rects[name]
        lines += [f"        <key>{escape(name)}</key>", "        <dict>",
                  "            <key>frame</key>", f"            <string>{{{{{x},{y}}},{{{w},{h}}}}}</string>",
                  "            <key>offset</key>", "            <string>{0,0}</string>",
                  "            <key>rotated</key>", "            <false/>",
                  "            <key>sourceSize</key>", f"            <string>{{{w},{h}}}</string>",
                  "        </dict>"]
    lines += ["    </dict>", "    <key>metadata</key>", "    <dict>",
              "        <key>format</key>", "        <integer>2</integer>",
              "        <key>textureFileName</key>", f"        <string>{escape(texture_name)}</string>",
              "        <key>size</key>", f"        <string>{{{texture_size[0]},{texture_size[1]}}}</string>",
              "    </dict>", "</dict>", "</plist>", ""]
    return "\n".join(lines)


def sheet(scale):
    sheet_img, rects = pack(frames(scale))
    return sheet_img, plist(rects, "kelbo2.png", sheet_img.size)
