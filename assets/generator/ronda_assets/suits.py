"""The four Spanish suit symbols, each drawn into a box given by its centre and size (points).

Coins (oros) gold, cups (copas) red, swords (espadas) blue, clubs (bastos) green-brown wood.
"""
import math

from . import palette as P
from .canvas import rotate_points


def star_points(cx, cy, r_out, r_in, n=8, rotation=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rotation + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def oros(c, cx, cy, w, h):
    r = min(w, h) / 2
    c.circle(cx, cy, r, fill=P.GOLD_DARK)
    c.circle(cx, cy, r * 0.88, fill=P.GOLD)
    c.circle(cx - r * 0.12, cy - r * 0.14, r * 0.62, fill=P.GOLD_LIGHT)
    c.circle(cx, cy, r * 0.66, fill=P.GOLD)
    c.circle(cx, cy, r * 0.66, outline=P.GOLD_DARK, width=max(0.35, r * 0.07))
    c.polygon(star_points(cx, cy, r * 0.52, r * 0.26), fill=P.GOLD_DARK)
    c.polygon(star_points(cx, cy, r * 0.40, r * 0.20), fill=P.GOLD_LIGHT)
    c.circle(cx, cy, r * 0.13, fill=P.RED)


def copas(c, cx, cy, w, h):
    top = cy - h / 2
    bw = w * 0.5
    bowl_h = h * 0.46
    rim_y = top + h * 0.08
    bowl = [(cx + bw * math.cos(t), rim_y + bowl_h * math.sin(t))
            for t in [i * math.pi / 24 for i in range(25)]]
    c.polygon(bowl, fill=P.RED_DARK)
    inner = [(cx + bw * 0.82 * math.cos(t), rim_y + bowl_h * 0.86 * math.sin(t))
             for t in [i * math.pi / 24 for i in range(25)]]
    c.polygon(inner, fill=P.RED)
    c.ellipse((cx - bw * 0.55, rim_y + bowl_h * 0.15, cx - bw * 0.15, rim_y + bowl_h * 0.55),
              fill=P.RED_LIGHT)
    # gold rim and band
    c.ellipse((cx - bw, rim_y - h * 0.05, cx + bw, rim_y + h * 0.05), fill=P.GOLD_DARK)
    c.ellipse((cx - bw * 0.9, rim_y - h * 0.03, cx + bw * 0.9, rim_y + h * 0.03), fill=P.GOLD)
    stem_top = rim_y + bowl_h * 0.95
    base_y = cy + h / 2
    sw = w * 0.09
    c.polygon([(cx - sw, stem_top), (cx + sw, stem_top), (cx + sw * 0.8, base_y - h * 0.1),
               (cx - sw * 0.8, base_y - h * 0.1)], fill=P.GOLD_DARK)
    c.ellipse((cx - w * 0.17, stem_top + h * 0.06, cx + w * 0.17, stem_top + h * 0.16),
              fill=P.GOLD)
    c.polygon([(cx - w * 0.12, base_y - h * 0.12), (cx + w * 0.12, base_y - h * 0.12),
               (cx + w * 0.36, base_y - h * 0.015), (cx - w * 0.36, base_y - h * 0.015)],
              fill=P.RED_DARK)
    c.ellipse((cx - w * 0.38, base_y - h * 0.06, cx + w * 0.38, base_y), fill=P.GOLD_DARK)


def espadas(c, cx, cy, w, h):
    top = cy - h / 2
    bottom = cy + h / 2
    bw = w * 0.19
    guard_y = top + h * 0.70
    blade = [(cx, top), (cx + bw, top + bw * 2.2), (cx + bw, guard_y), (cx - bw, guard_y),
             (cx - bw, top + bw * 2.2)]
    c.polygon(blade, fill=P.BLUE_DARK)
    inset = max(0.35, w * 0.06)
    c.polygon([(cx, top + inset * 2.4), (cx + bw - inset, top + bw * 2.2 + inset * 0.4),
               (cx + bw - inset, guard_y), (cx - bw + inset, guard_y),
               (cx - bw + inset, top + bw * 2.2 + inset * 0.4)], fill=P.STEEL)
    c.line([(cx, top + bw * 2.4), (cx, guard_y - h * 0.03)], fill=P.BLUE, width=max(0.3, bw * 0.5))
    gw = w * 0.5
    c.rrect((cx - gw, guard_y - h * 0.025, cx + gw, guard_y + h * 0.05), h * 0.02, fill=P.BLUE)
    c.circle(cx - gw, guard_y + h * 0.012, h * 0.04, fill=P.GOLD)
    c.circle(cx + gw, guard_y + h * 0.012, h * 0.04, fill=P.GOLD)
    c.rrect((cx - bw * 0.8, guard_y + h * 0.05, cx + bw * 0.8, bottom - h * 0.07), bw * 0.4,
            fill=P.BLUE_DARK)
    for i in range(3):
        y = guard_y + h * (0.085 + i * 0.045)
        c.line([(cx - bw * 0.8, y), (cx + bw * 0.8, y)], fill=P.BLUE, width=max(0.25, h * 0.012))
    c.circle(cx, bottom - h * 0.045, h * 0.045, fill=P.GOLD)


def bastos(c, cx, cy, w, h, tilt=0):
    top = cy - h / 2
    bottom = cy + h / 2
    tw, bwid = w * 0.30, w * 0.14
    body = [(cx - tw, top + h * 0.1), (cx - tw * 0.6, top), (cx + tw * 0.7, top + h * 0.02),
            (cx + tw, top + h * 0.12), (cx + bwid, bottom - h * 0.02), (cx, bottom),
            (cx - bwid, bottom - h * 0.03)]
    body = rotate_points(body, cx, cy, tilt)
    c.polygon(body, fill=P.WOOD_DARK)
    inner = [(cx - tw * 0.78, top + h * 0.11), (cx - tw * 0.5, top + h * 0.03),
             (cx + tw * 0.6, top + h * 0.05), (cx + tw * 0.8, top + h * 0.13),
             (cx + bwid * 0.6, bottom - h * 0.05), (cx - bwid * 0.6, bottom - h * 0.05)]
    c.polygon(rotate_points(inner, cx, cy, tilt), fill=P.WOOD)
    hl = [(cx - tw * 0.55, top + h * 0.1), (cx - tw * 0.25, top + h * 0.06),
          (cx - bwid * 0.1, bottom - h * 0.1), (cx - bwid * 0.45, bottom - h * 0.1)]
    c.polygon(rotate_points(hl, cx, cy, tilt), fill=P.WOOD_LIGHT)
    # knots where twigs were cut, and two fresh leaves
    for fx, fy, side in ((0.22, 0.3, 1), (-0.2, 0.5, -1), (0.12, 0.68, 1)):
        kx, ky = rotate_points([(cx + w * fx, top + h * fy)], cx, cy, tilt)[0]
        c.ellipse((kx - w * 0.09, ky - h * 0.03, kx + w * 0.09, ky + h * 0.03), fill=P.WOOD_DARK)
        if side > 0 and fy < 0.5:
            leaf = [(kx, ky), (kx + w * 0.42, ky - h * 0.1), (kx + w * 0.5, ky - h * 0.16),
                    (kx + w * 0.3, ky - h * 0.04)]
            c.polygon(leaf, fill=P.LEAF)
            c.line([(kx, ky), (kx + w * 0.45, ky - h * 0.13)], fill=P.LEAF_DARK,
                   width=max(0.25, w * 0.03))
    lk = rotate_points([(cx - w * 0.25, top + h * 0.22)], cx, cy, tilt)[0]
    leaf = [lk, (lk[0] - w * 0.3, lk[1] - h * 0.13), (lk[0] - w * 0.36, lk[1] - h * 0.2),
            (lk[0] - w * 0.12, lk[1] - h * 0.05)]
    c.polygon(leaf, fill=P.LEAF)


DRAW = {"oros1": oros, "copas1": copas, "espadas1": espadas, "bastos1": bastos}
# Ink of the corner index of each suit.
INK = {"oros1": (176, 116, 0, 255), "copas1": P.RED, "espadas1": P.BLUE, "bastos1": (92, 112, 30, 255)}
# Main colour of each suit (figure clothes, frames).
COLOUR = {"oros1": P.GOLD, "copas1": P.RED, "espadas1": P.BLUE, "bastos1": (96, 128, 44, 255)}
# Width / height of one symbol.
ASPECT = {"oros1": 1.0, "copas1": 0.8, "espadas1": 0.5, "bastos1": 0.62}


def draw(c, suit, cx, cy, h):
    """One symbol of the suit, h points tall, centred at (cx, cy)."""
    DRAW[suit](c, cx, cy, h * ASPECT[suit], h)
