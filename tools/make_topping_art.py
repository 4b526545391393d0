#!/usr/bin/env python3
"""Draws the topping table's SVG art into assets/sprites/topping/: the four
pizza bases, the sauce and cheese art of each shape (turned into the layer
pictures by make_layers.py), the pepper shaker and its specks, five toppings
with their cooked and burnt looks, button icons and hints.

The shapes are the dough kitchen's: 0 round, 1 rounded square, 2 heart,
3 star. Their outlines are made here as point lists, so the same outline
gives the art, the layers and the base's collider (print_outlines()).
Standard library only; run from the repository root."""
import math
import os
import random
import sys

OUT = os.path.join("assets", "sprites", "topping")
OUTLINE = "#4a2412"


def shape_points(shape, radius, n=120):
    """Outline of a shape around (0, 0), y up, about `radius` units across the half."""
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        if shape == 0:
            x, y = math.cos(t), math.sin(t)
        elif shape == 1:  # a squircle: a square with soft corners
            c, s = math.cos(t), math.sin(t)
            k = (abs(c) ** 5 + abs(s) ** 5) ** (-1 / 5)
            x, y = c * k * 0.9, s * k * 0.9
        elif shape == 2:  # heart
            x = 16 * math.sin(t) ** 3 / 17
            y = (13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)) / 17 + 0.12
        else:  # a soft five-point star, a tip up
            a = t - math.pi / 2
            r = 0.62 + 0.38 * ((1 + math.cos(5 * a)) / 2) ** 1.6
            x, y = r * math.cos(t), r * math.sin(t)
        pts.append((x * radius, y * radius))
    return pts


def path(pts, cx, cy, scale=1.0):
    """SVG path (y down) of points around (cx, cy), `scale` px per unit."""
    d = "M" + " L".join("%.1f,%.1f" % (cx + x * scale, cy - y * scale) for x, y in pts)
    return d + " Z"


def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<defs>%s</defs>\n%s\n</svg>\n' % (w, h, w, h, defs, body))


def write(name, text):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)


def inside(pts, x, y):
    c = False
    j = len(pts) - 1
    for i in range(len(pts)):
        (xi, yi), (xj, yj) = pts[i], pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            c = not c
        j = i
    return c


# ---------------------------------------------------------------- bases and layers

BASE_R = 1.4      # units; the base art is 300 px (3 units) square
SAUCE_R = 1.18    # the layer art is 256 px (2.56 units) square
CHEESE_R = 1.08


def base(shape):
    pts = shape_points(shape, BASE_R)
    inner = shape_points(shape, BASE_R * 0.86)
    defs = ('<radialGradient id="crust" cx="45%" cy="38%" r="70%"><stop offset="0%" stop-color="#f3c27e"/>'
            '<stop offset="100%" stop-color="#c97f3c"/></radialGradient>'
            '<radialGradient id="dough" cx="45%" cy="40%" r="70%"><stop offset="0%" stop-color="#fff3da"/>'
            '<stop offset="100%" stop-color="#f0d39c"/></radialGradient>')
    body = ('<path d="%s" fill="#000" opacity="0.18"/>' % path(pts, 154, 158, 100) +
            '<path d="%s" fill="url(#crust)" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % (path(pts, 150, 150, 100), OUTLINE) +
            '<path d="%s" fill="url(#dough)" stroke="#b86b2e" stroke-width="3" stroke-linejoin="round" opacity="0.95"/>' % path(inner, 150, 150, 100))
    rnd = random.Random(10 + shape)
    for _ in range(14):  # flour dust and air bubbles in the crust ring
        a = rnd.uniform(0, 2 * math.pi)
        px, py = pts[int(a / (2 * math.pi) * len(pts)) % len(pts)]
        k = rnd.uniform(0.9, 0.96)
        body += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#fff4d8" opacity="0.7"/>' % (150 + px * 100 * k, 150 - py * 100 * k, rnd.uniform(2, 4))
    write("base_%d" % shape, svg(300, 300, body, defs))


