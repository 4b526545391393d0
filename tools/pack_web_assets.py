#!/usr/bin/env python3
"""Packs the game's assets for the web version into two files the page fetches:

  pizza-counter-first.data  what the first scene needs before its first frame:
                            the game's settings and build list, the first scene
                            and what it names (art, templates, animations, on
                            and on), the common templates and animations (the
                            game copies some by name from any scene) and what
                            they name, the simulated ads' art, the font;
  pizza-counter-more.data   everything else (the sounds, the other scenes and
                            their art), fetched after the first frame.

Each file is an index and the bytes: a 4-byte little-endian length, that many
bytes of JSON ({"files": [[path, offset, size], ...]}, offsets from the end of
the index), then the files' bytes one after the other.

usage: pack_web_assets.py ASSETS OUT_DIR [FIRST_SCENE]
"""
import json
import os
import struct
import sys

# Wanted wherever the game is: named by code, not by a scene.
ANY_SCENE = ("templates/common/", "anims/common/", "sprites/ads/", "fonts/")
ART_KINDS = ("sprites/{}.svg", "sprites/{}.png", "templates/{}.json", "anims/{}.json")


def strings(node):
    if isinstance(node, str):
        yield node
    elif isinstance(node, dict):
        for v in node.values():
            yield from strings(v)
    elif isinstance(node, list):
        for v in node:
            yield from strings(v)


def first_files(assets, all_files, first_scene):
    """The files the first scene reaches: its own, and whatever a string in it,
    or in a file it reaches, names (art, templates, animations), followed."""
    have = set(all_files)
    wanted = {"game.json", "scenes/build.json"}
    wanted |= {f for f in all_files if f.startswith(ANY_SCENE)}
    wanted |= {f for f in all_files if "/" not in f}  # the licence, the privacy policy
    todo = ["scenes/%s.json" % first_scene] + sorted(f for f in wanted if f.endswith(".json"))
    seen = set()
    while todo:
        f = todo.pop()
        if f in seen or f not in have:
            continue
        seen.add(f)
        wanted.add(f)
        if not f.endswith(".json"):
            continue
        with open(os.path.join(assets, f), encoding="utf-8") as fh:
            data = json.load(fh)
        for s in set(strings(data)):
            for kind in ART_KINDS:
                name = kind.format(s)
                if name in have and name not in seen:
                    todo.append(name)
    return sorted(wanted & have)


def write_package(path, assets, files):
    index, offset = [], 0
    for f in files:
        size = os.path.getsize(os.path.join(assets, f))
        index.append([f, offset, size])
        offset += size
    head = json.dumps({"files": index}, separators=(",", ":")).encode()
    tmp = path + ".tmp"
    with open(tmp, "wb") as out:
        out.write(struct.pack("<I", len(head)))
        out.write(head)
        for f in files:
            with open(os.path.join(assets, f), "rb") as fh:
                out.write(fh.read())
    os.replace(tmp, path)


def main(argv):
    if len(argv) not in (3, 4):
        sys.exit(__doc__)
    assets, out = argv[1], argv[2]
    if len(argv) == 4:
        first_scene = argv[3]
    else:
        with open(os.path.join(assets, "scenes/build.json"), encoding="utf-8") as fh:
            first_scene = json.load(fh)["scenes"][0]
    all_files = []
    for dirpath, _, names in os.walk(assets):
        for n in names:
            if n.startswith(".") or n.endswith(".md"):  # notes for the artists, never read
                continue
            all_files.append(os.path.relpath(os.path.join(dirpath, n), assets).replace(os.sep, "/"))
    all_files.sort()
    first = first_files(assets, all_files, first_scene)
    more = [f for f in all_files if f not in set(first)]
    os.makedirs(out, exist_ok=True)
    write_package(os.path.join(out, "pizza-counter-first.data"), assets, first)
    write_package(os.path.join(out, "pizza-counter-more.data"), assets, more)


if __name__ == "__main__":
    main(sys.argv)
