#!/usr/bin/env python3
"""Draws the drawing windows' 26 tool cursors and the 12 x 12 arrow as XPM files in views/cursors/.

Every cursor is black strokes with a white rim on a transparent ground, 32 x 32; the hot spot of each is in
views/v_cursors.cpp. Run it again after changing a picture; the files are kept in the repository.
"""
import math
import os

SIZE = 32
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'views', 'cursors')


class Pic:
    def __init__(self, size=SIZE):
        self.size = size
        self.ink = set()

    def dot(self, x, y):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.ink.add((x, y))

    def line(self, x0, y0, x1, y1):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.dot(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n))

    def poly(self, *pts, closed=False):
        pts = list(pts)
        if closed:
            pts.append(pts[0])
        for a, b in zip(pts, pts[1:]):
            self.line(*a, *b)

    def circle(self, cx, cy, r):
        for k in range(64):
            t = 2 * math.pi * k / 64
            self.dot(round(cx + r * math.cos(t)), round(cy + r * math.sin(t)))

    def rect(self, x0, y0, x1, y1):
        self.poly((x0, y0), (x1, y0), (x1, y1), (x0, y1), closed=True)

    def cross(self, cx, cy, r=7):
        self.line(cx - r, cy, cx - 2, cy)
        self.line(cx + 2, cy, cx + r, cy)
        self.line(cx, cy - r, cx, cy - 2)
        self.line(cx, cy + 2, cx, cy + r)

    def arrow(self):
        self.poly((0, 0), (0, 15), (4, 11), (7, 17), (9, 16), (6, 10), (11, 10), closed=True)

    def xpm(self, name):
        rim = set()
        for (x, y) in self.ink:
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    p = (x + dx, y + dy)
                    if p not in self.ink and 0 <= p[0] < self.size and 0 <= p[1] < self.size:
                        rim.add(p)
        rows = []
        for y in range(self.size):
            rows.append(''.join('.' if (x, y) in self.ink else 'o' if (x, y) in rim else ' '
                                for x in range(self.size)))
        body = ',\n'.join('"%s"' % r for r in rows)
        return ('/* XPM */\nstatic const char *%s[] = {\n"%d %d 3 1",\n"  c None",\n". c #000000",\n'
                '"o c #FFFFFF",\n%s};\n' % (name.lower(), self.size, self.size, body))


def badge(p, kind):
    """A small sign in the lower right quarter that tells the tool."""
    if kind == 'plus':
        p.line(20, 25, 28, 25); p.line(24, 21, 24, 29)
    elif kind == 'minus':
        p.line(20, 25, 28, 25)
    elif kind == 'knife':
        p.poly((18, 29), (29, 18), (30, 20), (20, 30), closed=True)
    elif kind == 'chain':
        p.circle(21, 25, 3); p.circle(27, 25, 3)
    elif kind == 'broken':
        p.circle(20, 25, 3); p.circle(28, 25, 3); p.line(23, 21, 25, 29)
    elif kind == 'sec':
        p.poly((18, 28), (22, 21), (26, 27), (30, 20))
    elif kind == 'copy':
        p.rect(18, 18, 25, 25); p.rect(22, 22, 29, 29)
    elif kind == 'mirror':
        p.line(24, 17, 24, 30); p.poly((22, 19), (18, 24), (22, 29), closed=True)
        p.poly((26, 19), (30, 24), (26, 29), closed=True)
    elif kind == 'pen':
        p.poly((18, 30), (19, 26), (28, 17), (31, 20), (22, 29), closed=True)
    elif kind == 'half':
        p.rect(18, 18, 30, 30); p.line(18, 30, 30, 18)
    elif kind == 'square':
        p.rect(19, 19, 29, 29)
    elif kind == 'text':
        p.line(19, 19, 29, 19); p.line(24, 19, 24, 30)
    elif kind == 'rotate':
        p.circle(24, 24, 5); p.poly((27, 17), (29, 20), (26, 21))
    elif kind == 'photo':
        p.rect(17, 20, 31, 30); p.circle(24, 25, 3); p.line(20, 18, 23, 18)
    elif kind == 'find':
        p.circle(23, 23, 4); p.line(26, 26, 30, 30)
    elif kind == 'exchange':
        p.poly((18, 21), (30, 21), (27, 18)); p.poly((30, 27), (18, 27), (21, 30))
    elif kind == 'group':
        p.rect(17, 17, 23, 23); p.rect(25, 17, 31, 23); p.rect(21, 25, 27, 31)
    elif kind == 'area':
        p.poly((18, 30), (18, 20), (24, 17), (30, 22), (28, 30), closed=True)
    elif kind == 'delrect':
        p.rect(17, 17, 31, 31); p.line(20, 20, 28, 28); p.line(28, 20, 20, 28)
    elif kind == 'measure':
        p.rect(17, 21, 31, 27)
        for x in range(19, 31, 3):
            p.line(x, 21, x, 23)
    elif kind == 'measurel':
        p.line(17, 30, 30, 17)
        for k in range(3):
            p.line(19 + 4 * k, 26 - 4 * k, 21 + 4 * k, 28 - 4 * k)