def sauce(shape):
    pts = shape_points(shape, SAUCE_R)
    defs = ('<radialGradient id="sauce" cx="42%" cy="38%" r="72%"><stop offset="0%" stop-color="#f0573c"/>'
            '<stop offset="100%" stop-color="#c2301f"/></radialGradient>')
    body = '<path d="%s" fill="url(#sauce)" stroke="#b02a1a" stroke-width="4" stroke-linejoin="round"/>' % path(pts, 128, 128, 100)
    rnd = random.Random(20 + shape)
    n = 0
    while n < 16:
        x, y = rnd.uniform(-1, 1) * SAUCE_R, rnd.uniform(-1, 1) * SAUCE_R
        if not inside(shape_points(shape, SAUCE_R * 0.8), x, y):
            continue
        n += 1
        body += '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" opacity="0.55"/>' % (
            128 + x * 100, 128 - y * 100, rnd.uniform(5, 11), rnd.uniform(3, 7), rnd.choice(["#b02a1a", "#f47a5a"]))
    for _ in range(5):  # herbs in the sauce
        x, y = rnd.uniform(-0.7, 0.7), rnd.uniform(-0.7, 0.7)
        if inside(pts, x, y):
            body += '<circle cx="%.1f" cy="%.1f" r="2.2" fill="#3a7f30" opacity="0.8"/>' % (128 + x * 100, 128 - y * 100)
    write("sauce_%d_art" % shape, svg(256, 256, body, defs))


def cheese(shape):
    pts = shape_points(shape, CHEESE_R, 180)
    rnd = random.Random(30 + shape)
    # A melted edge: the outline wobbles in and out.
    wob = [(x * (1 + 0.05 * math.sin(9 * i * 2 * math.pi / 180 + shape)), y * (1 + 0.05 * math.sin(9 * i * 2 * math.pi / 180 + shape)))
           for i, (x, y) in enumerate(pts)]
    defs = ('<radialGradient id="ch" cx="40%" cy="36%" r="75%"><stop offset="0%" stop-color="#ffe9a0"/>'
            '<stop offset="100%" stop-color="#f4b94a"/></radialGradient>')
    body = '<path d="%s" fill="url(#ch)" stroke="#e39a2c" stroke-width="3" stroke-linejoin="round"/>' % path(wob, 128, 128, 100)
    n = 0
    while n < 9:  # bubbles and browned spots
        x, y = rnd.uniform(-1, 1) * CHEESE_R, rnd.uniform(-1, 1) * CHEESE_R
        if not inside(shape_points(shape, CHEESE_R * 0.78), x, y):
            continue
        n += 1
        r = rnd.uniform(4, 9)
        body += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#f4a83a" opacity="0.6"/>' % (128 + x * 100, 128 - y * 100, r)
        body += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#fff6d0" opacity="0.8"/>' % (128 + x * 100 - r * 0.3, 128 - y * 100 - r * 0.3, r * 0.35)
    write("cheese_%d_art" % shape, svg(256, 256, body, defs))


