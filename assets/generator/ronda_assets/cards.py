"""The cards: the four suit sheets, the card back and the dealer's pile pictures.

A suit sheet holds the ten cards of one suit in five columns and two rows: codes 1-5 in the
top row, 6, 7, 10, 11, 12 in the bottom row. A card is 51 x 81 points.
"""
from PIL import Image

from . import palette as P
from . import suits
from .canvas import Canvas, rrect_shape
from .pattern import zellige_lattice

CARD_W, CARD_H = 51, 81
# Opponents hold their cards face down at 0.7 of a card: the table's layout leaves that much room
# for the top and side hands, so the back and the dealer's pile are drawn at that size.
BACK_SCALE = 0.7
CODES = (1, 2, 3, 4, 5, 6, 7, 10, 11, 12)
SUITS = ("bastos1", "oros1", "copas1", "espadas1")

# Pip centres in the pip area (fractions of its width and height).
PIPS = {
    2: [(0.5, 0.2), (0.5, 0.8)],
    3: [(0.5, 0.14), (0.5, 0.5), (0.5, 0.86)],
    4: [(0.27, 0.2), (0.73, 0.2), (0.27, 0.8), (0.73, 0.8)],
    5: [(0.27, 0.17), (0.73, 0.17), (0.5, 0.5), (0.27, 0.83), (0.73, 0.83)],
    6: [(0.27, 0.14), (0.73, 0.14), (0.27, 0.5), (0.73, 0.5), (0.27, 0.86), (0.73, 0.86)],
    7: [(0.27, 0.12), (0.73, 0.12), (0.5, 0.31), (0.27, 0.5), (0.73, 0.5), (0.27, 0.88),
        (0.73, 0.88)],
}
PIP_AREA = (12.5, 9.0, 38.5, 72.0)
PIP_H = {"oros1": 12.5, "copas1": 15.0, "espadas1": 20.0, "bastos1": 19.0}


def _card_base(c, ox, oy, fill=P.CREAM):
    box = (ox + 0.6, oy + 0.6, ox + CARD_W - 0.6, oy + CARD_H - 0.6)
    c.rrect(box, 4.2, fill=P.CARD_EDGE)
    c.rrect((box[0] + 0.7, box[1] + 0.7, box[2] - 0.7, box[3] - 0.7), 3.6, fill=fill)


def _corner_index(c, suit, code):
    """Rank and a small symbol in the top-left corner, and the same turned in the bottom-right."""
    layer = c.layer()
    ink = suits.INK[suit]
    text = str(code)
    size = 11.5 if code < 10 else 10
    c.text(7.2, 9.0, text, size, ink, face=P.FONT_BOLD, target=layer)
    saved = c.img
    c.img = layer
    suits.draw(c, suit, 7.2, 19.5, 6.2)
    c.img = saved
    turned = layer.rotate(180)
    c.paste(layer)
    c.paste(turned)


