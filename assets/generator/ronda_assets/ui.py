"""Buttons, icons and panels of the menus and dialogs."""
import math

from PIL import Image, ImageOps

from . import palette as P
from . import suits
from .canvas import Canvas, circle_shape, rrect_shape
from .pattern import zellige_lattice


def pill(c, box, base, pressed=False, rim=P.GOLD):
    """A glossy rounded button body with a soft shadow."""
    x0, y0, x1, y1 = box
    r = (y1 - y0) / 2
    if not pressed:
        c.shadow(rrect_shape(box, r), dx=0, dy=1.2, blur=1.2, alpha=120)
    top, bottom = (P.shade(base, 1.25), P.shade(base, 0.8)) if not pressed else \
        (P.shade(base, 0.7), P.shade(base, 0.85))
    c.rrect(box, r, fill=P.shade(rim, 0.75 if pressed else 1.0))
    inner = (x0 + 1.2, y0 + 1.2, x1 - 1.2, y1 - 1.2)
    c.fill_mask(c.mask(rrect_shape(inner, r - 1.2)), c.vgradient(top, bottom, y0, y1))
    if not pressed:
        c.gloss(rrect_shape((x0 + 3, y0 + 2, x1 - 3, (y0 + y1) / 2), r - 2), strength=80)


def tile(c, box, base, pressed=False):
    """A square tool button: dark cedar with a gold rim."""
    x0, y0, x1, y1 = box
    r = (x1 - x0) * 0.22
    if not pressed:
        c.shadow(rrect_shape(box, r), dx=0, dy=1.2, blur=1.2, alpha=120)
    c.rrect(box, r, fill=P.GOLD_DARK if pressed else P.GOLD)
    inner = (x0 + 1.5, y0 + 1.5, x1 - 1.5, y1 - 1.5)
    top, bottom = (P.shade(base, 1.3), P.shade(base, 0.75)) if not pressed else \
        (P.shade(base, 0.6), P.shade(base, 0.8))
    c.fill_mask(c.mask(rrect_shape(inner, r - 1.5)), c.vgradient(top, bottom, y0, y1))
    if not pressed:
        c.gloss(rrect_shape((x0 + 3, y0 + 2.5, x1 - 3, (y0 + y1) / 2), r - 2), strength=60)


# -- small glyphs, drawn centred at (cx, cy) in a square of side s ----------------------
def glyph_speaker(c, cx, cy, s, colour, on):
    u = s / 10
    c.polygon([(cx - 4 * u, cy - 1.6 * u), (cx - 2 * u, cy - 1.6 * u), (cx + 0.8 * u, cy - 4 * u),
               (cx + 0.8 * u, cy + 4 * u), (cx - 2 * u, cy + 1.6 * u), (cx - 4 * u, cy + 1.6 * u)],
              fill=colour)
    if on:
        for r in (2.4, 4.0):
            c.arc((cx - r * u + 1.6 * u, cy - r * u, cx + r * u + 1.6 * u, cy + r * u), -50, 50,
                  colour, 0.9 * u)


def glyph_note(c, cx, cy, s, colour):
    u = s / 10
    c.ellipse((cx - 3.8 * u, cy + 1.4 * u, cx - 0.8 * u, cy + 3.8 * u), fill=colour)
    c.ellipse((cx + 1.2 * u, cy + 0.6 * u, cx + 4.2 * u, cy + 3.0 * u), fill=colour)
    c.line([(cx - 1.1 * u, cy + 2.6 * u), (cx - 1.1 * u, cy - 3.6 * u)], colour, 0.9 * u)
    c.line([(cx + 3.9 * u, cy + 1.8 * u), (cx + 3.9 * u, cy - 4.4 * u)], colour, 0.9 * u)
    c.polygon([(cx - 1.5 * u, cy - 3.6 * u), (cx + 4.3 * u, cy - 4.6 * u),
               (cx + 4.3 * u, cy - 2.8 * u), (cx - 1.5 * u, cy - 1.8 * u)], fill=colour)


