"""A drawing surface measured in points.

Every image is described in points of the 480 x 320 design size. A canvas draws it at
scale x supersample pixels per point and finally shrinks it to scale pixels per point, which
gives smooth edges at every resolution set.
"""
import math
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

from . import palette

# Largest side of the supersampled picture; bounds memory and time for full-screen images.
_MAX_SIDE = 4200
_font_cache = {}


def font(path, size_px):
    key = (path, size_px)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(path, size_px)
    return _font_cache[key]


def pixel_size(w, h, scale):
    return max(1, round(w * scale)), max(1, round(h * scale))


class Canvas:
    def __init__(self, w, h, scale, supersample=None, out_size=None):
        self.w, self.h, self.scale = w, h, float(scale)
        out_w, out_h = out_size if out_size else pixel_size(w, h, self.scale)
        if supersample is None:
            supersample = max(1, min(4, math.ceil(8 / self.scale)))
            while supersample > 1 and max(out_w, out_h) * supersample > _MAX_SIDE:
                supersample -= 1
        self.ss = supersample
        self.out_size = (out_w, out_h)
        self.size = (out_w * supersample, out_h * supersample)
        # Points to pixels, per axis, so that w x h points fill the picture exactly.
        self.kx = self.size[0] / w
        self.ky = self.size[1] / h
        self.k = (self.kx + self.ky) / 2
        self.img = Image.new("RGBA", self.size, (0, 0, 0, 0))

    # -- coordinates ------------------------------------------------------------------
    def p(self, x, y):
        return (x * self.kx, y * self.ky)

    def box(self, x0, y0, x1, y1):
        return [x0 * self.kx, y0 * self.ky, x1 * self.kx, y1 * self.ky]

    def pts(self, points):
        return [self.p(x, y) for x, y in points]

    def layer(self):
        return Image.new("RGBA", self.size, (0, 0, 0, 0))

    def paste(self, layer):
        self.img = Image.alpha_composite(self.img, layer)

    # -- shapes, all in points --------------------------------------------------------
    # PIL replaces pixels rather than blending them, so a translucent colour drawn on the
    # canvas itself goes through a layer that is composited over it.
    def _begin(self, target, *colours):
        translucent = any(isinstance(col, tuple) and len(col) == 4 and col[3] < 255
                          for col in colours)
        if target is None and translucent:
            layer = self.layer()
            return layer, ImageDraw.Draw(layer), True
        surface = target if target is not None else self.img
        return surface, ImageDraw.Draw(surface), False

    def _end(self, surface, composite):
        if composite:
            self.paste(surface)

    def rrect(self, box, r, fill=None, outline=None, width=0, target=None):
        s, d, comp = self._begin(target, fill, outline)
        d.rounded_rectangle(self.box(*box), radius=r * self.k, fill=fill, outline=outline,
                            width=round(width * self.k))
        self._end(s, comp)

    def ellipse(self, box, fill=None, outline=None, width=0, target=None):
        s, d, comp = self._begin(target, fill, outline)
        d.ellipse(self.box(*box), fill=fill, outline=outline, width=round(width * self.k))
        self._end(s, comp)

    def circle(self, cx, cy, r, fill=None, outline=None, width=0, target=None):
        self.ellipse((cx - r, cy - r, cx + r, cy + r), fill, outline, width, target)

    def polygon(self, points, fill=None, outline=None, width=0, target=None):
        s, d, comp = self._begin(target, fill, outline)
        if fill is not None:
            d.polygon(self.pts(points), fill=fill)
        if outline is not None and width:
            d.line(self.pts(list(points) + [points[0], points[1]]), fill=outline,
                   width=max(1, round(width * self.k)), joint="curve")
        self._end(s, comp)

    def line(self, points, fill, width, target=None):
        s, d, comp = self._begin(target, fill)
        d.line(self.pts(points), fill=fill, width=max(1, round(width * self.k)), joint="curve")
        self._end(s, comp)

    def arc(self, box, start, end, fill, width, target=None):
        s, d, comp = self._begin(target, fill)
        d.arc(self.box(*box), start, end, fill=fill, width=max(1, round(width * self.k)))
        self._end(s, comp)

    def pieslice(self, box, start, end, fill, target=None):
        s, d, comp = self._begin(target, fill)
        d.pieslice(self.box(*box), start, end, fill=fill)
        self._end(s, comp)

    def text(self, x, y, text, size, fill, face=palette.FONT_BOLD, anchor="mm",
             stroke=0, stroke_fill=None, target=None):
        f = font(face, max(1, round(size * self.k)))
        s, d, comp = self._begin(target, fill)
        d.text(self.p(x, y), text, font=f, fill=fill, anchor=anchor,
               stroke_width=round(stroke * self.k), stroke_fill=stroke_fill)
        self._end(s, comp)

    def text_width(self, text, size, face=palette.FONT_BOLD):
        f = font(face, max(1, round(size * self.k)))
        return f.getlength(text) / self.k

    # -- fills and effects ------------------------------------------------------------
    def mask(self, shape):
        """A greyscale mask of a shape drawn by shape(canvas, target) in white."""
        m = Image.new("L", self.size, 0)
        shape(self, m)
        return m

    def fill_mask(self, mask, source):
        """Paints source (an RGBA picture of the canvas size) through mask."""
        layer = self.layer()
        layer.paste(source, (0, 0), mask)
        self.paste(layer)

    def vgradient(self, top, bottom, y0=0.0, y1=None):
        """A vertical gradient picture from colour top at y0 to bottom at y1 (points)."""
        y1 = self.h if y1 is None else y1
        h = self.size[1]
        strip = Image.new("RGBA", (1, h))
        a, b = y0 * self.ky, y1 * self.ky
        for y in range(h):
            t = 0.0 if b <= a else min(1.0, max(0.0, (y - a) / (b - a)))
            strip.putpixel((0, y), palette.mix(top, bottom, t))
        return strip.resize(self.size)

    def radial(self, inner, outer, cx, cy, r):
        """A radial gradient picture centred at (cx, cy) with radius r (points)."""
        small = 64
        g = Image.new("RGBA", (small, small))
        for y in range(small):
            for x in range(small):
                d = math.hypot((x + 0.5) / small - 0.5, (y + 0.5) / small - 0.5) * 2
                g.putpixel((x, y), palette.mix(inner, outer, min(1.0, d)))
        size = max(1, round(2 * r * self.k))
        g = g.resize((size, size), Image.BILINEAR)
        out = Image.new("RGBA", self.size, outer)
        out.paste(g, (round((cx - r) * self.kx), round((cy - r) * self.ky)))
        return out

    def shadow(self, shape, dx=1.0, dy=1.5, blur=2.0, alpha=110):
        """Soft drop shadow of a shape, drawn under what is already on the canvas... call
        before drawing the shape itself."""
        m = self.mask(shape)
        m = m.filter(ImageFilter.GaussianBlur(blur * self.k))
        m = m.point(lambda v: v * alpha // 255)
        layer = Image.new("RGBA", self.size, (0, 0, 0, 0))
        offset = Image.new("L", self.size, 0)
        offset.paste(m, (round(dx * self.kx), round(dy * self.ky)))
        layer.putalpha(offset)
        self.paste(layer)

    def gloss(self, shape, strength=70, height=0.5):
        """A soft white highlight over the upper part of a shape."""
        m = self.mask(shape)
        fade = Image.new("L", self.size, 0)
        d = ImageDraw.Draw(fade)
        h = self.size[1]
        for y in range(int(h * height)):
            d.line([(0, y), (self.size[0], y)], fill=int(strength * (1 - y / (h * height))))
        m = ImageChops.multiply(m, fade)
        layer = Image.new("RGBA", self.size, (255, 255, 255, 0))
        layer.putalpha(m)
        self.paste(layer)

    def noise(self, seed, amount, blur=0.0, mask=None):
        """Deterministic grain over the canvas (or through mask)."""
        rnd = random.Random(seed)
        w, h = self.out_size
        grain = Image.frombytes("L", (w, h), rnd.randbytes(w * h))
        if blur:
            grain = grain.filter(ImageFilter.GaussianBlur(blur * self.scale))
        grain = grain.resize(self.size, Image.BILINEAR)
        dark = Image.new("RGBA", self.size, (0, 0, 0, 0))
        dark.putalpha(grain.point(lambda v: max(0, 128 - v) * amount // 128))
        light = Image.new("RGBA", self.size, (255, 255, 255, 0))
        light.putalpha(grain.point(lambda v: max(0, v - 128) * amount // 128))
        for layer in (dark, light):
            if mask is not None:
                layer.putalpha(ImageChops.multiply(layer.getchannel("A"), mask))
            else:
                layer.putalpha(ImageChops.multiply(layer.getchannel("A"),
                                                   self.img.getchannel("A")))
            self.paste(layer)

    def vignette(self, colour, strength, reach_x, reach_y, softness):
        """Darkens the edges: an ellipse reaching reach_x / reach_y beyond the picture is left
        clear and the rest fades to colour. Computed small and enlarged, which is smooth anyway."""
        small = (160, max(1, round(160 * self.h / self.w)))
        kx, ky = small[0] / self.w, small[1] / self.h
        ring = Image.new("L", small, strength)
        ImageDraw.Draw(ring).ellipse([-reach_x * self.w * kx, -reach_y * self.h * ky,
                                      (1 + reach_x) * self.w * kx, (1 + reach_y) * self.h * ky],
                                     fill=0)
        ring = ring.filter(ImageFilter.GaussianBlur(softness * kx)).resize(self.size,
                                                                          Image.BILINEAR)
        shade = Image.new("RGBA", self.size, colour)
        shade.putalpha(ring)
        self.paste(shade)

    def finish(self):
        if self.ss == 1:
            return self.img
        return self.img.resize(self.out_size, Image.LANCZOS)


def rrect_shape(box, r):
    return lambda c, t: c.rrect(box, r, fill=255, target=t)


def circle_shape(cx, cy, r):
    return lambda c, t: c.circle(cx, cy, r, fill=255, target=t)


def polygon_shape(points):
    return lambda c, t: c.polygon(points, fill=255, target=t)


def rotate_points(points, cx, cy, degrees):
    a = math.radians(degrees)
    ca, sa = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca)
            for x, y in points]
