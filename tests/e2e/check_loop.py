#!/usr/bin/env python3
"""The whole loop of play, end to end, headless: the built-in player plays
order after order from a fresh settings folder, with and without mistakes, and
every run pays several orders with the scenes in the loop's order (five or
more in 1000 s of game time). A player
that finds nothing to do in a scene ends the run with a message and status 1.
usage: check_loop.py PIZZA_COUNTER_BINARY ASSET_DIR WORK_DIR"""
import json, os, shutil, subprocess, sys

game, assets, work = sys.argv[1], sys.argv[2], sys.argv[3]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []

# Which stage follows which (the loading scene between them left out); a stage
# with a replay or retry button may follow itself.
NEXT = {
    "1.MainMenu": {"9.Cleaning", "3.Cooking"},
    "9.Cleaning": {"2.CashierScene"},
    "2.CashierScene": {"3.Cooking"},
    "3.Cooking": {"4.Slicing"},
    "4.Slicing": {"5.Topping", "4.Slicing"},
    "5.Topping": {"6.Baking"},
    "6.Baking": {"8.Packing", "6.Baking"},
    "8.Packing": {"7.Spinwheel"},
    "7.Spinwheel": {"2.CashierScene", "7.Spinwheel"},
}


def run(*args, expect_status=0):
    p = subprocess.run([game, "--headless", *args], capture_output=True, text=True, timeout=900)
    if p.returncode != expect_status:
        failures.append(f"{' '.join(args)}: exit {p.returncode}, wanted {expect_status}\n{p.stderr[-1500:]}")
        return None, p
    last = p.stdout.strip().splitlines()[-1] if p.stdout.strip() else ""
    try:
        return json.loads(last), p
    except json.JSONDecodeError:
        failures.append(f"{' '.join(args)}: last line is not a JSON summary: {last!r}")
        return None, p


def loop_order_problem(scenes):
    stages = [s for s in scenes if s != "LoadingScene"]
    if stages[:3] != ["1.MainMenu", "9.Cleaning", "2.CashierScene"]:
        return f"starts {stages[:3]}"
    for a, b in zip(stages, stages[1:]):
        if b not in NEXT.get(a, set()):
            return f"{a} is followed by {b}"
    return None


def check_loop(label, *args):
    s, _ = run(*args, "--settings", os.path.join(work, label), "--seconds", "1200")
    if not s:
        return
    if s["orders"] < 3:
        failures.append(f"{label}: {s['orders']} orders paid in 1200 s, wanted 3 or more: {s['scenes'][-12:]}")
    problem = loop_order_problem(s["scenes"])
    if problem:
        failures.append(f"{label}: scenes out of the loop's order ({problem})")
    if s["requested"] is not None:
        failures.append(f"{label}: a scene was asked for that is not built: {s['requested']}")
    print(f"{label}: {s['orders']} orders, {len(s['scenes'])} scenes, {s['sim_seconds']:.0f} s")


check_loop("seed1", "--autoplay", "--seed", "1")
for seed in ("2", "3", "4"):
    check_loop("mistakes" + seed, "--autoplay-mistakes", "--seed", seed)

# The shift's pace: both players pay at least five orders in 1000 s of game
# time, the results card and the leave question notwithstanding.
for label, mode in (("pace", "--autoplay"), ("pace-mistakes", "--autoplay-mistakes")):
    s, _ = run(mode, "--seed", "2", "--settings", os.path.join(work, label), "--seconds", "1000")
    if s and s["orders"] < 5:
        failures.append(f"{label}: {s['orders']} orders paid in 1000 s, wanted 5 or more")

# A counter with no customers: the player has nothing to do there.
stuck_assets = os.path.join(work, "assets")
shutil.copytree(assets, stuck_assets)
cashier = os.path.join(stuck_assets, "scenes", "2.CashierScene.json")
scene = json.load(open(cashier))
for o in scene["objects"]:
    for c in o.get("components", []):
        if c.get("type") == "Cashier":
            c["characters"] = []
json.dump(scene, open(cashier, "w"))
s, p = run("--autoplay", "--assets", stuck_assets, "--scene", "2.CashierScene", "--seconds", "300", expect_status=1)
if p.returncode == 1:
    if "stuck" not in p.stderr or "2.CashierScene" not in p.stderr:
        failures.append(f"a stuck player says where: {p.stderr[-500:]}")
    if s and not 30 <= s["sim_seconds"] < 40:
        failures.append(f"a stuck run ends 30 s after the last input: {s['sim_seconds']}")

for f in failures:
    print("FAIL:", f)
print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
sys.exit(1 if failures else 0)
