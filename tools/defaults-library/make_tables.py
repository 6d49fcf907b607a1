#!/usr/bin/env python3
"""Writes document/DefaultsLibraryTables.cpp: the text tables of the built-in
defaults library (edge profiles, sphere, light icon, direction arrow and the
object-style sample), each an array of keyword-format lines ended by a null.

Run from the repository root:  python3 tools/defaults-library/make_tables.py
The output is kept in the repository; run again only to change the content.
"""
import math
import sys

START = (0.0, 0.0049)
END = (0.0, 99.996101)

# Curve totals over the profile table: every profile is drawn with as few
# curves as its shape needs, then curves are split (without changing a
# shape) until the table holds exactly these.
LINEAR_TOTAL = 121
BEZIER_TOTAL = 189


class Path:
    def __init__(self, start=START):
        self.curves = []
        self.cur = start

    def L(self, *pts):
        self.curves.append(["Linear", [self.cur] + list(pts)])
        self.cur = pts[-1]
        return self

    def B(self, c1, c2, p):
        self.curves.append(["Bezier", [self.cur, c1, c2, p]])
        self.cur = p
        return self

    def arc(self, cx, cy, rx, ry, a0, a1, pieces=None):
        """Elliptic arc from angle a0 to a1 (degrees), from the current point."""
        span = a1 - a0
        n = pieces or max(1, int(math.ceil(abs(span) / 90.0 - 1e-9)))
        step = math.radians(span / n)
        k = 4.0 / 3.0 * math.tan(step / 4.0)
        for i in range(n):
            t0 = math.radians(a0) + i * step
            t1 = t0 + step
            p0 = self.cur
            p3 = (cx + rx * math.cos(t1), cy + ry * math.sin(t1))
            c1 = (cx + rx * math.cos(t0) - k * rx * math.sin(t0), cy + ry * math.sin(t0) + k * ry * math.cos(t0))
            c2 = (p3[0] + k * rx * math.sin(t1), p3[1] - k * ry * math.cos(t1))
            self.B(c1, c2, p3)
        return self

    # Arcs between the current point and a point straight above it.
    def bump(self, height, depth=None, outward=True, pieces=None):
        x, y = self.cur
        r = height / 2.0
        d = r if depth is None else depth
        return self.arc(x, y + r, d, r, -90, 90 if outward else -270, pieces)

    def corner_out(self, r, rx=None):
        """Convex quarter from (x, y) to (x + rx, y + r)."""
        x, y = self.cur
        return self.arc(x, y + r, rx or r, r, -90, 0)

    def corner_in(self, r, rx=None):
        """Convex quarter from (x, y) to (x - rx, y + r)."""
        x, y = self.cur
        rx = rx or r
        return self.arc(x - rx, y, rx, r, 0, 90)

    def scoop_out(self, r, rx=None):
        """Concave quarter from (x, y) to (x + rx, y + r)."""
        x, y = self.cur
        rx = rx or r
        return self.arc(x + rx, y, rx, r, 180, 90)

    def scoop_in(self, r, rx=None):
        """Concave quarter from (x, y) to (x - rx, y + r)."""
        x, y = self.cur
        rx = rx or r
        return self.arc(x, y + r, rx, r, 270, 180)

    def shallow(self, height, sag):
        """Circular arc to the point `height` above, bulging `sag` (negative: inward)."""
        x, y = self.cur
        c = height / 2.0
        s = abs(sag)
        r = (c * c + s * s) / (2 * s)
        half = math.degrees(math.asin(c / r))
        if sag > 0:
            return self.arc(x - (r - s), y + c, r, r, -half, half)
        return self.arc(x + (r - s), y + c, r, r, 180 + half, 180 - half)


def zigzag(x, y0, y1, teeth, amp):
    pts = []
    h = (y1 - y0) / teeth
    for i in range(teeth):
        pts.append((x + amp, y0 + h * (i + 0.5)))
        pts.append((x, y0 + h * (i + 1)))
    return pts