def _figure(c, suit, code):
    x0, y0, x1, y1 = 12.0, 8.0, 39.0, 73.0
    w, h = x1 - x0, y1 - y0
    colour = suits.COLOUR[suit]
    accent = P.BLUE if suit == "copas1" else P.RED
    c.rrect((x0, y0, x1, y1), 2.5, fill=P.mix(P.CREAM, colour, 0.16),
            outline=P.shade(colour, 0.8), width=0.7)

    def X(f):
        return x0 + w * f

    def Y(f):
        return y0 + h * f

    if code == 11:  # the knight: a rider on a horse
        horse, mane = (236, 228, 214, 255), (120, 84, 50, 255)
        for lx in (0.2, 0.32, 0.66, 0.78):
            c.rrect((X(lx), Y(0.7), X(lx + 0.07), Y(0.96)), 0.6, fill=P.shade(horse, 0.8))
        c.ellipse((X(0.12), Y(0.54), X(0.9), Y(0.8)), fill=horse, outline=P.GREY_DARK, width=0.4)
        c.polygon([(X(0.18), Y(0.64)), (X(0.1), Y(0.36)), (X(0.28), Y(0.3)), (X(0.36), Y(0.6))],
                  fill=horse)
        c.polygon([(X(0.1), Y(0.34)), (X(-0.02), Y(0.44)), (X(0.04), Y(0.5)), (X(0.2), Y(0.42))],
                  fill=horse)
        c.line([(X(0.16), Y(0.3)), (X(0.3), Y(0.56))], fill=mane, width=1.2)
        c.polygon([(X(0.86), Y(0.6)), (X(1.0), Y(0.74)), (X(0.9), Y(0.78))], fill=mane)
        c.rrect((X(0.4), Y(0.56), X(0.72), Y(0.66)), 1, fill=colour)
        c.polygon([(X(0.44), Y(0.3)), (X(0.68), Y(0.3)), (X(0.72), Y(0.58)), (X(0.42), Y(0.58))],
                  fill=colour, outline=P.shade(colour, 0.6), width=0.4)
        c.circle(X(0.56), Y(0.22), w * 0.11, fill=P.SKIN)
        c.polygon([(X(0.4), Y(0.17)), (X(0.72), Y(0.17)), (X(0.6), Y(0.07))], fill=accent)
        suits.draw(c, suit, X(0.82), Y(0.3), h * 0.2)
    else:
        robe_top = 0.42
        if code == 12:  # the king: crown, beard and a long robe
            c.polygon([(X(0.2), Y(robe_top)), (X(0.8), Y(robe_top)), (X(0.95), Y(0.98)),
                       (X(0.05), Y(0.98))], fill=colour, outline=P.shade(colour, 0.6), width=0.5)
            c.rrect((X(0.45), Y(robe_top), X(0.55), Y(0.98)), 0.5, fill=P.GOLD)
            c.rrect((X(0.05), Y(0.92), X(0.95), Y(0.98)), 0.5, fill=P.GOLD)
            c.ellipse((X(0.14), Y(0.36), X(0.86), Y(0.5)), fill=P.WHITE, outline=P.GREY, width=0.3)
            for fx in (0.3, 0.5, 0.7):
                c.circle(X(fx), Y(0.43), 0.5, fill=P.INK)
            c.circle(X(0.5), Y(0.27), w * 0.15, fill=P.SKIN)
            c.polygon([(X(0.34), Y(0.28)), (X(0.66), Y(0.28)), (X(0.6), Y(0.42)), (X(0.5), Y(0.45)),
                       (X(0.4), Y(0.42))], fill=(232, 232, 236, 255))
            c.polygon([(X(0.33), Y(0.19)), (X(0.33), Y(0.07)), (X(0.41), Y(0.13)), (X(0.5), Y(0.04)),
                       (X(0.59), Y(0.13)), (X(0.67), Y(0.07)), (X(0.67), Y(0.19))],
                      fill=P.GOLD, outline=P.GOLD_DARK, width=0.4)
            c.circle(X(0.5), Y(0.15), 0.8, fill=P.RED)
            suits.draw(c, suit, X(0.8), Y(0.62), h * 0.24)
        else:  # the page: standing, cap and tunic, the symbol in hand
            for lx in (0.34, 0.54):
                c.rrect((X(lx), Y(0.72), X(lx + 0.12), Y(0.95)), 0.6, fill=P.shade(accent, 0.7))
                c.rrect((X(lx - 0.03), Y(0.93), X(lx + 0.14), Y(0.98)), 0.8, fill=P.INK)
            c.polygon([(X(0.26), Y(robe_top)), (X(0.74), Y(robe_top)), (X(0.8), Y(0.76)),
                       (X(0.2), Y(0.76))], fill=colour, outline=P.shade(colour, 0.6), width=0.5)
            c.rrect((X(0.22), Y(0.6), X(0.78), Y(0.65)), 0.5, fill=P.GOLD)
            c.rrect((X(0.42), Y(0.36), X(0.58), Y(0.44)), 0.5, fill=P.SKIN_DARK)
            c.circle(X(0.5), Y(0.28), w * 0.14, fill=P.SKIN)
            c.ellipse((X(0.3), Y(0.12), X(0.74), Y(0.24)), fill=accent)
            c.line([(X(0.66), Y(0.15)), (X(0.86), Y(0.04))], fill=P.GOLD, width=0.9)
            suits.draw(c, suit, X(0.2), Y(0.56), h * 0.22)
        c.circle(X(0.45), Y(0.27), 0.45, fill=P.INK)
        c.circle(X(0.55), Y(0.27), 0.45, fill=P.INK)