# name, kind of base (cross: hot spot in the middle; arrow: at the top-left tip; zoom), badge
CURSORS = [
    ('ZOOM', 'zoom', None), ('CONNECT', 'cross', 'chain'), ('SELECT', 'arrow', None),
    ('MEASURE', 'cross', 'measure'), ('MEASUREL', 'cross', 'measurel'), ('ADDCUR', 'cross', 'plus'),
    ('DELCUR', 'cross', 'minus'), ('KnifeCUR', 'cross', 'knife'), ('CONCAT1', 'cross', 'chain'),
    ('MARYSEC', 'cross', 'sec'), ('COPYCUR', 'arrow', 'copy'), ('MIRRORCUR', 'arrow', 'mirror'),
    ('PENCIL', 'pencil', None), ('DISCONNECT', 'cross', 'broken'), ('ADDSEC', 'cross', 'sec'),
    ('HALFCURSOR', 'cross', 'half'), ('SQUECURSOR', 'cross', 'square'), ('EDITPEN', 'arrow', 'pen'),
    ('EDITTEXT', 'arrow', 'text'), ('ROTATECUR', 'cross', 'rotate'), ('Foto', 'cross', 'photo'),
    ('FINDPOINT', 'cross', 'find'), ('ExChange', 'arrow', 'exchange'), ('Group', 'arrow', 'group'),
    ('FindArea', 'arrow', 'area'), ('DELRECT', 'arrow', 'delrect'),
]


def cursor(base, kind):
    p = Pic()
    if base == 'cross':
        p.cross(8, 8)
    elif base == 'arrow':
        p.arrow()
    elif base == 'zoom':
        p.circle(12, 12, 8); p.line(18, 18, 28, 28); p.line(19, 18, 29, 28)
        p.line(8, 12, 16, 12); p.line(12, 8, 12, 16)
    elif base == 'pencil':
        p.poly((0, 31), (2, 24), (22, 4), (27, 9), (7, 29), closed=True); p.line(2, 24, 7, 29)
    if kind:
        badge(p, kind)
    return p


def arrow12():
    """The active point's arrow: black outline, red inside, on white; the tip is the bottom right pixel."""
    rows = [
        "oooooooooooo",
        "o..........o",
        "o.rrrrrrr.oo",
        "o.rrrrrr.ooo",
        "o.rrrrrr.ooo",
        "o.rrrrrrr.oo",
        "o.rrr.rrrr.o",
        "o.rr.o.rrrr.",
        "o.r.ooo.rrr.",
        "o..ooooo.rr.",
        "o.ooooooo.r.",
        "oooooooooo..",
    ]
    # Drawn with the head at the top left, then turned half round so that the tip lands on the corner.
    turned = [r[::-1] for r in reversed(rows)]
    rows = ['o' * 12] + ['o' + r[:11] for r in turned[:11]]
    body = ',\n'.join('"%s"' % r for r in rows)
    return ('/* XPM */\nstatic const char *arrow[] = {\n"12 12 3 1",\n"o c #FFFFFF",\n". c #000000",\n'
            '"r c #FF0000",\n%s};\n' % body)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, base, kind in CURSORS:
        with open(os.path.join(OUT, name + '.xpm'), 'w') as f:
            f.write(cursor(base, kind).xpm(name))
    with open(os.path.join(OUT, 'ARROW.xpm'), 'w') as f:
        f.write(arrow12())


if __name__ == '__main__':
    main()
