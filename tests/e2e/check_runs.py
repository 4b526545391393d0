#!/usr/bin/env python3
"""End-to-end runs of the real program, headless: the built-in player from a
fresh settings folder and again with the same folder, and the monkey.
usage: check_runs.py PIZZA_COUNTER_BINARY WORK_DIR"""
import json, os, shutil, subprocess, sys

game, work = sys.argv[1], sys.argv[2]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
settings = os.path.join(work, "settings")
failures = []

def run(*args):
    p = subprocess.run([game, "--headless", *args], capture_output=True, text=True, timeout=600)
    if p.returncode != 0:
        failures.append(f"{' '.join(args)}: exit {p.returncode}\n{p.stderr[-2000:]}")
        return None
    last = p.stdout.strip().splitlines()[-1] if p.stdout.strip() else ""
    try:
        return json.loads(last)
    except json.JSONDecodeError:
        failures.append(f"{' '.join(args)}: last line is not a JSON summary: {last!r}")
        return None

def expect(cond, what):
    if not cond:
        failures.append(what)

def entered_or_requested(s, scene):
    return scene in s["scenes"] or s["requested"] == scene

first = run("--autoplay", "--seed", "1", "--settings", settings, "--seconds", "240")
if first:
    for key in ("scenes", "requested", "orders", "frames", "sim_seconds", "hash"):
        expect(key in first, f"summary lacks {key}: {first}")
    expect(first["scenes"][:2] == ["1.MainMenu", "LoadingScene"], f"first run starts menu, loading: {first}")
    expect(entered_or_requested(first, "9.Cleaning"), f"first Play goes to the cleaning stage: {first}")
    expect("4.Slicing" in first["scenes"] and entered_or_requested(first, "5.Topping"),
           f"the tomatoes are sliced and the topping stage comes next: {first}")
    stored = json.load(open(os.path.join(settings, "settings.json")))
    for key in ("IsFirstTime", "Music", "Volume", "PolicyOff", "ConsentSet"):
        expect(key in stored, f"{key} stored after the first run: {stored}")

# The same seed and the same stored settings give the same run, down to the last object.
again = run("--autoplay", "--seed", "1", "--settings", os.path.join(work, "again"), "--seconds", "240")
if first and again:
    expect(first == again, f"the same seed gives the same run: {first} / {again}")

second = run("--autoplay", "--seed", "1", "--settings", settings, "--seconds", "240")
if second:
    expect(second["scenes"][:2] == ["1.MainMenu", "LoadingScene"], f"second run starts menu, loading: {second}")
    expect(entered_or_requested(second, "9.Cleaning"), f"a new run of the program cleans first again: {second}")
    if first:
        expect(first["scenes"] == second["scenes"] and first["requested"] == second["requested"],
               f"the stored choices change nothing of the road: {first} / {second}")

declined = run("--autoplay", "--seed", "2", "--settings", os.path.join(work, "declined"), "--seconds", "20")
if declined:
    stored = json.load(open(os.path.join(work, "declined", "settings.json")))
    expect(stored.get("ConsentSet") == 0, f"a player who declines is stored as declined: {stored}")
    again = run("--autoplay", "--seed", "2", "--settings", os.path.join(work, "declined"), "--seconds", "8")
    stored = json.load(open(os.path.join(work, "declined", "settings.json")))
    expect(stored.get("ConsentSet") == 0, f"declined stays declined on the next start: {stored}")

for seed in ("3", "4"):
    run("--monkey", "--seed", seed, "--seconds", "90", "--settings", os.path.join(work, "monkey" + seed))

bad = subprocess.run([game, "--headless", "--seconds", "nope"], capture_output=True, text=True)
expect(bad.returncode == 2 and "--seconds" in bad.stderr, f"a bad argument exits 2 with a message: {bad.returncode} {bad.stderr}")
bad = subprocess.run([game, "--headless", "--scene", "Nowhere", "--seconds", "1"], capture_output=True, text=True)
expect(bad.returncode == 2, f"an unknown scene exits 2: {bad.returncode} {bad.stderr}")

# A damaged settings file: one clear message, defaults, the damaged copy kept, the game plays on.
damaged = os.path.join(work, "damaged")
os.makedirs(damaged)
open(os.path.join(damaged, "settings.json"), "wb").write(b'{"Music": 1, "Volume"')
p = subprocess.run([game, "--headless", "--autoplay", "--settings", damaged, "--seconds", "8"], capture_output=True, text=True)
expect(p.returncode == 0, f"a damaged settings file does not stop the game: {p.returncode} {p.stderr[-500:]}")
expect(os.path.exists(os.path.join(damaged, "settings.json.damaged")), "the damaged settings file is kept aside")
expect(sum("settings" in l for l in p.stderr.splitlines() if "damaged" in l or "not" in l) >= 1,
       f"a line says the settings were damaged: {p.stderr[-800:]}")

# A malformed scene: exit 2 with one message naming the file and the place.
assets = os.path.join(work, "assets")
shutil.copytree(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"), assets)
menu = os.path.join(assets, "scenes", "1.MainMenu.json")
text = open(menu).read()
open(menu, "w").write(text.replace('"type": "MainMenu"', '"type": "MainMenuX"', 1))
p = subprocess.run([game, "--headless", "--assets", assets, "--seconds", "2"], capture_output=True, text=True)
expect(p.returncode == 2 and "scenes/1.MainMenu.json" in p.stderr and "MainMenuX" in p.stderr,
       f"a malformed scene exits 2 naming file and problem: {p.returncode} {p.stderr[-500:]}")
open(menu, "w").write(text[: len(text) // 2])
p = subprocess.run([game, "--headless", "--assets", assets, "--seconds", "2"], capture_output=True, text=True)
expect(p.returncode == 2 and "line" in p.stderr, f"a truncated scene exits 2 with its line: {p.returncode} {p.stderr[-500:]}")

for f in failures:
    print("FAIL:", f)
print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
sys.exit(1 if failures else 0)
