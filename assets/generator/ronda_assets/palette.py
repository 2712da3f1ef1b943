"""The game's palette and the faces used to letter its pictures.

Warm Moroccan colours: felt green tables, cedar wood, saffron gold, terracotta, majorelle
blue, on a cream card stock.
"""

FONT_BOLD = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"
FONT_SERIF = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"
FONT_DISPLAY = "/usr/share/fonts/opentype/lemonada/Lemonada-Bold.otf"

CREAM = (251, 245, 228, 255)
CARD_EDGE = (206, 192, 160, 255)
INK = (38, 32, 30, 255)
WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)
SHADOW = (0, 0, 0, 255)

GOLD = (236, 186, 58, 255)
GOLD_LIGHT = (255, 226, 120, 255)
GOLD_DARK = (150, 100, 18, 255)

RED = (196, 36, 44, 255)
RED_DARK = (120, 16, 24, 255)
RED_LIGHT = (236, 92, 92, 255)

BLUE = (38, 88, 196, 255)
BLUE_DARK = (18, 44, 110, 255)
STEEL = (206, 220, 236, 255)

WOOD = (142, 90, 44, 255)
WOOD_DARK = (86, 50, 22, 255)
WOOD_LIGHT = (190, 132, 74, 255)
LEAF = (78, 140, 48, 255)
LEAF_DARK = (40, 88, 28, 255)

FELT = (22, 112, 66, 255)
FELT_DARK = (8, 62, 36, 255)
TERRACOTTA = (196, 92, 58, 255)
MAJORELLE = (62, 70, 200, 255)
TEAL = (0, 122, 122, 255)
TEAL_DARK = (0, 70, 76, 255)
EMERALD = (16, 150, 92, 255)
EMERALD_DARK = (6, 88, 52, 255)
SKIN = (236, 190, 150, 255)
SKIN_DARK = (180, 124, 86, 255)
GREY = (150, 150, 156, 255)
GREY_DARK = (88, 88, 96, 255)
GREY_LIGHT = (214, 214, 220, 255)
OFF_RED = (214, 48, 48, 255)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(4))


def shade(c, f):
    """Darker (f < 1) or lighter (f > 1) form of a colour, alpha kept."""
    if f <= 1:
        return tuple(round(v * f) for v in c[:3]) + (c[3],)
    return tuple(round(v + (255 - v) * (f - 1)) for v in c[:3]) + (c[3],)


def alpha(c, a):
    return c[:3] + (a,)
