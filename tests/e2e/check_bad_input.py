#!/usr/bin/env python3
"""The real program given bad files and bad arguments, headless: each bad asset
or argument ends the run with exit 2 and one message naming the file (or the
flag) and the problem, within seconds -- never a crash, a hang or a silent
empty game. A pipe in place of the settings file is taken as damaged settings.
usage: check_bad_input.py PIZZA_COUNTER_BINARY ASSET_DIR WORK_DIR"""
import json, os, shutil, subprocess, sys

game, assets, work = sys.argv[1], sys.argv[2], sys.argv[3]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []


def messages(stderr):
    """The warnings, errors and the program's own complaints (not its info lines, nor the usage text)."""
    return [l for l in stderr.splitlines() if l.startswith(("error:", "warning:", "pizza-counter:"))]


def run(args, asset_dir=assets, settings=None, timeout=30):
    settings = settings or os.path.join(work, "settings-" + str(len(os.listdir(work))))
    cmd = [game, "--headless", "--assets", asset_dir, "--settings", settings, *args]
    try:
        return subprocess.run(cmd, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        failures.append(f"{' '.join(args)}: still running after {timeout} s")
        return None


def asset_copy(name, change):
    """A copy of the assets with one thing changed by change(folder)."""
    folder = os.path.join(work, "assets-" + name)
    shutil.copytree(assets, folder, symlinks=False)
    change(folder)
    return folder


def write(rel, data):
    def change(folder):
        path = os.path.join(folder, rel)
        if os.path.isdir(path):
            shutil.rmtree(path)
        with open(path, "wb") as f:
            f.write(data)
    return change


def make_folder(rel):
    def change(folder):
        path = os.path.join(folder, rel)
        os.remove(path)
        os.makedirs(os.path.join(path, "inside"))
    return change


def huge(rel):
    def change(folder):
        path = os.path.join(folder, rel)
        with open(path, "wb") as f:
            f.truncate(1 << 30)  # a gigabyte, sparse: nothing is written to the disk
    return change


def remove(rel):
    return lambda folder: os.remove(os.path.join(folder, rel))


def build_list(first):
    scenes = json.load(open(os.path.join(assets, "scenes", "build.json")))["scenes"]
    return write("scenes/build.json", json.dumps({"scenes": [first] + scenes}).encode())


def nested(depth):
    text = '{"name": "deep", "children": [' * depth + '{"name": "leaf"}' + "]}" * depth
    return write("scenes/1.MainMenu.json", ('{"objects": [' + text + "]}").encode())


# name, how the assets differ, extra arguments, words the one message must hold
asset_cases = [
    ("folder as a sprite", make_folder("sprites/menu/menu_bg.svg"), [], ["sprites/menu/menu_bg.svg", "folder"]),
    ("folder as the scene", make_folder("scenes/1.MainMenu.json"), [], ["scenes/1.MainMenu.json", "folder"]),
    ("objects 12000 deep", nested(12000), [], ["scenes/1.MainMenu.json", "nest"]),
    ("first scene missing", remove("scenes/1.MainMenu.json"), [], ["scenes/1.MainMenu.json", "no file"]),
    ("first scene outside", build_list("../../etc/passwd"), [], ["scenes/build.json", "../../etc/passwd"]),
    ("font missing", remove("fonts/DejaVuSans-Bold.ttf"), ["--screenshots", "SHOTS"], ["fonts/DejaVuSans-Bold.ttf", "not found"]),
    ("font damaged", write("fonts/DejaVuSans-Bold.ttf", b"\0\1\0\0 not a font at all" * 64), ["--screenshots", "SHOTS"],
     ["fonts/DejaVuSans-Bold.ttf", "font"]),
    ("a gigabyte of music", huge("sounds/bg_music.wav"), [], ["sounds/bg_music.wav", "MiB"]),
]
for name, change, extra, words in asset_cases:
    folder = asset_copy(name.replace(" ", "-"), change)
    extra = [os.path.join(work, "shots-" + name.replace(" ", "-")) if a == "SHOTS" else a for a in extra]
    p = run(["--autoplay", "--seconds", "5", *extra], asset_dir=folder)
    shutil.rmtree(folder, ignore_errors=True)
    if p is None:
        continue
    said = messages(p.stderr)
    if p.returncode != 2 or len(said) != 1 or not all(w in said[0] for w in words):
        failures.append(f"{name}: want exit 2 and one message with {words}; got exit {p.returncode}: {p.stderr[-600:]!r}")

# Bad arguments: one message each, naming the flag.
arg_cases = [
    ("--seed past 64 bits", ["--seed", "99999999999999999999999"], "--seed"),
    ("--seed negative", ["--seed", "-1"], "--seed"),
    ("--seconds in hex", ["--seconds", "0x10"], "--seconds"),
    ("--seconds infinite", ["--seconds", "inf"], "--seconds"),
    ("--scene unknown", ["--scene", "Nowhere"], "Nowhere"),
]
for name, args, word in arg_cases:
    p = run([*args, "--seconds", "1"] if "--seconds" not in args else args)
    if p is None:
        continue
    said = messages(p.stderr)
    if p.returncode != 2 or len(said) != 1 or word not in said[0]:
        failures.append(f"{name}: want exit 2 and one message naming {word}; got exit {p.returncode}: {p.stderr[-600:]!r}")

# A pipe at the settings file: taken as unreadable settings, the game starts on defaults.
piped = os.path.join(work, "piped")
os.makedirs(piped)
os.mkfifo(os.path.join(piped, "settings.json"))
p = run(["--autoplay", "--seconds", "3"], settings=piped, timeout=20)
if p is not None:
    if p.returncode != 0 or not any("settings" in l and "regular file" in l for l in p.stderr.splitlines()):
        failures.append(f"a pipe at the settings file: want exit 0 and a line about it; got exit {p.returncode}: {p.stderr[-600:]!r}")

# A save killed before its rename leaves a temporary file; the next start removes it.
stale = os.path.join(work, "stale")
os.makedirs(stale)
open(os.path.join(stale, "settings.json.tmpAb12Cd"), "w").write('{"Music": 0')
open(os.path.join(stale, "notes.txt"), "w").write("mine")
p = run(["--seconds", "1"], settings=stale)
if p is not None:
    left = sorted(os.listdir(stale))
    if p.returncode != 0 or "settings.json.tmpAb12Cd" in left or "notes.txt" not in left:
        failures.append(f"stale temporary settings: want it removed and nothing else; left {left}, exit {p.returncode}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("bad input: every case ends as it should")