def profiles():
    P = []

    def add(name, path):
        P.append((name, path))

    add("Basic, Flat Sides", Path().L(END))
    add("Basic, Highlight Edges", Path().corner_out(4).L((4, 96)).corner_in(3.996101, 4))
    p = Path().bump(20).L((0, 80))
    p.cur = (0, 80)
    add("Bead, Double Edge", p.bump(19.996101))
    add("Bead, Medium", Path().L((0, 30)).bump(40).L(END))
    add("Bead, Small", Path().L((0, 40)).bump(20).L(END))
    add("Bevel, Small Front", Path().L((10, 10), (10, 99.996101)))
    add("Bevel, Small", Path().L((10, 10), (10, 90), END))
    add("Bevel, Medium Front", Path().L((17.5, 17.5049), (17.5, 99.996101)))
    add("Bevel, Medium", Path((0.0, -0.0049)).L((17.5, 17.5049), (17.5, 82.495102), END))
    add("Bevel, Large Front", Path().L((30, 30), (30, 99.996101)))
    add("Bevel, Large", Path().L((30, 30), (30, 70), END))
    add("Bevel, Power", Path().L((25, 10), (35, 25), (35, 75), (25, 90), END))
    add("Bevel, Power Grooves", Path().L((25, 10), (35, 25), (35, 35)).bump(10, 4, False)
        .L((35, 55)).bump(10, 4, False).L((35, 75), (25, 90), END))
    add("Bevel, Flat", Path().L((30, 10), (30, 90), END))
    add("Bevel, Flatter", Path().L((40, 6), (40, 94), END))
    add("Bevel with In-Point", Path().L((20, 20), (20, 40), (10, 50), (20, 60), (20, 80), END))
    add("Bevel with Point", Path().L((20, 20), (20, 40), (30, 50), (20, 60), (20, 80), END))
    add("Bevel with Scoop", Path().L((20, 20)).shallow(60, -10).L(END))
    add("Bowl, Crescent", Path().B((30, 5), (45, 25), (45, 50)).B((45, 75), (30, 95), (0, 99.996101))
        .B((15, 85), (22, 65), (22, 50)))
    add("Bowl, L", Path().scoop_out(30).L((30, 99.996101)))
    add("Bowl, T", Path().scoop_out(30).L((30, 70)).scoop_in(29.996101, 30))
    add("Bulb, Holiday", Path().L((5, 5), (5, 12)).B((30, 20), (50, 45), (45, 65))
        .B((40, 82), (20, 95), (0, 99.996101)))
    add("Bulb, Light", Path().L((8, 0.0049), (8, 6), (12, 9), (8, 12), (12, 15), (8, 18), (8, 25))
        .B((20, 30), (20, 40), (20, 45)).arc(0, 70, 45, 29.996101, -34, 0).arc(0, 70, 45, 29.996101, 0, 90))
    add("Chiseled", Path().L((25, 25), END))
    add("Chiseled, Beveled", Path().L((10, 5), (25, 25), (25, 35), END))
    add("Chiseled, Double", Path().L((25, 30), (10, 50), (25, 70), END))
    add("Chiseled, Small Lip", Path().L((5, 0.0049), (5, 5), (25, 25), END))
    add("Chiseled, Medium Lip", Path().L((10, 0.0049), (10, 10), (30, 30), END))
    add("Chiseled, Large Lip", Path().L((15, 0.0049), (15, 15), (35, 35), END))
    add("Chiseled, Rounded", Path().L((25, 25)).B((25, 60), (15, 95), END))
    add("Chiseled, Steps", Path().L((10, 0.0049), (10, 10), (20, 10), (20, 20), (30, 20), (30, 30), END))
    add("Circle, Rim", Path().L((10, 0.0049), (10, 10)).bump(80, 40).L((10, 99.996101), END))
    add("Circle, Shallow", Path().shallow(99.9912, 20))
    add("Circle, Shallow Flanged", Path().L((5, 5), (5, 15)).shallow(70, 20).L((5, 95), END))
    add("Circle, Shallow Scooped", Path().shallow(60, 20).shallow(39.9912, -8))
    add("Constructionist 1", Path().L((20, 0.0049), (20, 30), (10, 30), (10, 70), (20, 70), (20, 99.996101), END))
    add("Constructionist 2", Path().L((20, 0.0049), (20, 25), (10, 35), (10, 45)).bump(20, 10).L((10, 75), (20, 80), (20, 99.996101), END))
    p = Path()
    for i in range(4):
        p.B((p.cur[0] + 8, p.cur[1] + 6.25), (p.cur[0] + 8, p.cur[1] + 6.25), (0, p.cur[1] + 12.5))
        p.B((-8, p.cur[1] + 6.25), (-8, p.cur[1] + 6.25), (0, p.cur[1] + 12.5 if i < 3 else 99.996101))
    add("Corrugated", p)
    add("Deco 1", Path().L((10, 0.0049), (10, 10), (20, 10), (20, 20)).corner_out(10).L((30, 70)).corner_in(10)
        .L((20, 90), (10, 90), (10, 99.996101), END))
    add("Deco 2", Path().L((15, 15), (15, 25)).bump(20, 15).L((15, 55)).bump(20, 15).L((15, 85), END))

    def fins(name, count, width, stepped, reach):
        p = Path()
        gap = (100.0 - count * width) / (count + 1)
        y = 0.0049
        pts = []
        for i in range(count):
            y += gap
            x = reach * (i + 1) / count if stepped else reach
            pts += [(0, y), (x, y), (x, y + width), (0, y + width)]
            y += width
        pts.append(END)
        add(name, p.L(*pts))

    fins("Fins, Thin", 4, 2, False, 30)
    fins("Fins, Thin Stepped", 4, 2, True, 30)
    fins("Fins, Medium", 3, 6, False, 35)
    fins("Fins, Medium Stepped", 3, 6, True, 35)
    fins("Fins, Large", 2, 14, False, 45)
    fins("Fins, Large Stepped", 2, 14, True, 45)
    add("Flare, Curved", Path().B((0, 60), (10, 95), (40, 99.996101)))
    add("Flare, Straight", Path().L((0, 50), (40, 99.996101)))
    add("Grooves, Beveled", Path().L((0, 20), (-5, 25), (0, 30), (0, 45), (-5, 50), (0, 55), (0, 70), (-5, 75), (0, 80), END))
    p = Path().L((0, 30))
    for i in range(4):
        p.bump(10, 3, False)
    add("Grooves, Small", p.L(END))
    p = Path().L((0, 20))
    for i in range(3):
        p.bump(20, 8, False)
    add("Grooves, Large", p.L(END))
    p = Path().L((10, 10), (10, 32))
    for i in range(3):
        p.bump(12, 5, False)
    add("Grooves, 3 Inlaid", p.L((10, 90), END))
    add("Halo", Path().arc(0, 30.0049, 30, 30, -90, 90, 2).L(END))
    add("Heart", Path().B((10, 20), (50, 45), (50, 70)).B((50, 90), (35, 99.996101), (25, 99.996101))
        .B((12, 99.996101), (0, 92), (0, 80)))
    add("Heart, Clipped", Path().L((20, 0.0049)).B((40, 25), (50, 45), (50, 70)).B((50, 90), (35, 99.996101), (25, 99.996101))
        .B((12, 99.996101), (0, 92), (0, 80)))
    add("Outline", Path().L((10, 0.0049), (10, 99.996101), END))
    add("Outline, Box", Path().L((20, 0.0049), (20, 10), (10, 10), (10, 90), (20, 90), (20, 99.996101), END))
    add("Outline, Pressed Box", Path().L((20, 0.0049), (20, 10), (10, 15), (10, 85), (20, 90), (20, 99.996101), END))
    add("Outline, Rounded Box", Path().L((15, 0.0049)).corner_out(10, 5).L((20, 90)).corner_in(9.996101, 5).L(END))
    add("Pipe, Full", Path().L((0, 50)).arc(84, 50, 84, 50, 180, 540).L(END))
    add("Piping, Small", Path().arc(0, 10.0049, 10, 10, -90, 90, 2).L(END))
    add("Piping, Large", Path().arc(0, 25.0049, 25, 25, -90, 90, 2).L(END))
    for n in (2, 3, 4, 10):
        add("Pleats, %d" % n, Path().L(*zigzag(0, 0.0049, 99.996101, n, 80.0 / (n + 2))))
    add("Point, Small", Path().L((0, 40), (10, 50), (0, 60), END))
    add("Point, Medium", Path().L((0, 25), (25, 50), (0, 75), END))
    add("Point, Wide", Path().L((0, 10), (20, 50), (0, 90), END))
    add("Point, Full", Path().L((50, 50), END))
    p = Path().arc(0, 50, 40, 49.9951, -90, -30)
    p.bump(8, 3, False).arc(0, 50, 40, 49.9951, -20, 20).bump(8, 3, False).arc(0, 50, 40, 50, 30, 90)
    add("Round & Grooved", p)
    add("Round Edges, Small", Path().corner_out(10).L((10, 90)).corner_in(9.996101, 10))
    add("Round Edges, Large", Path().corner_out(30).L((30, 70)).corner_in(29.996101, 30))
    p = Path().corner_out(20).L((20, 35))
    for i in range(3):
        p.bump(10, 3, False)
    p.L((20, 80))
    add("Round Edges + 3 Grooves", p.corner_in(19.996101, 20))
    add("Round, Bubble Rims", Path().bump(14, 7).bump(72, 30).bump(13.9912, 7))
    add("Round, Bumper", Path().bump(99.9912, 30))
    add("Round, Butterfly Rims", Path().B((20, 0.0049), (25, 15), (10, 25)).bump(50, 30).B((25, 85), (20, 99.996101), END))
    add("Round, Double", Path().bump(50, 25).bump(49.9912, 25))
    add("Round, Half", Path().L((0, 25)).bump(50, 25).L(END))
    add("Round, Mushroom Cap", Path().L((10, 35), (-15, 40)).B((-15, 80), (40, 99.996101), (40, 70))
        .B((40, 50), (20, 35), (0, 35)))
    add("Round, Quarter", Path().arc(0, 100, 30, 99.9951, -90, 0))
    add("Scallops, 2 Point", Path().shallow(50, -12).shallow(49.9912, -12))
    add("Scallops, 3 Point", Path().shallow(33.33, -8).shallow(33.33, -8).shallow(33.3312, -8))
    add("Scoop, Full", Path().shallow(99.9912, -30))
    add("Scoop, Half", Path().scoop_out(50, 30).L((30, 99.996101)))
    add("Semicircle", Path().bump(99.9912, 50))

    def striped(name, stripes):
        p = Path()
        cuts = [180.0 * (i + 1) / (stripes + 1) - 90.0 for i in range(stripes)]
        a = -90.0
        for c in cuts:
            p.arc(0, 50, 50, 49.9951, a, c - 2)
            p.L((0.94 * 50 * math.cos(math.radians(c)), 50 + 0.94 * 49.9951 * math.sin(math.radians(c))),
                (50 * math.cos(math.radians(c + 2)), 50 + 49.9951 * math.sin(math.radians(c + 2))))
            a = c + 2
        p.arc(0, 50, 50, 49.9951, a, 90)
        add(name, p)

    striped("Semicircle, 4 Stripe", 4)
    striped("Semicircle, 6 Stripe", 6)
    add("Semicircle, Grooved", Path().arc(0, 50, 50, 49.9951, -90, -10).L((40, 50 + 49.9951 * math.sin(math.radians(-10))))
        .bump(2 * 49.9951 * math.sin(math.radians(10)), 6, False).L((50 * math.cos(math.radians(10)), 50 + 49.9951 * math.sin(math.radians(10))))
        .arc(0, 50, 50, 49.9951, 10, 90))
    add("Semicircle, Scooped", Path().arc(0, 50, 50, 49.9951, -90, -20).shallow(2 * 49.9951 * math.sin(math.radians(20)), -6)
        .arc(0, 50, 50, 49.9951, 20, 90))
    add("Shrinkwrap", Path().B((3, 1), (5, 4), (5, 10)).L((5, 90)).B((5, 96), (3, 99), END))
    add("Star, Overhang", Path().L((-35, 20), (30, 50), (-35, 80), END))
    add("Star, Overhanging", Path().L((-20, 25), (25, 50), (-20, 75), END))
    add("Star, Shallow", Path().L((10, 25), (0, 50), (10, 75), END))
    add("Star, Sharp", Path().L((-10, 10), (40, 50), (-10, 90), END))
    add("Steps", Path().L(*[q for i in range(5) for q in ((8 * (i + 1), 10 * i + 0.0049), (8 * (i + 1), 10 * (i + 1)))],
                          (40, 60), (32, 60), (32, 70), (24, 70), (24, 80), (16, 80), (16, 90), (8, 90), (8, 99.996101), END))
    add("Thrashed", Path().L((6, 8), (2, 14), (12, 22), (5, 31), (16, 40), (9, 47), (14, 58), (4, 66), (11, 73),
                              (3, 82), (9, 90), END))
    add("Threads", Path().L(*zigzag(0, 0.0049, 99.996101, 16, 4)))
    add("Tiers, Beveled", Path().L((10, 10), (10, 20), (20, 30), (20, 40), (30, 50), (30, 70), (20, 80), (20, 85),
                                   (10, 95), END))
    add("Tiers, Rounded", Path().corner_out(10).L((10, 20)).corner_out(10).L((20, 40)).corner_out(10).L((30, 70))
        .corner_in(10).L((20, 90)).corner_in(9.996101, 10))
    add("Tongue, Beveled", Path().L((0, 30), (15, 35), (25, 40), (25, 60), (15, 65), (0, 70), END))
    add("Tongue, Small", Path().L((0, 40), (10, 40)).bump(20, 8).L((0, 60), END))
    add("Tongue, Large", Path().L((0, 30), (20, 30)).bump(40, 15).L((0, 70), END))
    add("VexCave", Path().B((30, 10), (30, 40), (15, 50)).B((0, 60), (0, 90), (15, 99.996101)))
    add("VexCave, Pouting", Path().B((30, 10), (30, 40), (15, 50)).B((0, 60), (-5, 85), (5, 90)).B((15, 95), (10, 99.996101), END))
    add("Wacko", Path().B((40, 5), (-20, 20), (20, 35)).B((50, 45), (5, 55), (10, 65))
        .B((45, 75), (-10, 99.996101), END))
    p = Path()
    for i in range(3):
        y = p.cur[1]
        p.B((12, y + 8.33), (12, y + 8.33), (0, y + 16.67)).B((-12, y + 25), (-12, y + 25), (0, y + 33.33 if i < 2 else 99.996101))
    add("Wavey", p)
    return P


