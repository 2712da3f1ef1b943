"""The table: felt carpets (one full picture, two seamless tiles), their previews, the tea tray."""
import random
from fractions import Fraction

from PIL import Image, ImageFilter

from . import palette as P
from .canvas import Canvas, rrect_shape
from .pattern import zellige_lattice

TILE = 120  # points; a multiple of the ornament step, so the tile repeats seamlessly
TILE_SCALE = Fraction(1024, 480)
CARPETS = {
    1: {"felt": (20, 112, 64, 255), "dark": (6, 58, 32, 255), "ornament": P.alpha(P.GOLD_LIGHT, 18)},
    2: {"felt": (150, 28, 40, 255), "dark": (84, 10, 20, 255), "ornament": P.alpha(P.GOLD_LIGHT, 26)},
    3: {"felt": (28, 76, 150, 255), "dark": (12, 36, 84, 255), "ornament": P.alpha(P.WHITE, 22)},
}


def _wrapped_grain(size, seed, blur):
    """Noise that repeats seamlessly: blurred on a 3 x 3 repeat and cut back to one tile."""
    w, h = size
    rnd = random.Random(seed)
    g = Image.frombytes("L", (w, h), rnd.randbytes(w * h))
    big = Image.new("L", (w * 3, h * 3))
    for i in range(3):
        for j in range(3):
            big.paste(g, (i * w, j * h))
    big = big.filter(ImageFilter.GaussianBlur(blur))
    return big.crop((w, h, 2 * w, 2 * h))


def _felt(c, spec, seed, ornament_step):
    c.paste(Image.new("RGBA", c.size, spec["felt"]))
    fine = _wrapped_grain(c.size, seed, 0.6 * c.k)
    coarse = _wrapped_grain(c.size, seed + 1, 6 * c.k)
    for grain, amount in ((fine, 48), (coarse, 70)):
        dark = Image.new("RGBA", c.size, spec["dark"])
        dark.putalpha(grain.point(lambda v: max(0, 128 - v) * amount // 64))
        light = Image.new("RGBA", c.size, P.shade(spec["felt"], 1.25))
        light.putalpha(grain.point(lambda v: max(0, v - 128) * amount // 90))
        c.paste(dark)
        c.paste(light)
    lattice = c.layer()
    zellige_lattice(c, lattice, (0, 0, c.w, c.h), ornament_step, spec["ornament"], 0.9)
    c.paste(lattice)


def carpet_tile(n):
    """A repeated carpet texture. It is one file for every resolution set and is drawn at its
    pixel size over the set's content scale, so it is made at the middle scale (256 pixels):
    it then reads as felt on the small and on the large screens alike."""
    c = Canvas(TILE, TILE, TILE_SCALE, supersample=1)
    _felt(c, CARPETS[n], 100 + n, TILE / 4)
    return c.finish()


def carpet_full(scale, n=1, w=480, h=320):
    c = Canvas(w, h, scale, supersample=1)
    _felt(c, CARPETS[n], 100 + n, 40)
    c.vignette((0, 20, 8, 255), 170, 0.12, 0.2, 28)
    c.rrect((6, 6, w - 6, h - 6), 14, outline=P.alpha(P.GOLD_LIGHT, 60), width=1.2)
    return c.finish()


def carpet_preview(scale, n):
    s = 34
    c = Canvas(s, s, scale)
    box = (1, 1, s - 1, s - 1)
    m = c.mask(rrect_shape(box, 6))
    inner = Canvas(s, s, scale, supersample=c.ss)
    _felt(inner, CARPETS[n], 100 + n, s / 3)
    c.fill_mask(m, inner.img)
    c.rrect(box, 6, outline=P.GOLD, width=1.2)
    return c.finish()


def menu_felt(scale, w=480, h=320):
    """The menu's backdrop: dark green felt with a gold zellige border."""
    c = Canvas(w, h, scale, supersample=1)
    spec = {"felt": (18, 92, 58, 255), "dark": (4, 44, 26, 255), "ornament": P.alpha(P.GOLD_LIGHT, 22)}
    _felt(c, spec, 77, 40)
    c.vignette((0, 14, 6, 255), 190, 0.1, 0.15, 30)
    return c.finish()


def tea_tray(scale):
    """Siniya with a teapot and two glasses of mint tea, seen from the front."""
    w, h = 66, 50
    c = Canvas(w, h, scale)
    c.shadow(lambda cc, t: cc.ellipse((4, 34, 62, 48), fill=255, target=t), dx=0, dy=1.5, blur=1.5,
             alpha=120)
    c.ellipse((4, 33, 62, 47), fill=(150, 150, 160, 255))
    c.ellipse((6, 33.5, 60, 45), fill=(214, 214, 224, 255))
    c.ellipse((12, 35, 54, 43), outline=(170, 170, 182, 255), width=0.6)
    silver, silver_dark = (206, 208, 218, 255), (130, 132, 146, 255)
    # teapot
    c.polygon([(36, 22), (22, 14), (21, 16), (34, 25)], fill=silver_dark)
    c.arc((40, 16, 52, 32), 270, 90, silver_dark, 2.0)
    c.ellipse((26, 18, 46, 39), fill=silver_dark)
    c.ellipse((27, 18.5, 45, 37.5), fill=silver)
    c.ellipse((29, 21, 36, 30), fill=P.alpha(P.WHITE, 170))
    c.polygon([(30, 19), (42, 19), (39, 13), (33, 13)], fill=silver)
    c.circle(36, 11.5, 2, fill=silver_dark)
    c.rrect((29, 36, 43, 39), 1, fill=silver_dark)
    # glasses of tea with mint
    for x in (12, 50):
        c.polygon([(x - 4.2, 24), (x + 4.2, 24), (x + 3.2, 39), (x - 3.2, 39)], fill=P.alpha(P.WHITE, 150))
        c.polygon([(x - 3.8, 28), (x + 3.8, 28), (x + 3.0, 38.4), (x - 3.0, 38.4)], fill=(176, 96, 20, 235))
        c.line([(x - 3.9, 26.2), (x + 3.9, 26.2)], P.GOLD, 1.0)
        c.ellipse((x - 2.5, 21.5, x + 1.5, 25.5), fill=P.LEAF)
        c.ellipse((x - 0.5, 20.5, x + 3.0, 24.5), fill=P.LEAF_DARK)
    return c.finish()