def glyph_roach(c, cx, cy, s, colour, heading=180):
    """A cockroach seen from above, heading in degrees (180: towards the left)."""
    u = s / 10
    from .canvas import rotate_points
    for side in (-1, 1):
        for k, (ax, lx) in enumerate(((-1.5, -3.4), (0.3, 0.2), (1.8, 3.8))):
            pts = [(cx + ax * u, cy + side * 0.8 * u), (cx + lx * u, cy + side * 3.6 * u)]
            c.line(rotate_points(pts, cx, cy, heading), colour, 0.5 * u)
    for side in (-1, 1):  # antennae, sweeping back from the head
        feeler = [(cx + 4.6 * u, cy + side * 0.5 * u), (cx + 6.4 * u, cy + side * 1.8 * u),
                  (cx + 7.4 * u, cy + side * 4.2 * u)]
        c.line(rotate_points(feeler, cx, cy, heading), colour, 0.3 * u)
    body = [(cx + math.cos(t) * 3.8 * u, cy + math.sin(t) * 1.9 * u)
            for t in [i * math.pi / 12 for i in range(24)]]
    c.polygon(rotate_points(body, cx, cy, heading), fill=colour)
    head = [(cx + 3.6 * u + math.cos(t) * 1.3 * u, cy + math.sin(t) * 1.2 * u)
            for t in [i * math.pi / 8 for i in range(16)]]
    c.polygon(rotate_points(head, cx, cy, heading), fill=P.shade(colour, 0.6))


def glyph_slash(c, cx, cy, s):
    u = s / 10
    c.line([(cx - 4.2 * u, cy - 4.2 * u), (cx + 4.2 * u, cy + 4.2 * u)], P.WHITE, 2.2 * u)
    c.line([(cx - 4.2 * u, cy - 4.2 * u), (cx + 4.2 * u, cy + 4.2 * u)], P.OFF_RED, 1.3 * u)


def glyph_gear(c, cx, cy, s, colour, hole):
    r_out, r_in = s * 0.46, s * 0.36
    pts = []
    teeth = 8
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = r_out if (i % 4) in (1, 2) else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    c.polygon(pts, fill=colour)
    c.circle(cx, cy, s * 0.16, fill=hole)


def glyph_shield(c, cx, cy, s, colour):
    u = s / 10
    c.polygon([(cx, cy - 4.6 * u), (cx + 4 * u, cy - 3.2 * u), (cx + 3.6 * u, cy + 1 * u),
               (cx, cy + 4.8 * u), (cx - 3.6 * u, cy + 1 * u), (cx - 4 * u, cy - 3.2 * u)],
              fill=colour)


def glyph_check(c, cx, cy, s, colour, width=1.0):
    u = s / 10
    c.line([(cx - 2.4 * u, cy), (cx - 0.6 * u, cy + 1.9 * u), (cx + 2.6 * u, cy - 2.2 * u)],
           colour, width * u)


def glyph_lock(c, cx, cy, s, colour):
    u = s / 10
    c.arc((cx - 1.6 * u, cy - 3.2 * u, cx + 1.6 * u, cy + 0.4 * u), 180, 360, colour, 0.7 * u)
    c.rrect((cx - 2.3 * u, cy - 1.3 * u, cx + 2.3 * u, cy + 2.4 * u), 0.5 * u, fill=colour)


def glyph_arrow(c, cx, cy, s, colour, direction):
    """A bold arrow pointing left (-1) or a play triangle (+1)."""
    u = s / 10
    if direction > 0:
        c.polygon([(cx - 2.6 * u, cy - 3.6 * u), (cx + 3.6 * u, cy), (cx - 2.6 * u, cy + 3.6 * u)],
                  fill=colour)
    else:
        c.polygon([(cx - 4 * u, cy), (cx - 0.4 * u, cy - 3.6 * u), (cx - 0.4 * u, cy - 1.4 * u),
                   (cx + 4 * u, cy - 1.4 * u), (cx + 4 * u, cy + 1.4 * u),
                   (cx - 0.4 * u, cy + 1.4 * u), (cx - 0.4 * u, cy + 3.6 * u)], fill=colour)


def glyph_sign_in(c, cx, cy, s, colour):
    """A person (head and shoulders) with an arrow entering a door frame on the right."""
    u = s / 10
    px = cx - 1.6 * u
    c.circle(px, cy - 2.2 * u, 1.8 * u, fill=colour)
    c.pieslice((px - 3.4 * u, cy + 0.6 * u, px + 3.4 * u, cy + 7.4 * u), 180, 360, fill=colour)
    c.line([(cx + 3.2 * u, cy - 4 * u), (cx + 4.8 * u, cy - 4 * u), (cx + 4.8 * u, cy + 4 * u),
            (cx + 3.2 * u, cy + 4 * u)], colour, 0.9 * u)
    ay = cy + 0.2 * u
    c.polygon([(cx + 1.2 * u, ay - 1.0 * u), (cx + 2.4 * u, ay - 1.0 * u), (cx + 2.4 * u, ay - 2.4 * u),
               (cx + 4.2 * u, ay), (cx + 2.4 * u, ay + 2.4 * u), (cx + 2.4 * u, ay + 1.0 * u),
               (cx + 1.2 * u, ay + 1.0 * u)], fill=colour)