def split_bezier(pts):
    p0, p1, p2, p3 = pts

    def mid(a, b):
        return ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    a, b, c = mid(p0, p1), mid(p1, p2), mid(p2, p3)
    d, e = mid(a, b), mid(b, c)
    f = mid(d, e)
    return [p0, a, d, f], [f, e, c, p3]


def split_linear(pts):
    if len(pts) > 2:
        k = len(pts) // 2
        return pts[:k + 1], pts[k:]
    a, b = pts
    m = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    return [a, m], [m, b]


def balance(P):
    """Splits curves (shapes unchanged) until the totals are met."""
    fixed = {"Basic, Flat Sides", "Bevel, Medium"}
    for kind, total in (("Linear", LINEAR_TOTAL), ("Bezier", BEZIER_TOTAL)):
        have = sum(1 for _, p in P for c in p.curves if c[0] == kind)
        if have > total:
            sys.exit("too many %s curves: %d > %d" % (kind, have, total))
        turn = 0
        while have < total:
            progressed = False
            for name, p in P:
                if have >= total:
                    break
                if name in fixed:
                    continue
                # The longest curve of that kind in the profile is split.
                best = None
                for i, c in enumerate(p.curves):
                    if c[0] != kind:
                        continue
                    span = math.dist(c[1][0], c[1][-1]) + len(c[1])
                    if best is None or span > best[0]:
                        best = (span, i)
                if best is None or (turn > 0 and kind == "Linear" and len(p.curves) > 6):
                    continue
                i = best[1]
                first, second = (split_bezier if kind == "Bezier" else split_linear)(p.curves[i][1])
                p.curves[i:i + 1] = [[kind, first], [kind, second]]
                have += 1
                progressed = True
            turn += 1
            if not progressed:
                sys.exit("cannot reach the %s total" % kind)


