"""Player pictures: six characters, the anonymous player and the disc behind them."""
from . import palette as P
from .canvas import Canvas, circle_shape

SIZE = 44
# (backdrop, skin, clothes, headwear) of each character
CHARACTERS = [
    ((70, 130, 200, 255), (226, 178, 136, 255), P.EMERALD, "fez"),
    ((230, 160, 60, 255), (206, 150, 110, 255), P.MAJORELLE, "scarf"),
    ((120, 170, 90, 255), (190, 130, 90, 255), P.WHITE, "beard"),
    ((200, 90, 110, 255), (240, 196, 160, 255), P.TERRACOTTA, "bun"),
    ((90, 90, 170, 255), (170, 112, 76, 255), P.RED, "cap"),
    ((150, 110, 80, 255), (214, 164, 124, 255), (120, 96, 70, 255), "hood"),
]


def _portrait(c, backdrop, skin, clothes, style):
    cx, cy = SIZE / 2, SIZE / 2
    c.circle(cx, cy, 21, fill=P.WHITE)
    c.circle(cx, cy, 19.5, fill=backdrop)
    m = c.mask(circle_shape(cx, cy, 19.5))
    body = Canvas(SIZE, SIZE, c.scale, supersample=c.ss)
    hair = (50, 32, 22, 255)
    if style == "hood":
        body.ellipse((cx - 13, cy - 16, cx + 13, cy + 8), fill=P.shade(clothes, 0.8))
    if style == "scarf":
        body.ellipse((cx - 11, cy - 14, cx + 11, cy + 9), fill=clothes)
    if style == "bun":
        body.circle(cx, cy - 13, 5, fill=hair)
    body.ellipse((cx - 17, cy + 8, cx + 17, cy + 34), fill=clothes)
    body.rrect((cx - 3.5, cy + 2, cx + 3.5, cy + 10), 2, fill=P.shade(skin, 0.85))
    body.ellipse((cx - 8, cy - 10, cx + 8, cy + 8), fill=skin)
    if style in ("fez", "cap", "beard", "bun"):
        body.pieslice((cx - 8.4, cy - 11, cx + 8.4, cy + 3), 180, 360, fill=hair)
    if style == "fez":
        body.polygon([(cx - 6.5, cy - 7), (cx + 6.5, cy - 7), (cx + 5, cy - 16), (cx - 5, cy - 16)],
                     fill=P.RED)
        body.line([(cx + 4, cy - 15.5), (cx + 8, cy - 8)], P.INK, 0.9)
    if style == "cap":
        body.pieslice((cx - 8.6, cy - 12, cx + 8.6, cy + 2), 180, 360, fill=P.shade(clothes, 0.8))
        body.rrect((cx - 2, cy - 6.2, cx + 12, cy - 4.2), 1, fill=P.shade(clothes, 0.6))
    if style == "beard":
        body.pieslice((cx - 8, cy - 6, cx + 8, cy + 9), 0, 180, fill=(70, 50, 40, 255))
        body.ellipse((cx - 4, cy + 1.5, cx + 4, cy + 4.5), fill=skin)
    if style == "scarf":
        body.ellipse((cx - 6.6, cy - 8, cx + 6.6, cy + 6), fill=skin)
    if style == "hood":
        body.ellipse((cx - 7, cy - 9, cx + 7, cy + 7), fill=skin)
        body.pieslice((cx - 7, cy - 4, cx + 7, cy + 8), 0, 180, fill=(236, 236, 240, 255))
        body.ellipse((cx - 4, cy, cx + 4, cy + 3.5), fill=skin)
    for ex in (-3, 3):
        body.circle(cx + ex, cy - 2, 1.0, fill=P.INK)
    body.arc((cx - 3, cy - 1, cx + 3, cy + 4), 20, 160, P.shade(skin, 0.55), 0.8)
    c.fill_mask(m, body.img)
    c.gloss(circle_shape(cx, cy - 6, 14), strength=40)


def character(scale, n):
    c = Canvas(SIZE, SIZE, scale)
    c.shadow(circle_shape(SIZE / 2, SIZE / 2, 21), dx=0, dy=0.8, blur=0.8, alpha=100)
    _portrait(c, *CHARACTERS[n])
    return c.finish()


def anonymous(scale):
    c = Canvas(SIZE, SIZE, scale)
    cx, cy = SIZE / 2, SIZE / 2
    c.circle(cx, cy, 21, fill=P.WHITE)
    c.circle(cx, cy, 19.5, fill=(196, 200, 210, 255))
    m = c.mask(circle_shape(cx, cy, 19.5))
    body = Canvas(SIZE, SIZE, scale, supersample=c.ss)
    body.ellipse((cx - 16, cy + 7, cx + 16, cy + 34), fill=(140, 146, 160, 255))
    body.ellipse((cx - 8, cy - 12, cx + 8, cy + 5), fill=(140, 146, 160, 255))
    c.fill_mask(m, body.img)
    return c.finish()


def disc(scale):
    """The ring around a seat's picture, also the turn clock drawn over it: white, so it takes
    a tint, and open in the middle, so the picture under the clock stays in sight."""
    c = Canvas(SIZE, SIZE, scale)
    c.circle(SIZE / 2, SIZE / 2, 21.8, outline=P.WHITE, width=3.3)
    return c.finish()