def glyph_cross(c, cx, cy, s, colour, width):
    u = s / 10
    c.line([(cx - 3 * u, cy - 3 * u), (cx + 3 * u, cy + 3 * u)], colour, width * u)
    c.line([(cx - 3 * u, cy + 3 * u), (cx + 3 * u, cy - 3 * u)], colour, width * u)


def glyph_book(c, cx, cy, s):
    u = s / 10
    c.polygon([(cx - 4.4 * u, cy - 3 * u), (cx, cy - 2.2 * u), (cx, cy + 4 * u),
               (cx - 4.4 * u, cy + 3.2 * u)], fill=P.CREAM)
    c.polygon([(cx + 4.4 * u, cy - 3 * u), (cx, cy - 2.2 * u), (cx, cy + 4 * u),
               (cx + 4.4 * u, cy + 3.2 * u)], fill=P.shade(P.CREAM, 0.9))
    c.line([(cx, cy - 2.2 * u), (cx, cy + 4 * u)], P.WOOD_DARK, 0.5 * u)
    for k in range(3):
        y = cy - 1 * u + k * 1.4 * u
        c.line([(cx - 3.4 * u, y - 0.3 * u), (cx - 0.8 * u, y + 0.1 * u)], P.GREY, 0.35 * u)
        c.line([(cx + 0.8 * u, y + 0.1 * u), (cx + 3.4 * u, y - 0.3 * u)], P.GREY, 0.35 * u)
    c.circle(cx + 3 * u, cy - 3.6 * u, 1.6 * u, fill=P.RED)
    c.text(cx + 3 * u, cy - 3.6 * u, "?", 2.4 * u, P.WHITE)


def glyph_screen(c, cx, cy, s):
    u = s / 10
    c.rrect((cx - 4.4 * u, cy - 3.2 * u, cx + 4.4 * u, cy + 2.6 * u), 0.9 * u, fill=P.INK)
    c.rrect((cx - 3.7 * u, cy - 2.5 * u, cx + 3.7 * u, cy + 1.9 * u), 0.5 * u,
            fill=(60, 150, 230, 255))
    c.polygon([(cx - 1.1 * u, cy - 1.6 * u), (cx + 1.7 * u, cy - 0.3 * u),
               (cx - 1.1 * u, cy + 1.0 * u)], fill=P.WHITE)
    c.rrect((cx - 1.6 * u, cy + 2.6 * u, cx + 1.6 * u, cy + 3.4 * u), 0.3 * u, fill=P.INK)


def coin(c, cx, cy, r):
    c.circle(cx, cy, r, fill=P.GOLD_DARK)
    c.circle(cx, cy - r * 0.06, r * 0.9, fill=P.GOLD)
    c.circle(cx - r * 0.1, cy - r * 0.16, r * 0.62, fill=P.GOLD_LIGHT)
    c.circle(cx, cy - r * 0.06, r * 0.64, fill=P.GOLD)
    c.polygon(suits.star_points(cx, cy - r * 0.06, r * 0.46, r * 0.22, n=5), fill=P.GOLD_DARK)


# -- the catalogue's pictures ---------------------------------------------------------
def tool_button(scale, glyph, pressed=False, base=P.WOOD_DARK, size=44):
    c = Canvas(size, size, scale)
    tile(c, (2, 1.5, size - 2, size - 2.5), base, pressed)
    if glyph:
        glyph(c, size / 2, size / 2 - 0.5, size * 0.6)
    return c.finish()


def sound_button(scale, on):
    def g(c, cx, cy, s):
        glyph_speaker(c, cx, cy, s, P.WHITE, on)
        if not on:
            glyph_slash(c, cx, cy, s)
    return tool_button(scale, g, base=P.EMERALD_DARK if on else P.GREY_DARK)


def music_button(scale, on):
    def g(c, cx, cy, s):
        glyph_note(c, cx, cy, s, P.WHITE)
        if not on:
            glyph_slash(c, cx, cy, s)
    return tool_button(scale, g, base=P.EMERALD_DARK if on else P.GREY_DARK)


def roach_button(scale, on):
    def g(c, cx, cy, s):
        glyph_roach(c, cx, cy, s * 0.95, (120, 62, 24, 255) if on else P.GREY, heading=200)
        if not on:
            glyph_slash(c, cx, cy, s)
    return tool_button(scale, g, base=P.GOLD_LIGHT if on else P.GREY_LIGHT)


def settings_back(scale):
    return tool_button(scale, None, base=P.WOOD_DARK)