def num(v):
    s = "%f" % v
    return "0.000000" if s == "-0.000000" else s


def curve_lines(kind, pts, head, tail):
    out = ["begin Curve2", "type " + kind]
    out += ["p %s %s" % (num(x), num(y)) for x, y in pts]
    out += ["attachedHead %d" % head, "attachedTail %d" % tail, "closed 0", "end Curve2"]
    return out


def quote(s):
    return '"' + s.replace('"', '\\"') + '"'


def profile_lines(name, filename, curves, closed):
    out = ["begin ProfileI", "name " + quote(name), "filename " + quote(filename), 'layer ""',
           "begin InputProfile2", "begin CompositeCurve2", "closed %d" % closed]
    n = len(curves)
    for i, (kind, pts) in enumerate(curves):
        head = 1 if closed or i > 0 else 0
        tail = 1 if closed or i < n - 1 else 0
        out += curve_lines(kind, pts, head, tail)
    out += ["end CompositeCurve2", "end InputProfile2", "end ProfileI"]
    return out


def check_profiles(P):
    xs = []
    for name, p in P:
        prev = None
        for kind, pts in p.curves:
            if prev is not None and math.dist(prev, pts[0]) > 1e-6:
                sys.exit("%s: curves do not join" % name)
            prev = pts[-1]
            xs += [q[0] for q in pts]
            if max(q[1] for q in pts) > 100.0001 or min(q[1] for q in pts) < -0.005:
                sys.exit("%s: height outside 0..100" % name)
        first = p.curves[0][1][0]
        if first[0] != 0 or abs(first[1]) >= 0.005:
            sys.exit("%s: does not start at the origin" % name)
    if min(xs) != -35 or max(xs) > 168.0001:
        sys.exit("depth outside -35..168: %f %f" % (min(xs), max(xs)))


