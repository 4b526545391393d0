#!/usr/bin/env python3
"""Makes the sauce and cheese layer pictures (lossless PNG) from their art,
and the cleaning stage's stacked pictures.

  tools/make_layers.py [path/to/svg2png]     (default: build/engine/backend/svg2png)
  tools/make_layers.py --cleaning [--check]

Each picture is the art rasterised by svg2png (the game's own SVG reader),
with its markers: the texels of alpha exactly 1, which the topping stage
counts as the player paints. No other texel keeps alpha 1 (a soft edge that
lands on 1 becomes 2). Markers are spread evenly (a low-discrepancy set)
over the inside of the layer, and their number is chosen by painting the
same strokes the game's test paints (across the pizza, half a second each,
the brush of the scene): the sauce is done after two or three strokes and
the cheese after five to eight, for every shape.

--cleaning writes the cleaning stage's pictures that are layers stacked into
one (see assets/sprites/cleaning/README.md): each is one SVG holding its
layers' shapes in their drawing order, so that it shows what the layers drawn
one over the other show, and a frame fills its pixels once instead of once a
layer. --check only tells whether the stacked pictures are those their layers
make now (exit status 1 when one is not).

Standard library only (zlib); the game's build does not need this tool."""
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib

ART = os.path.join("assets", "sprites", "topping")
BRUSH = 24          # the scene's brush radius, texels
SPACING = 6         # the scene's stamp spacing along a stroke, texels
TEXELS_PER_UNIT = 100
STROKE_X = 1.3      # strokes run from -1.3 to 1.3 units about the layer's centre
STROKE_Y = [0.35, -0.35, 0.0, 0.7, -0.7, 0.175, -0.525, 0.525, -0.175, 0.85, -0.85]
SAUCE_DONE = 30
CHEESE_DONE = 200


# ---------------------------------------------------------------- PNG in and out

def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour == 6 and interlace == 0, "%s: expected 8-bit RGBA" % path
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * 4
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, bytearray(b"".join(rows))


