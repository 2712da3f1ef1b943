"""Moroccan geometric ornaments: the eight-pointed star lattice of zellige tiles."""
import math

from .suits import star_points


def zellige_lattice(c, target, box, step, colour, width, offset=(0.0, 0.0)):
    """Outlined eight-pointed stars on a square grid of the given step, linked by diagonals.

    The pattern repeats exactly every step points, so a tile whose size is a multiple of the
    step repeats seamlessly.
    """
    x0, y0, x1, y1 = box
    ox, oy = offset
    r_out, r_in = step * 0.36, step * 0.2
    nx0 = math.floor((x0 - ox) / step) - 1
    ny0 = math.floor((y0 - oy) / step) - 1
    nx1 = math.ceil((x1 - ox) / step) + 1
    ny1 = math.ceil((y1 - oy) / step) + 1
    for j in range(ny0, ny1 + 1):
        for i in range(nx0, nx1 + 1):
            cx, cy = ox + i * step, oy + j * step
            star = star_points(cx, cy, r_out, r_in, rotation=-90 + 22.5)
            c.polygon(star, outline=colour, width=width, target=target)
            hx, hy = cx + step / 2, cy + step / 2
            d = step * 0.14
            c.polygon([(hx, hy - d), (hx + d, hy), (hx, hy + d), (hx - d, hy)], fill=colour,
                      target=target)