def object_header(name, filename):
    return ["begin ObjectP", "name " + quote(name), "enabled 1", "translate 0.000000 0.000000 0.000000",
            "rotate 0.000000 0.000000 0.000000", "scale 1.000000 1.000000 1.000000",
            "origin 0.000000 0.000000 0.000000", 'parent "root"', "filename " + quote(filename)] + \
           ['material %d "defaultMtl"' % i for i in range(6)]


def v3(tag, v):
    return "%s %s %s %s" % (tag, num(v[0]), num(v[1]), num(v[2]))


def sphere_table():
    segments, bands = 40, 20
    pts, uvs, faces = [], [], []
    pts.append((0, 1, 0))
    uvs.append((0.5, 1, 0))
    for b in range(1, bands):
        lat = math.pi / 2 - math.pi * b / bands
        for s in range(segments):
            lon = 2 * math.pi * s / segments
            pts.append((math.cos(lat) * math.cos(lon), math.sin(lat), math.cos(lat) * math.sin(lon)))
        for s in range(segments + 1):
            uvs.append((s / segments, 1 - b / bands, 0))
    pts.append((0, -1, 0))
    uvs.append((0.5, 0, 0))
    bottom_p, bottom_t = len(pts) - 1, len(uvs) - 1

    def P(b, s):  # ring b in 1..bands-1
        return 1 + (b - 1) * segments + s % segments

    def T(b, s):
        return 1 + (b - 1) * (segments + 1) + s

    for s in range(segments):
        faces.append([(0, 0), (P(1, s + 1), T(1, s + 1)), (P(1, s), T(1, s))])
    for b in range(1, bands - 1):
        for s in range(segments):
            faces.append([(P(b, s), T(b, s)), (P(b, s + 1), T(b, s + 1)), (P(b + 1, s + 1), T(b + 1, s + 1)),
                          (P(b + 1, s), T(b + 1, s))])
    for s in range(segments):
        faces.append([(P(bands - 1, s), T(bands - 1, s)), (P(bands - 1, s + 1), T(bands - 1, s + 1)),
                      (bottom_p, bottom_t)])
    lines = object_header("sphere", "models/sphere.obj") + ["begin GeometryCmd"]
    lines += [v3("v", p) for p in pts] + [v3("vt", t) for t in uvs] + [v3("vn", p) for p in pts]
    lines.append("# %d vertices  %d texture vertices  %d normals" % (len(pts), len(uvs), len(pts)))
    for f in faces:
        lines.append("f%d 0 " % len(f) + " ".join("%d/%d/%d" % (p, t, p) for p, t in f))
    lines += ["# %d elements" % len(faces), "end GeometryCmd", "end ObjectP"]
    assert (len(pts), len(uvs)) == (762, 781)
    return lines


