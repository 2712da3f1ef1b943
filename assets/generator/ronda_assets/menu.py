"""The main menu's pictures: game-list entries, medal and cup, backgrounds, loading picture."""
import math

from PIL import Image, ImageFilter

from . import palette as P
from . import cards, suits
from .canvas import Canvas, circle_shape, rrect_shape
from .pattern import zellige_lattice

ENTRY = 80
# Background colour of each game-list entry kind.
ENTRY_COLOUR = {"singlepl": P.EMERALD, "twopl": P.MAJORELLE, "pl3": P.TERRACOTTA,
                "compete": (150, 40, 120, 255), "online": P.TEAL}


def person(c, cx, cy, s, colour):
    """A player badge: head and shoulders."""
    c.circle(cx, cy - s * 0.2, s * 0.2, fill=P.WHITE)
    c.circle(cx, cy - s * 0.2, s * 0.16, fill=P.SKIN)
    c.pieslice((cx - s * 0.36, cy + s * 0.02, cx + s * 0.36, cy + s * 0.7), 180, 360, fill=P.WHITE)
    c.pieslice((cx - s * 0.31, cy + s * 0.07, cx + s * 0.31, cy + s * 0.65), 180, 360, fill=colour)


def _table_players(c, cx, cy, n):
    c.ellipse((cx - 22, cy - 9, cx + 22, cy + 13), fill=P.FELT_DARK)
    c.ellipse((cx - 20, cy - 8, cx + 20, cy + 11), fill=P.FELT)
    for k in range(3):
        c.rrect((cx - 9 + k * 6, cy - 4 + abs(k - 1) * 1.5, cx - 4 + k * 6, cy + 4 + abs(k - 1) * 1.5),
                1, fill=P.CREAM, outline=P.CARD_EDGE, width=0.4)
    seats = {2: [(cx - 17, cy - 20), (cx + 17, cy - 20)],
             3: [(cx - 24, cy - 12), (cx, cy - 26), (cx + 24, cy - 12)],
             4: [(cx - 27, cy - 8), (cx - 10, cy - 26), (cx + 10, cy - 26), (cx + 27, cy - 8)]}[n]
    colours = [P.GOLD, P.RED, P.BLUE, P.LEAF]
    for (x, y), col in zip(seats, colours):
        person(c, x, y, 17, col)


def _trophy(c, cx, cy, s):
    c.polygon([(cx - s * 0.34, cy - s * 0.42), (cx + s * 0.34, cy - s * 0.42),
               (cx + s * 0.26, cy - s * 0.02), (cx + s * 0.08, cy + s * 0.12),
               (cx - s * 0.08, cy + s * 0.12), (cx - s * 0.26, cy - s * 0.02)], fill=P.GOLD)
    for side in (-1, 1):
        c.arc((cx + side * s * 0.32 - s * 0.14, cy - s * 0.36, cx + side * s * 0.32 + s * 0.14,
               cy - s * 0.08), 0, 360, P.GOLD_DARK, s * 0.05)
    c.polygon([(cx - s * 0.22, cy - s * 0.4), (cx - s * 0.1, cy - s * 0.4), (cx - s * 0.14, cy),
               (cx - s * 0.2, cy - s * 0.04)], fill=P.GOLD_LIGHT)
    c.rrect((cx - s * 0.06, cy + s * 0.1, cx + s * 0.06, cy + s * 0.28), s * 0.02, fill=P.GOLD_DARK)
    c.rrect((cx - s * 0.24, cy + s * 0.26, cx + s * 0.24, cy + s * 0.4), s * 0.03, fill=P.WOOD_DARK)
    c.rrect((cx - s * 0.16, cy + s * 0.29, cx + s * 0.16, cy + s * 0.35), s * 0.01, fill=P.GOLD)
    c.polygon(suits.star_points(cx, cy - s * 0.2, s * 0.12, s * 0.05, n=5), fill=P.GOLD_DARK)


