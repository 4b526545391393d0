#!/usr/bin/env python3
"""Memory over a long shift: the headless built-in player (Release build) pays
orders for hours of game time in each mode of the simulated ads, and the peak
resident memory after about 1,000 orders is set against the peak after about
5,000. Both runs of a mode have the same seed, so the first run is the second's
beginning, frame for frame: the difference is what the extra 4,000 orders kept.
The game is held to less than 1 MB in every mode. (No --stats: its frame times
are a record of their own.)

usage: memory_soak.py [--game BIN] [--assets DIR] [--orders A B] [--modes fill nofill ...] [--jobs N]
"""
import argparse, json, os, subprocess, sys, tempfile
from concurrent.futures import ThreadPoolExecutor

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
ap = argparse.ArgumentParser()
ap.add_argument("--game", default=os.path.join(root, "build", "app", "pizza-counter"))
ap.add_argument("--assets", default=os.path.join(root, "assets"))
ap.add_argument("--orders", type=int, nargs=2, default=[1000, 5000])
ap.add_argument("--modes", nargs="+", default=["fill", "nofill", "offline", "slow"])
ap.add_argument("--seed", default="1")
ap.add_argument("--jobs", type=int, default=2)
ap.add_argument("--limit-mb", type=float, default=1.0)
args = ap.parse_args()


def run(mode, seconds):
    """(orders paid, peak resident MB) of one run, the peak from the process's own rusage."""
    with tempfile.TemporaryDirectory(prefix="pizza-soak-") as settings, tempfile.TemporaryFile() as out:
        p = subprocess.Popen([args.game, "--headless", "--autoplay", "--seed", args.seed, "--ads", mode,
                              "--seconds", str(seconds), "--settings", settings, "--assets", args.assets],
                             stdout=out, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(p.pid, 0)
        p.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        text = out.read().decode()
    if p.returncode != 0:
        sys.exit(f"{mode}: exit {p.returncode}")
    s = json.loads(text.strip().splitlines()[-1])
    return s["orders"], usage.ru_maxrss / 1024


def seconds_per_order(mode):
    orders, _ = run(mode, 6000)
    return 6000 / max(orders, 1)


def soak(mode):
    per = seconds_per_order(mode)
    return mode, [run(mode, int(n * per) + 1) for n in args.orders]


with ThreadPoolExecutor(max_workers=args.jobs) as pool:
    results = list(pool.map(soak, args.modes))

failed = False
print(f"{'mode':8} {'orders':>7} {'peak MB':>8} {'orders':>7} {'peak MB':>8} {'grew MB':>8}")
for mode, ((o1, m1), (o2, m2)) in results:
    grew = m2 - m1
    failed |= grew >= args.limit_mb
    print(f"{mode:8} {o1:7d} {m1:8.2f} {o2:7d} {m2:8.2f} {grew:8.2f}")
print("flat" if not failed else f"memory grows: {args.limit_mb} MB or more in some mode")
sys.exit(1 if failed else 0)