def arrow_table(name):
    """An arrow along y: a cone head over a round shaft, 13 sides, every ring
    carrying a copy of its first point so that the seam closes."""
    n = 13
    head_r, shaft_r = 19.34, 7.5
    tip_y, rim_y, base_y = 232.53, 192.53, 126.875
    pts, nrm, faces = [], [], []

    def ring(radius, y, normal):
        first = len(pts)
        for s in range(n + 1):
            a = 2 * math.pi * (s % n) / n
            pts.append((radius * math.cos(a), y, radius * math.sin(a)))
            nrm.append(normal(a))
        return first

    slope = math.atan2(head_r, tip_y - rim_y)

    def cone_normal(a):
        return (math.cos(slope) * math.cos(a), math.sin(slope), math.cos(slope) * math.sin(a))

    # Cone: one tip point per side, for its own normal.
    tips = len(pts)
    for s in range(n):
        a = 2 * math.pi * (s + 0.5) / n
        pts.append((0, tip_y, 0))
        nrm.append(cone_normal(a))
    rim = ring(head_r, rim_y, cone_normal)
    for s in range(n):
        faces.append([tips + s, rim + s + 1, rim + s])
    # Underside of the head.
    down = lambda a: (0, -1, 0)
    under_out = ring(head_r, rim_y, down)
    under_in = ring(shaft_r, rim_y, down)
    for s in range(n):
        faces.append([under_out + s, under_out + s + 1, under_in + s + 1, under_in + s])
    # Shaft.
    side = lambda a: (math.cos(a), 0, math.sin(a))
    top = ring(shaft_r, rim_y, side)
    bottom = ring(shaft_r, base_y, side)
    for s in range(n):
        faces.append([bottom + s, bottom + s + 1, top + s + 1, top + s])
    # Bottom cap: one centre point per side.
    cap = ring(shaft_r, base_y, down)
    centres = len(pts)
    for s in range(n):
        pts.append((0, base_y, 0))
        nrm.append((0, -1, 0))
    for s in range(n):
        faces.append([centres + s, cap + s, cap + s + 1])
    # Triangles first, then quads, as the model was stored.
    faces.sort(key=len)
    assert len(pts) == 110 and sum(len(f) == 3 for f in faces) == 26 and sum(len(f) == 4 for f in faces) == 26
    lines = object_header(name, "models/lightIcon.obj") + ["begin GeometryCmd"]
    lines += [v3("v", p) for p in pts] + [v3("vn", v) for v in nrm]
    lines.append("# %d vertices  0 texture vertices  %d normals" % (len(pts), len(nrm)))
    for f in faces:
        lines.append("f%d -1 " % len(f) + " ".join("%d//%d" % (p, p) for p in f))
    lines += ["# %d elements" % len(faces), "end GeometryCmd", "end ObjectP"]
    return lines


