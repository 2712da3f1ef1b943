"""The spin wheel, its pin and the spin icon.

The prizes come from the game's own table (game/base/ZMSpinWheelPrizes.h), read here so that
the picture and the paid prize are the same table. Segment k is the one under the pin (at the
top) after the wheel turns clockwise by k x 22.5 degrees, so at rest segment k is centred
k x 22.5 degrees counter-clockwise from the top.
"""
import math
import os
import re

from PIL import Image

from . import palette as P
from . import suits
from .canvas import Canvas, circle_shape, font
from .manifest import ASSETS_DIR

PRIZES_HEADER = os.path.join(os.path.dirname(ASSETS_DIR), "game", "base", "ZMSpinWheelPrizes.h")
WHEEL = 232
SEGMENT_COLOURS = [P.RED, P.GOLD, P.EMERALD, P.MAJORELLE]


def read_prizes(header=PRIZES_HEADER):
    """The prize of each of the 16 segments, segment 0 first."""
    with open(header, encoding="utf-8") as f:
        text = f.read()
    count = re.search(r"SPIN_SEGMENT_COUNT\s*=\s*(\d+)\s*;", text)
    zero = re.search(r"SPIN_PRIZE_SEGMENT_ZERO\s*=\s*(\d+)\s*;", text)
    table = re.search(r"SPIN_PRIZES\s*=\s*\{([^}]*)\}", text)
    if not (count and zero and table):
        raise ValueError(f"{header}: the spin prize constants are not in their plain form")
    prizes = [int(zero.group(1))] + [int(v) for v in table.group(1).split(",") if v.strip()]
    if len(prizes) != int(count.group(1)):
        raise ValueError(f"{header}: {len(prizes)} prizes for {count.group(1)} segments")
    return prizes


def segment_centre_angle(k, count=16):
    """PIL angle (degrees clockwise from 3 o'clock) of the centre of segment k at rest."""
    return -90 - k * 360 / count


def wheel(scale, prizes):
    count = len(prizes)
    c = Canvas(WHEEL, WHEEL, scale)
    cx = cy = WHEEL / 2
    R = WHEEL / 2 - 4
    c.shadow(circle_shape(cx, cy, R), dx=0, dy=2.5, blur=3, alpha=150)
    c.circle(cx, cy, R, fill=P.GOLD_DARK)
    c.circle(cx, cy, R - 1.5, fill=P.GOLD)
    r = R - 9
    half = 180 / count
    for k, prize in enumerate(prizes):
        a = segment_centre_angle(k, count)
        colour = (120, 30, 140, 255) if prize == max(prizes) else SEGMENT_COLOURS[k % 4]
        c.pieslice((cx - r, cy - r, cx + r, cy + r), a - half, a + half, fill=colour)
        inner = P.shade(colour, 1.2)
        c.pieslice((cx - r * 0.96, cy - r * 0.96, cx + r * 0.96, cy + r * 0.96), a - half * 0.8,
                   a + half * 0.8, fill=inner)
    for k in range(count):
        a = math.radians(segment_centre_angle(k, count) + half)
        c.line([(cx, cy), (cx + r * math.cos(a), cy + r * math.sin(a))], P.GOLD_LIGHT, 1.0)
    c.circle(cx, cy, r, outline=P.GOLD_LIGHT, width=1.2)
    # prize labels, radial, reading outwards
    text_colour = P.WHITE
    for k, prize in enumerate(prizes):
        a = segment_centre_angle(k, count)
        label = str(prize)
        size = 15 if len(label) < 4 else 13
        f = font(P.FONT_BOLD, max(1, round(size * c.k)))
        tw = f.getlength(label)
        pad = round(2 * c.k)
        tmp = Image.new("RGBA", (round(tw) + 2 * pad, round(size * c.k * 1.5) + 2 * pad), (0, 0, 0, 0))
        from PIL import ImageDraw
        ImageDraw.Draw(tmp).text((tmp.size[0] / 2, tmp.size[1] / 2), label, font=f, fill=text_colour,
                                 anchor="mm", stroke_width=round(1.2 * c.k),
                                 stroke_fill=(40, 20, 10, 255))
        turned = tmp.rotate(-a, resample=Image.BICUBIC, expand=True)
        d = r * 0.62
        px = (cx + d * math.cos(math.radians(a))) * c.kx - turned.size[0] / 2
        py = (cy + d * math.sin(math.radians(a))) * c.ky - turned.size[1] / 2
        layer = c.layer()
        layer.paste(turned, (round(px), round(py)), turned)
        c.paste(layer)
        # a small coin near the rim
        ca = math.radians(a)
        suits.oros(c, cx + r * 0.88 * math.cos(ca), cy + r * 0.88 * math.sin(ca), 7, 7)
    # bulbs on the rim, between the segments
    for k in range(count):
        a = math.radians(segment_centre_angle(k, count) + half)
        bx, by = cx + (R - 4.5) * math.cos(a), cy + (R - 4.5) * math.sin(a)
        c.circle(bx, by, 2.4, fill=P.GOLD_DARK)
        c.circle(bx, by, 1.8, fill=(255, 250, 210, 255))
    c.circle(cx, cy, 20, fill=P.GOLD_DARK)
    c.circle(cx, cy, 18, fill=P.GOLD)
    c.polygon(suits.star_points(cx, cy, 15, 7), fill=P.GOLD_LIGHT)
    c.circle(cx, cy, 6, fill=P.RED)
    c.gloss(circle_shape(cx, cy - R * 0.3, R * 0.62), strength=40)
    return c.finish()


def pin(scale):
    w, h = 26, 38
    c = Canvas(w, h, scale)
    cx = w / 2
    shape = [(cx, h - 1.5)] + [(cx + 11 * math.cos(t), 12 + 11 * math.sin(t))
                               for t in [math.pi * (i / 20) for i in range(-2, 23)]]
    c.shadow(lambda cc, t: cc.polygon(shape, fill=255, target=t), dx=0, dy=1.2, blur=1.2, alpha=140)
    c.polygon(shape, fill=P.GOLD_DARK)
    inner = [(cx, h - 4.5)] + [(cx + 9 * math.cos(t), 12 + 9 * math.sin(t))
                               for t in [math.pi * (i / 20) for i in range(-2, 23)]]
    c.polygon(inner, fill=P.RED)
    c.circle(cx, 12, 4, fill=P.GOLD_LIGHT)
    c.circle(cx - 3, 8.5, 2, fill=P.alpha(P.WHITE, 150))
    return c.finish()


def icon(scale):
    s = 32
    c = Canvas(s, s, scale)
    cx = cy = s / 2
    r = 13.5
    c.shadow(circle_shape(cx, cy, r + 1), dx=0, dy=1, blur=1, alpha=120)
    c.circle(cx, cy, r + 1.2, fill=P.GOLD)
    for k in range(8):
        c.pieslice((cx - r, cy - r, cx + r, cy + r), -90 + k * 45 - 22.5, -90 + k * 45 + 22.5,
                   fill=SEGMENT_COLOURS[k % 4])
    c.circle(cx, cy, 4, fill=P.GOLD_LIGHT)
    c.circle(cx, cy, 1.6, fill=P.RED)
    return c.finish()