def centred_icon(scale, size, draw):
    c = Canvas(size, size, scale)
    draw(c, size / 2, size / 2, size)
    return c.finish()


def gear(scale):
    def d(c, cx, cy, s):
        c.shadow(circle_shape(cx, cy, s * 0.44), dx=0, dy=1, blur=1, alpha=120)
        glyph_gear(c, cx, cy, s * 0.92, P.GREY_LIGHT, (0, 0, 0, 0))
        glyph_gear(c, cx, cy - s * 0.02, s * 0.84, P.WHITE, (0, 0, 0, 0))
        c.circle(cx, cy - s * 0.02, s * 0.2, outline=P.GREY, width=s * 0.04)
    return centred_icon(scale, 30, d)


def privacy(scale, pressed=False):
    def d(c, cx, cy, s):
        glyph_shield(c, cx, cy, s * 0.95, P.shade(P.TEAL, 0.7 if pressed else 1.0))
        glyph_shield(c, cx, cy, s * 0.8, P.shade(P.TEAL, 0.55 if pressed else 1.3))
        glyph_lock(c, cx, cy + s * 0.02, s * 0.7, P.WHITE)
    return centred_icon(scale, 30, d)


def consent(scale):
    def d(c, cx, cy, s):
        glyph_shield(c, cx, cy, s * 0.95, P.MAJORELLE)
        for k in range(8):
            a = 2 * math.pi * k / 8
            c.polygon(suits.star_points(cx + s * 0.22 * math.cos(a), cy - s * 0.04 +
                                        s * 0.22 * math.sin(a), s * 0.05, s * 0.02, n=5),
                      fill=P.GOLD_LIGHT)
        glyph_check(c, cx, cy - s * 0.03, s * 0.42, P.WHITE, 1.8)
    return centred_icon(scale, 30, d)


def close_cross(scale):
    def d(c, cx, cy, s):
        c.shadow(circle_shape(cx, cy, s * 0.42), dx=0, dy=0.8, blur=0.8, alpha=130)
        c.circle(cx, cy, s * 0.42, fill=P.WHITE)
        c.circle(cx, cy, s * 0.36, fill=P.RED)
        c.gloss(circle_shape(cx, cy - s * 0.1, s * 0.26), strength=70)
        glyph_cross(c, cx, cy, s * 0.62, P.WHITE, 1.5)
    return centred_icon(scale, 26, d)


def wide_button(scale, w, h, base, glyph=None, pressed=False):
    c = Canvas(w, h, scale)
    pill(c, (1.5, 1, w - 1.5, h - 2.5), base, pressed)
    if glyph:
        glyph(c, w / 2, h / 2 - 0.7, (h - 4) * 0.9)
    return c.finish()


def panel(scale, w, h, kind):
    """Dialog panels: 'wood' (table dialogs, settings) or 'popup' (menu offers)."""
    c = Canvas(w, h, scale)
    box = (3, 2, w - 3, h - 5)
    c.shadow(rrect_shape(box, 12), dx=0, dy=2.5, blur=3, alpha=140)
    if kind == "wood":
        c.rrect(box, 12, fill=P.WOOD_DARK)
        inner = (box[0] + 4, box[1] + 4, box[2] - 4, box[3] - 4)
        grain = c.layer()
        c.rrect(inner, 9, fill=P.WOOD, target=grain)
        m = c.mask(rrect_shape(inner, 9))
        c.fill_mask(m, grain)
        c.fill_mask(m, c.vgradient(P.alpha(P.WOOD_LIGHT, 90), P.alpha(P.WOOD_DARK, 90)))
        _wood_grain(c, inner, m)
        c.rrect(inner, 9, outline=P.GOLD, width=1.2)
        c.rrect((inner[0] + 3, inner[1] + 3, inner[2] - 3, inner[3] - 3), 7,
                outline=P.alpha(P.GOLD_LIGHT, 90), width=0.6)
    else:
        c.rrect(box, 12, fill=P.GOLD)
        inner = (box[0] + 2.5, box[1] + 2.5, box[2] - 2.5, box[3] - 2.5)
        m = c.mask(rrect_shape(inner, 10))
        c.fill_mask(m, c.vgradient(P.shade(P.TEAL, 1.1), P.TEAL_DARK))
        lattice = c.layer()
        zellige_lattice(c, lattice, inner, 22, P.alpha(P.WHITE, 26), 0.8)
        c.fill_mask(m, lattice)
        c.rrect((inner[0] + 4, inner[1] + 4, inner[2] - 4, inner[3] - 4), 8,
                outline=P.alpha(P.GOLD_LIGHT, 120), width=0.7)
    return c.finish()