def style_face_curves():
    """A closed outline of 47 Bezier curves: a rounded lozenge with scalloped
    sides, scaled into its frame."""
    count = 47
    samples = []
    for i in range(count):
        t = 2 * math.pi * i / count
        r = 1 + 0.06 * math.cos(6 * t)
        samples.append((0.75 * r * math.cos(t), r * math.sin(t)))
    curves = []
    for i in range(count):
        p0, p3 = samples[i], samples[(i + 1) % count]
        pm, pn = samples[i - 1], samples[(i + 2) % count]
        c1 = (p0[0] + (p3[0] - pm[0]) / 6, p0[1] + (p3[1] - pm[1]) / 6)
        c2 = (p3[0] - (pn[0] - p0[0]) / 6, p3[1] - (pn[1] - p0[1]) / 6)
        curves.append(["Bezier", [p0, c1, c2, p3]])
    xs = [q[0] for _, c in curves for q in c]
    ys = [q[1] for _, c in curves for q in c]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)

    def fit(q):
        return (247.79 + (q[0] - x0) * (293.94 - 247.79) / (x1 - x0),
                71.09 + (q[1] - y0) * (133.25 - 71.09) / (y1 - y0))
    return [[k, [fit(q) for q in c]] for k, c in curves]


def style_table():
    lines = ["begin ObjectXStyle", 'name "defaultObjXStyle"', "trackProfile 1", "trackProperties 1", "trackXScale 1",
             'perim "Bevel, Medium"', "perimXScale 1", "frontFaceOffset 0", "spikeAngle 0", "pullBackDistance 0.1",
             "depth 20", "frontPart 1", "backPart 1", "perimPart 1", "holePart 1", "frontMtlidx 0", "backMtlidx 0",
             "begin perimProperties", "mtlInterval 0 0.000000 1.000000 0", "end perimProperties"]
    lines += ['material %d "defaultMtl"' % i for i in range(6)]
    lines += ["mitreMethod fast", "end ObjectXStyle"]
    lines += ["begin ObjectX", 'name "defaultObjXStyleObject"', "enabled 1", "translate -1.028885 -6.948200 0.000000",
              "rotate 0.000000 0.000000 0.000000", "scale 1.000000 1.000000 1.000000",
              "origin 1.028885 6.948200 -9.999510", 'parent "root"', "hardShadingAngle 40.000000", "mapAutoFit 1",
              'mapType "MAP_TYPE_UV"', "mapScale 1.000000 1.000000 1.000000", "mapPosition 0.000000 0.000000 0.000000",
              "mapRotation 0.000000 0.000000 0.000000", "mapRepeatX 0", "mapRepeatY 0", "mapMirrorX 0", "mapMirrorY 0",
              "mapProportional 1", 'face "defaultObjXStyleProfile"', 'style "defaultObjXStyle"',
              "flatPreview 3.000000", "flatRender 0.500000", "selected 1", "meshingOn 0", "draftTileResolution 25 25",
              "bestTileResolution 15 15", "draftEdgeMeshing 10", "bestEdgeMeshing 5", "end ObjectX"]
    lines += ["begin ProfileL", 'name "Bevel, Medium"', "libIdx 8", "load", "end ProfileL"]
    lines += profile_lines("defaultObjXStyleProfile", "Object Style Scene layout.ai,-1,364611", style_face_curves(), 1)
    return lines


