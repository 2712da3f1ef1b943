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
BROOM_SIZE, ROACH_SIZE, BADGE_SIZE = (120, 96), (44, 30), (48, 18)
PADDING = 2  # pixels between frames, so that filtering never bleeds a neighbour in


def broom(scale, i):
    w, h = BROOM_SIZE
    c = Canvas(w, h, scale)
    t = i / BROOM_FRAMES
    swing = math.sin(2 * math.pi * 2 * t)  # two sweeps per pass
    angle, shift = 24 * swing, 6 * swing
    pivot = (w / 2 + shift, 6)
    # dust kicked up by the bristles, drifting up and fading
    for k in range(7):
        phase = (t * 2 + k / 7) % 1
        dx = (k - 3) * 10 - shift * 2
        r = 2.5 + 7 * phase
        c.circle(w / 2 + dx, h - 9 - phase * 20, r, fill=(232, 220, 190, round(200 * (1 - phase))))
    stick = [(pivot[0] - 2, pivot[1]), (pivot[0] + 2, pivot[1]), (pivot[0] + 2, 58),
             (pivot[0] - 2, 58)]
    head = [(pivot[0] - 7.5, 56), (pivot[0] + 7.5, 56), (pivot[0] + 19, h - 7),
            (pivot[0] - 19, h - 7)]
    band = [(pivot[0] - 8, 55), (pivot[0] + 8, 55), (pivot[0] + 9, 62), (pivot[0] - 9, 62)]

    def turn(pts):
        return rotate_points(pts, pivot[0], pivot[1], angle)

    c.polygon(turn(stick), fill=P.WOOD, outline=P.WOOD_DARK, width=0.5)
    c.polygon(turn(head), fill=(222, 176, 72, 255), outline=(150, 104, 30, 255), width=0.6)
    for k in range(11):
        c.line(turn([(pivot[0] - 6 + k * 1.2, 62), (pivot[0] - 17 + k * 3.4, h - 8)]),
               (168, 122, 40, 255), 0.6)
    c.polygon(turn(band), fill=P.RED, outline=P.RED_DARK, width=0.5)
    c.circle(*turn([(pivot[0], pivot[1] + 1)])[0], 3, fill=P.WOOD_DARK)
    return c.finish()


def roach(scale, i):
    w, h = ROACH_SIZE
    c = Canvas(w, h, scale)
    wobble = 6 * math.sin(2 * math.pi * i / ROACH_FRAMES)
    glyph_roach(c, w / 2 + 2 + 1.5 * math.sin(2 * math.pi * i / ROACH_FRAMES), h / 2, 30,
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