def _wood_grain(c, box, mask):
    import random
    rnd = random.Random(7)
    layer = c.layer()
    x0, y0, x1, y1 = box
    y = y0
    while y < y1:
        pts = []
        phase = rnd.uniform(0, 6.28)
        amp = rnd.uniform(0.3, 1.4)
        for i in range(41):
            x = x0 + (x1 - x0) * i / 40
            pts.append((x, y + amp * math.sin(phase + i * 0.35)))
        c.line(pts, P.alpha(P.WOOD_DARK, rnd.randint(40, 90)), rnd.uniform(0.3, 0.9), target=layer)
        y += rnd.uniform(2.0, 5.0)
    c.fill_mask(mask, layer)


def board(scale):
    """The announcement board: a slate in a carved cedar frame."""
    w, h = 270, 86
    c = Canvas(w, h, scale)
    box = (3, 2, w - 3, h - 5)
    c.shadow(rrect_shape(box, 9), dx=0, dy=2, blur=2.5, alpha=140)
    c.rrect(box, 9, fill=P.WOOD_DARK)
    c.rrect((box[0] + 1.5, box[1] + 1.5, box[2] - 1.5, box[3] - 1.5), 8, fill=P.WOOD)
    slate = (box[0] + 7, box[1] + 7, box[2] - 7, box[3] - 7)
    m = c.mask(rrect_shape(slate, 4))
    c.fill_mask(m, c.vgradient((40, 58, 52, 255), (22, 34, 30, 255)))
    c.noise(11, 20, mask=m)
    c.rrect(slate, 4, outline=P.GOLD_DARK, width=0.8)
    for x in (box[0] + 3.5, box[2] - 3.5):
        for y in (box[1] + 3.5, box[3] - 3.5):
            c.circle(x, y, 1.6, fill=P.GOLD)
    return c.finish()


def greyed(img):
    """The unavailable form of a picture: grey, a little faded."""
    grey = ImageOps.grayscale(img.convert("RGB")).convert("RGBA")
    grey.putalpha(img.getchannel("A").point(lambda v: v * 200 // 255))
    return grey


def watch_ad(scale):
    def g(c, cx, cy, s):
        glyph_screen(c, cx, cy - s * 0.06, s)
        coin(c, cx + s * 0.36, cy + s * 0.3, s * 0.2)
    return tool_button(scale, g, base=P.TERRACOTTA, size=40)


def icon_button(scale, glyph, base, size=40):
    return tool_button(scale, glyph, base=base, size=size)


def fb_mark(c, cx, cy, s):
    u = s / 10
    c.rrect((cx - 4.6 * u, cy - 4.6 * u, cx + 4.6 * u, cy + 4.6 * u), 1.4 * u,
            fill=(59, 89, 152, 255))
    c.text(cx + 0.8 * u, cy + 0.9 * u, "f", 9 * u, P.WHITE, face=P.FONT_BOLD)


def coins_icon(scale, stack):
    size = 32
    c = Canvas(size, size, scale)
    if stack:
        for k in range(4):
            y = 24 - k * 4.2
            c.ellipse((5, y - 4.5, 23, y + 4.5), fill=P.GOLD_DARK)
            c.ellipse((5, y - 5.4, 23, y + 3.2), fill=P.GOLD)
        coin(c, 21.5, 14, 9)
    else:
        c.shadow(circle_shape(16, 16, 14), dx=0, dy=1, blur=1, alpha=110)
        coin(c, 16, 15.5, 14)
    return c.finish()


def spark(scale):
    """The rain particle: a white star (the particle system tints it)."""
    size = 16
    c = Canvas(size, size, scale)
    glow = c.layer()
    c.circle(8, 8, 5, fill=P.alpha(P.WHITE, 90), target=glow)
    from PIL import ImageFilter
    c.paste(glow.filter(ImageFilter.GaussianBlur(2 * c.k)))
    c.polygon(suits.star_points(8, 8, 7.5, 2.6, n=5), fill=P.WHITE)
    return c.finish()


def active_circle(scale):
    size = 32
    c = Canvas(size, size, scale)
    from PIL import ImageFilter
    glow = c.layer()
    c.circle(16, 16, 13, outline=P.alpha(P.GOLD_LIGHT, 200), width=3.5, target=glow)
    c.paste(glow.filter(ImageFilter.GaussianBlur(1.5 * c.k)))
    c.circle(16, 16, 13, outline=P.GOLD_LIGHT, width=1.6)
    return c.finish()


def to_image(img):
    return img if isinstance(img, Image.Image) else img.finish()
