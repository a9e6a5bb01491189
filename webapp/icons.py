"""The app's icons, drawn here: a card in one colour between four edge bars,
the colour's bar below it, as in a task. Pure Python, anti-aliased by
distance to each shape's outline."""

import struct
import zlib

BACKDROP_TOP = (0x1B, 0x16, 0x30)
BACKDROP_BOTTOM = (0x3B, 0x2F, 0x63)
# The first palette's four colours: up, down, left, right.
RED, GREEN, YELLOW, BLUE = (217, 0, 0), (0, 153, 93), (210, 210, 0), (40, 70, 235)
WHITE = (244, 241, 234)


def _rounded_box(px, py, cx, cy, hw, hh, r):
    """Signed distance from (px, py) to a rounded rectangle."""
    qx = abs(px - cx) - hw + r
    qy = abs(py - cy) - hh + r
    ox, oy = max(qx, 0.0), max(qy, 0.0)
    return (ox * ox + oy * oy) ** 0.5 + min(max(qx, qy), 0.0) - r


def _segment(px, py, ax, ay, bx, by, r):
    """Signed distance to a thick line from a to b with round ends."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    ex, ey = px - ax - t * dx, py - ay - t * dy
    return (ex * ex + ey * ey) ** 0.5 - r


def _shapes(scale):
    """(distance function, colour) pairs in unit coordinates, drawn in order."""
    s = scale

    def at(v):
        return 0.5 + (v - 0.5) * s

    bar_long, bar_short = 0.21 * s, 0.035 * s
    shapes = [
        (lambda x, y: _rounded_box(x, y, 0.5, at(0.12), bar_long, bar_short, bar_short), RED),
        (lambda x, y: _rounded_box(x, y, 0.5, at(0.88), bar_long, bar_short, bar_short), GREEN),
        (lambda x, y: _rounded_box(x, y, at(0.12), 0.5, bar_short, bar_long, bar_short), YELLOW),
        (lambda x, y: _rounded_box(x, y, at(0.88), 0.5, bar_short, bar_long, bar_short), BLUE),
        (lambda x, y: _rounded_box(x, y, 0.5, 0.5, 0.2 * s, 0.2 * s, 0.06 * s), GREEN),
    ]
    # A white arrow on the card, pointing at the bar of its colour.
    w = 0.028 * s
    for a, b in (((0.5, at(0.39)), (0.5, at(0.6))), ((at(0.42), at(0.52)), (0.5, at(0.6))),
                 ((at(0.58), at(0.52)), (0.5, at(0.6)))):
        shapes.append((lambda x, y, a=a, b=b: _segment(x, y, a[0], a[1], b[0], b[1], w), WHITE))
    return shapes


def draw(size, maskable=False, corner=0.19):
    """RGBA rows of one icon. A maskable icon fills the square and keeps its
    picture in the middle 80 %; the others are a rounded square."""
    shapes = _shapes(0.72 if maskable else 0.9)
    px = 1.0 / size
    rows = []
    for j in range(size):
        y = (j + 0.5) * px
        t = y
        bg = tuple(BACKDROP_TOP[i] + (BACKDROP_BOTTOM[i] - BACKDROP_TOP[i]) * t for i in range(3))
        row = bytearray()
        for i in range(size):
            x = (i + 0.5) * px
            c = list(bg)
            for dist, colour in shapes:
                d = dist(x, y)
                cover = min(1.0, max(0.0, 0.5 - d / px))
                if cover > 0:
                    c = [c[k] + (colour[k] - c[k]) * cover for k in range(3)]
            alpha = 1.0
            if not maskable:
                d = _rounded_box(x, y, 0.5, 0.5, 0.5, 0.5, corner)
                alpha = min(1.0, max(0.0, 0.5 - d / px))
            row += bytes((round(c[0]), round(c[1]), round(c[2]), round(255 * alpha)))
        rows.append(bytes(row))
    return rows


def png(rows):
    """A PNG file of RGBA rows."""
    h, w = len(rows), len(rows[0]) // 4

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# name -> (size, maskable); the manifest lists the first three.
ICONS = {
    "icon-192.png": (192, False),
    "icon-512.png": (512, False),
    "icon-maskable-512.png": (512, True),
    # iOS rounds the corners itself and wants no transparency.
    "apple-touch-icon.png": (180, True),
    "favicon-32.png": (32, False),
}


def make_all():
    return {name: png(draw(size, maskable)) for name, (size, maskable) in ICONS.items()}