def write_png(path, w, h, rgba):
    raw = b"".join(b"\x00" + bytes(rgba[y * w * 4:(y + 1) * w * 4]) for y in range(h))
    chunk = lambda k, b: struct.pack(">I", len(b)) + k + b + struct.pack(">I", zlib.crc32(k + b) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------- the game's brush

def disc_offsets(r):
    # The game's brush visits the 4r*r offsets from -r to r - 1 on each axis.
    return [(dx, dy) for dy in range(-r, r) for dx in range(-r, r) if dx * dx + dy * dy <= r * r]


def stroke_stamps(y_units, leftward, w, h):
    """Brush points of one stroke painted with a finger: a stamp where it goes
    down, then one every SPACING texels along the way it went (the game's
    stamps do not depend on the frame rate or the stroke's speed)."""
    x0, x1 = (-STROKE_X, STROKE_X) if not leftward else (STROKE_X, -STROKE_X)
    tex = lambda x, y: ((x * TEXELS_PER_UNIT) + w / 2, h / 2 - y * TEXELS_PER_UNIT)
    (ax, ay), (bx, by) = tex(x0, y_units), tex(x1, y_units)
    length = math.hypot(bx - ax, by - ay)
    out = [(int(ax), int(ay))]
    at = SPACING
    while at <= length:
        t = at / length
        out.append((int(ax + (bx - ax) * t), int(ay + (by - ay) * t)))
        at += SPACING
    return out


def reports(stamps, marked, w, h, offsets):
    n = 0
    for x, y in stamps:
        for dx, dy in offsets:
            px, py = x + dx, y + dy
            if 0 <= px < w and 0 <= py < h and (px, py) in marked:
                n += 1
    return n


def cumulative(marked, w, h, offsets, strokes):
    out, total = [], 0
    for s in strokes:
        total += reports(s, marked, w, h, offsets)
        out.append(total)
    return out


# ---------------------------------------------------------------- markers

def candidates(w, h, rgba):
    """Inside texels (opaque, a few texels from any edge), in an even spread."""
    inside = lambda x, y: 0 <= x < w and 0 <= y < h and rgba[(y * w + x) * 4 + 3] == 255
    g = 1.32471795724474602596  # the plastic number: the R2 sequence
    a1, a2 = 1 / g, 1 / (g * g)
    out, seen = [], set()
    for i in range(1, 40000):
        x, y = int(((0.5 + a1 * i) % 1) * w), int(((0.5 + a2 * i) % 1) * h)
        if (x, y) in seen or not all(inside(x + dx, y + dy) for dx, dy in ((0, 0), (4, 0), (-4, 0), (0, 4), (0, -4))):
            continue
        seen.add((x, y))
        out.append((x, y))
    return out


def choose(cands, strokes, w, h, offsets, target, lo_stroke, hi_stroke):
    """The number of markers whose reports reach `target` half-way between
    the strokes lo_stroke and hi_stroke (counted from 1)."""
    best, best_err = None, None
    lo, hi = 1, len(cands)
    while lo <= hi:
        n = (lo + hi) // 2
        c = cumulative(set(cands[:n]), w, h, offsets, strokes)
        mid = (c[lo_stroke - 1] + c[hi_stroke - 1]) / 2
        err = abs(mid - target)
        if best_err is None or err < best_err:
            best, best_err = n, err
        if mid < target:
            lo = n + 1
        else:
            hi = n - 1
    return best


def make(svg2png, shape, layer, tmp):
    src = os.path.join(ART, "%s_%d_art.svg" % (layer, shape))
    png = os.path.join(tmp, "%s_%d.png" % (layer, shape))
    subprocess.run([svg2png, src, png], check=True)
    w, h, rgba = read_png(png)
    for i in range(3, len(rgba), 4):
        if rgba[i] == 1:
            rgba[i] = 2
    offsets = disc_offsets(BRUSH)
    strokes = [stroke_stamps(y, k % 2 == 1, w, h) for k, y in enumerate(STROKE_Y)]
    cands = candidates(w, h, rgba)
    if layer == "sauce":
        n = choose(cands, strokes, w, h, offsets, SAUCE_DONE, 2, 3)
    else:
        n = choose(cands, strokes, w, h, offsets, CHEESE_DONE - SAUCE_DONE, 5, 6)
    for x, y in cands[:n]:
        rgba[(y * w + x) * 4 + 3] = 1
    c = cumulative(set(cands[:n]), w, h, offsets, strokes)
    need = SAUCE_DONE if layer == "sauce" else CHEESE_DONE - SAUCE_DONE
    done_at = next((i + 1 for i, v in enumerate(c) if v >= need), None)
    print("%s %d: %d markers, reports by stroke %s, done after stroke %s" % (layer, shape, n, c[:9], done_at))
    ok = (2 <= (done_at or 99) <= 3) if layer == "sauce" else (5 <= (done_at or 99) <= 8)
    if not ok:
        sys.exit("%s %d: painting does not finish in the wanted number of strokes" % (layer, shape))
    write_png(os.path.join(ART, "%s_%d.png" % (layer, shape)), w, h, rgba)


# ---------------------------------------------------------------- the cleaning stage's stacked pictures

CLEANING = os.path.join("assets", "sprites", "cleaning")
# Each stacked picture and its layers, bottom first.
STACKS = {
    # The kitchen with its dirt: opaque, shown while the dirt is all there
    # (over the clean kitchen, at any alpha, it shows what the dirt alone would).
    "dirty_kitchen": ["kitchen_bg", "DrakLayer"],
    # The soap and its bubbles: they always show together.
    "soap": ["WashLayer", "BublesLayer"],
    # The dirt, the soap and the bubbles, for the cloth's pass that wipes all
    # three off together.
    "soap_and_dirt": ["DrakLayer", "WashLayer", "BublesLayer"],
}
ROOT = re.compile(r"<svg\b[^>]*>", re.S)


def svg_root(text, name):
    m = ROOT.search(text)
    end = text.rfind("</svg>")
    if not m or end < m.end():
        sys.exit("%s.svg: no <svg> root" % name)
    size = tuple(re.search(r'\b%s="([^"]*)"' % k, m.group(0)).group(1) for k in ("width", "height", "viewBox"))
    return m.group(0), size, text[m.end():end]


def stacked(layers):
    """One SVG of the layers' shapes in order; each layer's ids (its
    gradients) get the layer's name in front, so that they stay its own."""
    head, size, bodies = None, None, []
    for name in layers:
        text = open(os.path.join(CLEANING, name + ".svg"), encoding="utf-8").read()
        root, own, body = svg_root(text, name)
        if size is None:
            head, size = root, own
        elif own != size:
            sys.exit("%s.svg: its size %s is not the stack's %s" % (name, own, size))
        body = re.sub(r'\bid="([^"]*)"', lambda m: 'id="%s-%s"' % (name, m.group(1)), body)
        body = re.sub(r'url\(#([^)]*)\)', lambda m: "url(#%s-%s)" % (name, m.group(1)), body)
        body = re.sub(r'href="#([^"]*)"', lambda m: 'href="#%s-%s"' % (name, m.group(1)), body)
        bodies.append("<!-- %s -->\n%s" % (name, body.strip("\n")))
    note = "<!-- Made by tools/make_layers.py --cleaning from %s: do not edit. -->" % ", ".join(l + ".svg" for l in layers)
    return "%s\n%s\n%s\n</svg>\n" % (head, note, "\n".join(bodies))


def cleaning(check):
    stale = []
    for name, layers in STACKS.items():
        path = os.path.join(CLEANING, name + ".svg")
        text = stacked(layers)
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old == text:
            continue
        if check:
            stale.append(name)
        else:
            open(path, "w", encoding="utf-8").write(text)
            print("wrote", path)
    if stale:
        sys.exit("not made from their layers as they are now: %s (run tools/make_layers.py --cleaning)" % ", ".join(stale))


if __name__ == "__main__":
    if "--cleaning" in sys.argv[1:]:
        cleaning("--check" in sys.argv[1:])
        sys.exit(0)
    tool = sys.argv[1] if len(sys.argv) > 1 else os.path.join("build", "engine", "backend", "svg2png")
    with tempfile.TemporaryDirectory() as tmp:
        for shape in range(4):
            for layer in ("sauce", "cheese"):
                make(tool, shape, layer, tmp)