def baked(shape, look):
    """The whole pizza out of the oven (the base's cooked and burnt looks):
    look 1 golden, look 2 burnt. The sauce and cheese layers hide then."""
    dark = [0, 0.12, 0.6][look]
    pts = shape_points(shape, BASE_R)
    inner = shape_points(shape, BASE_R * 0.86)
    sauce_pts = shape_points(shape, SAUCE_R)
    cheese_pts = shape_points(shape, CHEESE_R, 180)
    wob = [(x * (1 + 0.05 * math.sin(9 * i * 2 * math.pi / 180 + shape)), y * (1 + 0.05 * math.sin(9 * i * 2 * math.pi / 180 + shape)))
           for i, (x, y) in enumerate(cheese_pts)]
    T = lambda c: tint(c, dark)
    defs = ('<radialGradient id="crust" cx="45%%" cy="38%%" r="70%%"><stop offset="0%%" stop-color="%s"/>'
            '<stop offset="100%%" stop-color="%s"/></radialGradient>' % (T("#e9a35b"), T("#a85f28")) +
            '<radialGradient id="ch" cx="40%%" cy="36%%" r="75%%"><stop offset="0%%" stop-color="%s"/>'
            '<stop offset="100%%" stop-color="%s"/></radialGradient>' % (T("#ffd98a"), T("#e59a36")))
    body = ('<path d="%s" fill="#000" opacity="0.18"/>' % path(pts, 154, 158, 100) +
            '<path d="%s" fill="url(#crust)" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % (path(pts, 150, 150, 100), OUTLINE) +
            '<path d="%s" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (path(inner, 150, 150, 100), T("#e8c489"), T("#a85f28")) +
            '<path d="%s" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (path(sauce_pts, 150, 150, 100), T("#c8321f"), T("#8f2216")) +
            '<path d="%s" fill="url(#ch)" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (path(wob, 150, 150, 100), T("#d08a2a")))
    rnd = random.Random(50 + shape)
    n = 0
    while n < 12:  # browned bubbles
        x, y = rnd.uniform(-1, 1) * CHEESE_R, rnd.uniform(-1, 1) * CHEESE_R
        if not inside(shape_points(shape, CHEESE_R * 0.8), x, y):
            continue
        n += 1
        body += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" opacity="0.75"/>' % (150 + x * 100, 150 - y * 100, rnd.uniform(4, 9), T("#c9782a"))
    if look == 2:
        for _ in range(10):  # charred patches
            x, y = rnd.uniform(-1, 1) * BASE_R, rnd.uniform(-1, 1) * BASE_R
            if inside(pts, x, y):
                body += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#1e120a" opacity="0.55"/>' % (150 + x * 100, 150 - y * 100, rnd.uniform(6, 14))
    write("base_%d_%s" % (shape, ["", "cooked", "burnt"][look]), svg(300, 300, body, defs))


def specks():
    for k, (n, seed) in enumerate([(3, 1), (4, 2), (5, 3)]):
        rnd = random.Random(seed)
        body = ""
        for _ in range(n):
            body += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#2a1a12"/>' % (rnd.uniform(5, 19), rnd.uniform(5, 19), rnd.uniform(1.3, 2.3))
        write("pepper_grains_%s" % "abc"[k], svg(24, 24, body))


def speck_places(shape, count=18):
    """Places of the pepper specks, spread over the cheese."""
    pts = shape_points(shape, CHEESE_R * 0.85)
    rnd = random.Random(40 + shape)
    out = []
    while len(out) < count:
        x, y = rnd.uniform(-1, 1) * CHEESE_R, rnd.uniform(-1, 1) * CHEESE_R
        if inside(pts, x, y) and all((x - a) ** 2 + (y - b) ** 2 > 0.045 for a, b in out):
            out.append((round(x, 2), round(y, 2)))
    return out


# ---------------------------------------------------------------- the shaker

def shaker():
    defs = ('<linearGradient id="glass" x1="0%" y1="0%" x2="100%" y2="0%"><stop offset="0%" stop-color="#e8e2d8"/>'
            '<stop offset="100%" stop-color="#b9b0a2"/></linearGradient>'
            '<linearGradient id="cap" x1="0%" y1="0%" x2="100%" y2="0%"><stop offset="0%" stop-color="#c9cfd6"/>'
            '<stop offset="100%" stop-color="#8a939c"/></linearGradient>')
    body = ('<rect x="14" y="46" width="66" height="116" rx="22" fill="#000" opacity="0.18"/>'
            '<rect x="10" y="42" width="66" height="116" rx="22" fill="url(#glass)" stroke="%s" stroke-width="5"/>' % OUTLINE +
            '<rect x="16" y="80" width="54" height="72" rx="16" fill="#3b2a20"/>'
            '<path d="M20,12 Q43,0 66,12 L72,44 L14,44 Z" fill="url(#cap)" stroke="%s" stroke-width="5" stroke-linejoin="round"/>' % OUTLINE +
            '<circle cx="33" cy="18" r="2.5" fill="%s"/><circle cx="43" cy="14" r="2.5" fill="%s"/><circle cx="53" cy="18" r="2.5" fill="%s"/>' % (OUTLINE, OUTLINE, OUTLINE) +
            '<rect x="22" y="98" width="42" height="28" rx="8" fill="#fff6e5" stroke="%s" stroke-width="3"/>' % OUTLINE +
            '<circle cx="36" cy="112" r="3" fill="#2a1a12"/><circle cx="46" cy="108" r="2.5" fill="#2a1a12"/><circle cx="52" cy="116" r="2.5" fill="#2a1a12"/>'
            '<path d="M22,56 L22,140" stroke="#fff" stroke-width="6" stroke-linecap="round" opacity="0.5"/>')
    write("shaker", svg(86, 164, body, defs))


# ---------------------------------------------------------------- toppings

def tint(hexcol, k, toward=(40, 22, 10)):
    r, g, b = int(hexcol[1:3], 16), int(hexcol[3:5], 16), int(hexcol[5:7], 16)
    r, g, b = [int(c + (t - c) * k) for c, t in zip((r, g, b), toward)]
    return "#%02x%02x%02x" % (r, g, b)


def topping(kind, look):
    # look 0 raw, 1 cooked (a little darker and glossy), 2 burnt (dark, charred edge)
    k = [0.0, 0.18, 0.62][look]
    T = lambda c: tint(c, k)
    sh = '<ellipse cx="33" cy="36" rx="25" ry="24" fill="#000" opacity="0.18"/>'
    if kind == "tomato":  # a slice, as cut in the slicing stage
        b = sh + ('<circle cx="30" cy="30" r="25" fill="%s" stroke="%s" stroke-width="4"/>' % (T("#e2412b"), OUTLINE) +
                  '<circle cx="30" cy="30" r="18" fill="%s"/>' % T("#f47a5a"))
        for i in range(5):
            a = i * 2 * math.pi / 5 + 0.3
            b += '<ellipse cx="%.1f" cy="%.1f" rx="5" ry="7.5" transform="rotate(%.0f %.1f %.1f)" fill="%s"/>' % (
                30 + 10 * math.cos(a), 30 + 10 * math.sin(a), math.degrees(a) + 90, 30 + 10 * math.cos(a), 30 + 10 * math.sin(a), T("#c2301f"))
            b += '<circle cx="%.1f" cy="%.1f" r="1.8" fill="%s"/>' % (30 + 10 * math.cos(a), 30 + 10 * math.sin(a), T("#ffd166"))
        b += '<circle cx="30" cy="30" r="3.5" fill="%s"/>' % T("#f8a08a")
    elif kind == "mushroom":
        b = sh + ('<path d="M8,30 Q8,8 30,8 Q52,8 52,30 Q52,34 46,34 L14,34 Q8,34 8,30 Z" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (T("#c9a27a"), OUTLINE) +
                  '<path d="M22,33 L21,50 Q30,55 39,50 L38,33 Z" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (T("#f3e4cf"), OUTLINE) +
                  '<path d="M15,30 Q30,26 45,30" stroke="%s" stroke-width="2.5" fill="none"/>' % T("#8f6a48") +
                  '<circle cx="22" cy="18" r="3" fill="#fff" opacity="0.5"/>')
    elif kind == "olive":
        b = sh + ('<circle cx="30" cy="30" r="20" fill="%s" stroke="%s" stroke-width="4"/>' % (T("#3b3b2e"), OUTLINE) +
                  '<circle cx="30" cy="30" r="8" fill="%s"/>' % T("#e2412b") +
                  '<path d="M18,20 Q22,14 28,13" stroke="#fff" stroke-width="3" stroke-linecap="round" fill="none" opacity="0.45"/>')
    elif kind == "salami":
        b = sh + '<circle cx="30" cy="30" r="25" fill="%s" stroke="%s" stroke-width="4"/>' % (T("#b8323a"), OUTLINE)
        rnd = random.Random(7)
        for _ in range(9):
            a, r = rnd.uniform(0, 2 * math.pi), rnd.uniform(0, 17)
            b += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (30 + r * math.cos(a), 30 + r * math.sin(a), rnd.uniform(2, 3.5), T("#f6c9c0"))
        b += '<path d="M14,20 Q20,11 30,9" stroke="#fff" stroke-width="3" stroke-linecap="round" fill="none" opacity="0.4"/>'
    else:  # basil
        b = sh + ('<path d="M30,6 Q52,18 44,42 Q38,54 30,54 Q22,54 16,42 Q8,18 30,6 Z" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (T("#5bb34a"), OUTLINE) +
                  '<path d="M30,12 L30,50" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % T("#3a7f30") +
                  '<path d="M30,24 L40,18 M30,34 L42,28 M30,24 L20,18 M30,34 L18,28" stroke="%s" stroke-width="2" stroke-linecap="round"/>' % T("#3a7f30"))
    if look == 1:
        b += '<ellipse cx="22" cy="20" rx="6" ry="3.5" fill="#fff" opacity="0.35"/>'
    if look == 2:
        b += '<circle cx="22" cy="36" r="5" fill="#1e120a" opacity="0.7"/><circle cx="38" cy="22" r="4" fill="#1e120a" opacity="0.6"/>'
    write(kind + ["", "_cooked", "_burnt"][look], svg(60, 60, b))


KINDS = ["tomato", "mushroom", "olive", "salami", "basil"]


# ---------------------------------------------------------------- buttons, hints, table

def icons():
    write("icon_sauce", svg(110, 110,
        '<path d="M40,18 L70,18 L74,34 L36,34 Z" fill="#c9cfd6" stroke="%s" stroke-width="5" stroke-linejoin="round"/>' % OUTLINE +
        '<path d="M32,34 L78,34 Q86,34 86,46 L84,92 Q84,100 74,100 L36,100 Q26,100 26,92 L24,46 Q24,34 32,34 Z" fill="#e2412b" stroke="%s" stroke-width="5" stroke-linejoin="round"/>' % OUTLINE +
        '<path d="M36,48 L36,86" stroke="#fff" stroke-width="6" stroke-linecap="round" opacity="0.45"/>'
        '<path d="M55,8 L55,18" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % OUTLINE))
    write("icon_cheese", svg(110, 110,
        '<path d="M12,78 L58,24 L98,60 L98,90 L12,90 Z" fill="#ffd166" stroke="%s" stroke-width="5" stroke-linejoin="round"/>' % OUTLINE +
        '<path d="M12,78 L98,60" stroke="#f4a83a" stroke-width="4"/>'
        '<circle cx="40" cy="80" r="6" fill="#f4a83a"/><circle cx="72" cy="76" r="4" fill="#f4a83a"/><circle cx="60" cy="52" r="4" fill="#f4a83a"/>'))
    write("icon_pepper", svg(110, 110,
        '<g transform="translate(12 2) scale(0.56)">' +
        '<rect x="10" y="42" width="66" height="116" rx="22" fill="#e8e2d8" stroke="%s" stroke-width="8"/>' % OUTLINE +
        '<rect x="16" y="80" width="54" height="72" rx="16" fill="#3b2a20"/>'
        '<path d="M20,12 Q43,0 66,12 L72,44 L14,44 Z" fill="#c9cfd6" stroke="%s" stroke-width="8" stroke-linejoin="round"/></g>' % OUTLINE +
        '<circle cx="80" cy="30" r="4" fill="#2a1a12"/><circle cx="90" cy="44" r="3.5" fill="#2a1a12"/><circle cx="78" cy="52" r="3" fill="#2a1a12"/>'))
    write("button_slot", svg(150, 150,
        '<rect x="10" y="14" width="132" height="132" rx="34" fill="#000" opacity="0.2"/>'
        '<rect x="6" y="6" width="132" height="132" rx="34" fill="url(#bs)" stroke="%s" stroke-width="6"/>' % OUTLINE,
        '<radialGradient id="bs" cx="45%" cy="35%" r="75%"><stop offset="0%" stop-color="#fff6e5"/><stop offset="100%" stop-color="#f0dcc0"/></radialGradient>'))
    # Laid over the picked button: a green ring round the slot and a tick in its corner.
    write("button_picked", svg(170, 170,
        '<rect x="7" y="7" width="148" height="148" rx="42" fill="none" stroke="#5bb34a" stroke-width="10"/>'
        '<rect x="7" y="7" width="148" height="148" rx="42" fill="none" stroke="#3a7f30" stroke-width="3"/>'
        '<circle cx="146" cy="24" r="20" fill="#3d8f33" stroke="#fff6e5" stroke-width="4"/>'
        '<path d="M136 24 l7 7 l13 -14" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>'))


def hints():
    # KetchupIndicator: a finger that paints back and forth.
    write("hint_paint", svg(260, 200,
        '<path d="M30,120 Q80,60 130,120 Q180,180 230,120" fill="none" stroke="#fff6e5" stroke-width="14" stroke-linecap="round" stroke-dasharray="2 26" opacity="0.95"/>'
        '<path d="M214,104 L236,118 L212,134" fill="none" stroke="#fff6e5" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>'
        '<path d="M120,86 L120,40 Q120,28 132,28 Q144,28 144,40 L144,78 L168,82 Q186,86 184,106 L178,150 Q174,172 150,172 L130,172 Q112,172 104,156 L88,122 Q84,110 96,108 Q106,106 112,118 L120,128 Z" '
        'fill="#fff6e5" stroke="%s" stroke-width="7" stroke-linejoin="round"/>' % OUTLINE))
    # IndicatorTopping's first child: where the shaker goes.
    write("hint_pour_zone", svg(300, 200,
        '<ellipse cx="150" cy="100" rx="140" ry="90" fill="#fff6e5" opacity="0.18" stroke="#fff6e5" stroke-width="8" stroke-dasharray="22 16"/>'
        '<path d="M150,40 L150,120 M120,94 L150,124 L180,94" fill="none" stroke="#fff6e5" stroke-width="12" stroke-linecap="round" stroke-linejoin="round"/>'))


def table():
    defs = ('<linearGradient id="wall" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0%" stop-color="#f3e4cf"/><stop offset="100%" stop-color="#e9d6bb"/></linearGradient>'
            '<linearGradient id="wood" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0%" stop-color="#e9a35b"/><stop offset="100%" stop-color="#b86b2e"/></linearGradient>'
            '<radialGradient id="board" cx="45%" cy="40%" r="70%"><stop offset="0%" stop-color="#f3c58a"/><stop offset="100%" stop-color="#d99450"/></radialGradient>')
    b = '<rect x="0" y="0" width="1700" height="720" fill="url(#wall)"/>'
    for x in range(0, 1700, 80):
        b += '<path d="M%d,0 L%d,200" stroke="#d9c2a4" stroke-width="3"/>' % (x, x)
    for y in range(0, 200, 80):
        b += '<path d="M0,%d L1700,%d" stroke="#d9c2a4" stroke-width="3"/>' % (y, y)
    b += '<rect x="0" y="196" width="1700" height="16" fill="#b86b2e" stroke="%s" stroke-width="4"/>' % OUTLINE
    b += '<rect x="0" y="210" width="1700" height="510" fill="url(#wood)"/>'
    for y in range(260, 720, 70):
        b += '<path d="M0,%d Q425,%d 850,%d T1700,%d" stroke="#a85f28" stroke-width="3" fill="none" opacity="0.5"/>' % (y, y - 10, y, y)
    # The round wooden board the pizza lies on (centre at world (-0.9, -0.55)).
    b += '<ellipse cx="770" cy="425" rx="172" ry="170" fill="#000" opacity="0.18"/>'
    b += '<ellipse cx="760" cy="415" rx="172" ry="170" fill="url(#board)" stroke="%s" stroke-width="6"/>' % OUTLINE
    b += '<ellipse cx="760" cy="415" rx="156" ry="154" fill="none" stroke="#b86b2e" stroke-width="3" opacity="0.6"/>'
    # Jars on the back of the table, clear of the button column on the right.
    for i, (x, col) in enumerate([(850, "#e2412b"), (950, "#ffd166"), (1050, "#5bb34a")]):
        b += '<rect x="%d" y="120" width="80" height="96" rx="18" fill="%s" stroke="%s" stroke-width="5"/>' % (x, col, OUTLINE)
        b += '<rect x="%d" y="104" width="64" height="22" rx="8" fill="#c9cfd6" stroke="%s" stroke-width="5"/>' % (x + 8, OUTLINE)
    write("table_bg", svg(1700, 720, b, defs))


def print_outlines():
    """Collider points (units, y up) of each base, for the scene."""
    for s in range(4):
        pts = shape_points(s, BASE_R, 32)
        print(s, [[round(x, 3), round(y, 3)] for x, y in pts])


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    if len(sys.argv) > 1 and sys.argv[1] == "--outlines":
        print_outlines()
        sys.exit(0)
    for s in range(4):
        base(s)
        baked(s, 1)
        baked(s, 2)
        sauce(s)
        cheese(s)
    specks()
    shaker()
    for kind in KINDS:
        for look in range(3):
            topping(kind, look)
    icons()
    hints()
    table()