def draw_face(c, suit, code):
    _card_base(c, 0, 0)
    if code == 1:
        big = {"oros1": 30, "copas1": 40, "espadas1": 52, "bastos1": 50}[suit]
        suits.draw(c, suit, CARD_W / 2, CARD_H / 2, big)
    elif code in PIPS:
        ax0, ay0, ax1, ay1 = PIP_AREA
        # seven pips share the space of six: a little smaller, so that none touches
        h = PIP_H[suit] * (0.85 if code == 7 else 1.0)
        for fx, fy in PIPS[code]:
            suits.draw(c, suit, ax0 + (ax1 - ax0) * fx, ay0 + (ay1 - ay0) * fy, h)
    else:
        _figure(c, suit, code)
    _corner_index(c, suit, code)


def draw_back(c, ox=0.0, oy=0.0):
    _card_base(c, ox, oy, fill=P.WHITE)
    inner = (ox + 3.6, oy + 3.6, ox + CARD_W - 3.6, oy + CARD_H - 3.6)
    maroon = (124, 18, 40, 255)
    c.rrect(inner, 2.5, fill=maroon)
    mask = c.mask(lambda cc, t: cc.rrect(inner, 2.5, fill=255, target=t))
    lattice = c.layer()
    zellige_lattice(c, lattice, inner, 9.0, P.alpha(P.GOLD, 150), 0.45)
    c.fill_mask(mask, lattice)
    cx, cy = ox + CARD_W / 2, oy + CARD_H / 2
    c.circle(cx, cy, 11, fill=maroon, outline=P.GOLD, width=1.0)
    c.polygon(suits.star_points(cx, cy, 9, 4.2), fill=P.GOLD)
    c.polygon(suits.star_points(cx, cy, 5.2, 2.6), fill=P.GOLD_LIGHT)
    c.circle(cx, cy, 1.6, fill=maroon)
    c.rrect(inner, 2.5, outline=P.GOLD, width=0.7)


def card_back(scale):
    c = Canvas(CARD_W, CARD_H, scale * BACK_SCALE)
    draw_back(c)
    return c.finish()


def pile(scale, count):
    """The dealer's stock: count card backs stacked with a small offset."""
    step = 1.3
    w, h = CARD_W + step * (count - 1) + 1.5, CARD_H + step * (count - 1) + 2
    c = Canvas(w, h, scale * BACK_SCALE)
    for i in range(count):
        ox, oy = i * step, (count - 1 - i) * step
        c.shadow(rrect_shape((ox + 0.6, oy + 0.6, ox + CARD_W - 0.6, oy + CARD_H - 0.6), 4),
                 dx=0.6, dy=0.9, blur=0.9, alpha=90)
        draw_back(c, ox, oy)
    return c.finish()


def cell_edges(total_px, cells):
    """Pixel boundaries of equal cells; rounding keeps every cell within its share."""
    return [round(total_px * i / cells) for i in range(cells + 1)]


def suit_sheet(scale, suit):
    sheet_w, sheet_h = round(5 * CARD_W * scale), round(2 * CARD_H * scale)
    sheet = Image.new("RGBA", (sheet_w, sheet_h), (0, 0, 0, 0))
    xs, ys = cell_edges(sheet_w, 5), cell_edges(sheet_h, 2)
    for n, code in enumerate(CODES):
        col, row = n % 5, n // 5
        size = (xs[col + 1] - xs[col], ys[row + 1] - ys[row])
        c = Canvas(CARD_W, CARD_H, scale, out_size=size)
        draw_face(c, suit, code)
        sheet.paste(c.finish(), (xs[col], ys[row]))
    return sheet