def _globe(c, cx, cy, s):
    r = s * 0.36
    c.circle(cx, cy, r, fill=(60, 150, 230, 255))
    c.polygon([(cx - r * 0.6, cy - r * 0.6), (cx - r * 0.1, cy - r * 0.75), (cx + r * 0.05, cy - r * 0.3),
               (cx - r * 0.3, cy + r * 0.1), (cx - r * 0.7, cy - r * 0.1)], fill=P.LEAF)
    c.polygon([(cx + r * 0.2, cy + r * 0.05), (cx + r * 0.75, cy - r * 0.2), (cx + r * 0.7, cy + r * 0.45),
               (cx + r * 0.3, cy + r * 0.8)], fill=P.LEAF)
    c.circle(cx, cy, r, outline=P.WHITE, width=s * 0.035)
    c.ellipse((cx - r * 0.45, cy - r, cx + r * 0.45, cy + r), outline=P.alpha(P.WHITE, 150), width=s * 0.02)
    c.line([(cx - r, cy), (cx + r, cy)], P.alpha(P.WHITE, 150), s * 0.02)
    for k, rr in enumerate((0.5, 0.75)):
        c.arc((cx + r * 0.6 - s * rr * 0.4, cy - r * 0.9 - s * rr * 0.4, cx + r * 0.6 + s * rr * 0.4,
               cy - r * 0.9 + s * rr * 0.4), 290, 350, P.GOLD_LIGHT, s * 0.045)


def entry(scale, kind, pressed=False, old=False):
    """One game-list entry: a framed tile with the table it opens."""
    c = Canvas(ENTRY, ENTRY, scale)
    base = ENTRY_COLOUR[kind]
    if pressed:
        base = P.shade(base, 0.72)
    box = (3, 2, ENTRY - 3, ENTRY - 5)
    if old:
        c.shadow(circle_shape(40, 38.5, 36), dx=0, dy=2, blur=2, alpha=120)
        c.circle(40, 38.5, 36, fill=P.WHITE)
        m = c.mask(circle_shape(40, 38.5, 34))
    else:
        c.shadow(rrect_shape(box, 14), dx=0, dy=2, blur=2, alpha=130)
        c.rrect(box, 14, fill=P.GOLD if not pressed else P.GOLD_DARK)
        m = c.mask(rrect_shape((box[0] + 2.2, box[1] + 2.2, box[2] - 2.2, box[3] - 2.2), 12))
    c.fill_mask(m, c.vgradient(P.shade(base, 1.25), P.shade(base, 0.7)))
    lattice = c.layer()
    zellige_lattice(c, lattice, (0, 0, ENTRY, ENTRY), 16, P.alpha(P.WHITE, 28), 0.7)
    c.fill_mask(m, lattice)
    # a dark band at the top carries the yellow fee label
    band = c.layer()
    c.rrect((0, 0, ENTRY, 15), 0, fill=P.alpha(P.BLACK, 70), target=band)
    c.fill_mask(m, band)
    cx, cy = 40, 46
    if kind == "compete":
        _trophy(c, cx, cy - 2, 48)
    elif kind == "online":
        _globe(c, cx - 6, cy, 46)
        person(c, cx + 18, cy + 8, 18, P.GOLD)
    else:
        _table_players(c, cx, cy + 6, {"singlepl": 2, "twopl": 3, "pl3": 4}[kind])
    if not pressed:
        c.gloss(rrect_shape((box[0] + 5, box[1] + 4, box[2] - 5, 36), 10), strength=45)
    return c.finish()


def medal(scale):
    w, h = 16, 22
    c = Canvas(w, h, scale)
    c.polygon([(4, 0), (8, 0), (9, 9), (5, 9)], fill=P.RED)
    c.polygon([(8, 0), (12, 0), (11, 9), (7, 9)], fill=P.BLUE)
    c.shadow(circle_shape(8, 14.5, 6.5), dx=0, dy=0.6, blur=0.6, alpha=120)
    c.circle(8, 14.5, 6.5, fill=P.GOLD_DARK)
    c.circle(8, 14.3, 5.6, fill=P.GOLD)
    c.polygon(suits.star_points(8, 14.3, 3.8, 1.7, n=5), fill=P.GOLD_LIGHT)
    return c.finish()


