#!/usr/bin/env python3
"""Monkey runs of the real program, headless: the exit question's "Yes" never
ends a monkey run early (it starts the run again), and a monkey given a scene
keeps to it whatever it presses. The disturbed player -- the built-in player
with random presses, drags and back keys between its moves -- goes through every
stage and pays orders in one run, and its record replays to the same end.
usage: check_monkey.py PIZZA_COUNTER_BINARY WORK_DIR"""
import json, os, shutil, subprocess, sys

game, work = sys.argv[1], sys.argv[2]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []


def monkey(seed, seconds, *extra):
    args = ["--headless", "--monkey", "--seed", str(seed), "--seconds", str(seconds),
            "--settings", os.path.join(work, f"settings-{seed}-{len(extra)}"), *extra]
    p = subprocess.run([game, *args], capture_output=True, text=True, timeout=900)
    if p.returncode != 0:
        failures.append(f"{' '.join(args)}: exit {p.returncode}\n{p.stderr[-1500:]}")
        return None
    return json.loads(p.stdout.strip().splitlines()[-1])


for seed in range(1, 11):
    s = monkey(seed, 120)
    if s and s["sim_seconds"] < 119.9:
        failures.append(f"seed {seed}: the monkey run ended after {s['sim_seconds']:.1f} s of 120 ({s['scenes']})")

for seed in (1, 2, 3):
    s = monkey(seed, 60, "--scene", "3.Cooking")
    if s and (set(s["scenes"]) != {"3.Cooking"} or s["sim_seconds"] < 59.9):
        failures.append(f"seed {seed} in the kitchen: left it or ended early: {s['scenes']} after {s['sim_seconds']:.1f} s")

stages = {"9.Cleaning", "2.CashierScene", "3.Cooking", "4.Slicing", "5.Topping", "6.Baking", "8.Packing",
          "7.Spinwheel"}
record = os.path.join(work, "disturbed.rec")
args = ["--headless", "--autoplay-disturbed", "--seed", "1", "--seconds", "1200",
        "--settings", os.path.join(work, "disturbed"), "--record", record]
p = subprocess.run([game, *args], capture_output=True, text=True, timeout=300)
if p.returncode != 0:
    failures.append(f"{' '.join(args)}: exit {p.returncode}\n{p.stderr[-1500:]}")
else:
    s = json.loads(p.stdout.strip().splitlines()[-1])
    missed = stages - set(s["scenes"])
    if missed or s["orders"] < 2 or s["disturbed"]["random_gestures"] < 100:
        failures.append(f"disturbed player: missed {sorted(missed)}, {s['orders']} orders, {s['disturbed']}")
    r = subprocess.run([game, "--headless", "--replay", record], capture_output=True, text=True, timeout=900)
    s.pop("disturbed")
    if r.returncode != 0 or json.loads(r.stdout.strip().splitlines()[-1]) != s:
        failures.append(f"the disturbed run's record replays otherwise: exit {r.returncode}\n{r.stderr[-800:]}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("monkey: every run lasts its time, and keeps to its scene when given one; the disturbed player pays orders")