def c_string(line):
    return '"' + line.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    P = profiles()
    assert len(P) == 107, len(P)
    assert P[8][0] == "Bevel, Medium"
    balance(P)
    check_profiles(P)
    table1 = []
    for name, p in P:
        table1 += profile_lines(name, ",0,0", p.curves, 0)
    tables = [table1, sphere_table(), arrow_table("lightIcon"), arrow_table("directionIcon"), style_table()]
    out = ["// The text tables of the built-in defaults library, one keyword-format line",
           "// a string, each table ended by a null pointer.",
           "// Written by tools/defaults-library/make_tables.py; edit that script, not this file.",
           "// clang-format off",
           '#include "document/DefaultsLibraryTables.h"', ""]
    for i, t in enumerate(tables, 1):
        out.append("const char* const kDefaultsLibraryTable%d[] = {" % i)
        out += ["    %s," % c_string(line) for line in t]
        out += ["    nullptr};", ""]
    with open("document/DefaultsLibraryTables.cpp", "w") as f:
        f.write("\n".join(out))
    lin = sum(1 for _, p in P for c in p.curves if c[0] == "Linear")
    bez = sum(1 for _, p in P for c in p.curves if c[0] == "Bezier")
    print("profiles %d, curves %d (%d linear, %d Bezier); lines %s" % (len(P), lin + bez, lin, bez,
                                                                      [len(t) for t in tables]))


if __name__ == "__main__":
    main()