def cup(scale):
    w, h = 44, 48
    c = Canvas(w, h, scale)
    glow = c.layer()
    c.circle(22, 20, 18, fill=P.alpha(P.GOLD_LIGHT, 120), target=glow)
    c.paste(glow.filter(ImageFilter.GaussianBlur(4 * c.k)))
    _trophy(c, 22, 24, 44)
    return c.finish()


def background(scale, w=480, h=320, seed=3):
    """A menu background: warm terracotta wall with a faint zellige pattern and arches."""
    c = Canvas(w, h, scale)
    c.paste(c.vgradient((214, 120, 74, 255), (132, 54, 34, 255)))
    lattice = c.layer()
    zellige_lattice(c, lattice, (0, 0, w, h), 32, P.alpha(P.WHITE, 22), 1.0)
    c.paste(lattice)
    # a row of horseshoe arches along the bottom, as in a riad's courtyard
    for k in range(6):
        x = 40 + k * 80
        arch = [(x - 24, h + 2), (x - 24, 196)] + [
            (x + 30 * math.cos(t), 196 - 30 * math.sin(t) * 0.95)
            for t in [math.radians(a) for a in range(200, -21, -10)]] + [(x + 24, 196), (x + 24, h + 2)]
        c.polygon(arch, fill=(96, 34, 22, 150), outline=P.alpha(P.GOLD_LIGHT, 90), width=1.4)
        inner = [(x - 18, h + 2), (x - 18, 200)] + [
            (x + 23 * math.cos(t), 200 - 23 * math.sin(t) * 0.95)
            for t in [math.radians(a) for a in range(200, -21, -10)]] + [(x + 18, 200), (x + 18, h + 2)]
        c.polygon(inner, fill=(60, 18, 12, 120))
    c.vignette((30, 8, 4, 255), 140, 0.15, 0.25, 30)
    c.noise(seed, 14, blur=0.6)
    return c.finish()


def loading(scale):
    """The loading picture: a fan of three aces over a soft glow."""
    w, h = 200, 130
    c = Canvas(w, h, scale)
    glow = c.layer()
    c.ellipse((20, 10, 180, 125), fill=P.alpha(P.WHITE, 110), target=glow)
    c.paste(glow.filter(ImageFilter.GaussianBlur(14 * c.k)))
    faces = []
    for suit in ("copas1", "oros1", "espadas1"):
        f = Canvas(cards.CARD_W, cards.CARD_H, scale * 1.2)
        cards.draw_face(f, suit, 1)
        faces.append(f.finish())
    for k, (face, angle) in enumerate(zip(faces, (18, 0, -18))):
        turned = face.rotate(angle, resample=Image.BICUBIC, expand=True)
        sh = Image.new("RGBA", turned.size, (0, 0, 0, 0))
        sh.putalpha(turned.getchannel("A").point(lambda v: v * 90 // 255).filter(
            ImageFilter.GaussianBlur(2 * scale)))
        x = round((w / 2 + (k - 1) * 34) * c.kx) - turned.size[0] * c.ss // 2
        y = round((h / 2 + abs(k - 1) * 6) * c.ky) - turned.size[1] * c.ss // 2
        big = turned.resize((turned.size[0] * c.ss, turned.size[1] * c.ss), Image.BICUBIC)
        bsh = sh.resize(big.size, Image.BICUBIC)
        layer = c.layer()
        layer.paste(bsh, (x + round(1.5 * c.k), y + round(2 * c.k)), bsh)
        c.paste(layer)
        layer = c.layer()
        layer.paste(big, (x, y), big)
        c.paste(layer)
    return c.finish()
