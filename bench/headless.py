#!/usr/bin/env python3
"""How much faster than real time the headless game plays: seeded autoplay runs
of S game seconds (default 3600), timed as whole processes, several seeds taken
in turn round by round so that a machine's drift hits them alike. Prints per
seed and over all runs the median factor (game seconds over real seconds) and
its spread (lowest to highest) beside the target, and the same over the
process's own processor time (user + system): on a loaded machine the wall
clock also counts the time other programs held the processor.

usage: headless.py [--game BIN] [--rounds N] [--seconds S] [--seeds 1,2,3,5] [--target X] [--mistakes] [--monkey]
"""
import argparse, json, os, resource, statistics, subprocess, sys, tempfile, time

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
ap = argparse.ArgumentParser()
ap.add_argument("--game", default=os.path.join(root, "build", "app", "pizza-counter"))
ap.add_argument("--assets", default=os.path.join(root, "assets"))
ap.add_argument("--rounds", type=int, default=5)
ap.add_argument("--seconds", type=float, default=3600)
ap.add_argument("--seeds", default="1,2,3,5")
ap.add_argument("--target", type=float, default=15000)
ap.add_argument("--mistakes", action="store_true", help="--autoplay-mistakes instead of --autoplay")
ap.add_argument("--monkey", action="store_true", help="--monkey instead of --autoplay")
args = ap.parse_args()
mode = "--monkey" if args.monkey else "--autoplay-mistakes" if args.mistakes else "--autoplay"
seeds = [int(s) for s in args.seeds.split(",") if s]


def play(seed):
    with tempfile.TemporaryDirectory() as settings:
        cmd = [args.game, "--headless", mode, "--seed", str(seed), "--seconds", str(args.seconds),
               "--settings", settings, "--assets", args.assets]
        r0 = resource.getrusage(resource.RUSAGE_CHILDREN)
        t0 = time.monotonic()
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
        wall = time.monotonic() - t0
        r1 = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu = (r1.ru_utime - r0.ru_utime) + (r1.ru_stime - r0.ru_stime)
    if p.returncode != 0:
        sys.exit(f"headless.py: {' '.join(cmd)} exited {p.returncode}\n{p.stderr[-1500:]}")
    summary = json.loads(p.stdout.strip().splitlines()[-1])
    return summary["sim_seconds"] / wall, summary["sim_seconds"] / max(cpu, 1e-6), summary


def line(label, xs, cpu):
    med, cmed = statistics.median(xs), statistics.median(cpu)
    return (f"{label:<8} {med:7.0f}x real time = {med / args.target:4.2f} of the target (>= {args.target:.0f}x), "
            f"spread {min(xs):.0f}-{max(xs):.0f};   per processor second {cmed:7.0f}x = {cmed / args.target:4.2f}, "
            f"spread {min(cpu):.0f}-{max(cpu):.0f}")


runs = {s: [] for s in seeds}
cpus = {s: [] for s in seeds}
hashes = {s: set() for s in seeds}
for r in range(args.rounds):
    for s in seeds:
        x, c, summary = play(s)
        runs[s].append(x)
        cpus[s].append(c)
        hashes[s].add(summary.get("hash"))
        print(f"round {r + 1}/{args.rounds} seed {s}: {x:.0f}x ({summary.get('orders', 0)} orders)", file=sys.stderr)

load = os.getloadavg()[0]
print(f"headless {mode} runs of {args.seconds:g} game seconds, {args.rounds} interleaved rounds, "
      f"load average {load:.1f} on {os.cpu_count()} processors")
for s in seeds:
    print(line(f"seed {s}", runs[s], cpus[s]) + ("" if len(hashes[s]) == 1 else "   (the runs ended differently!)"))
print(line("all", [x for s in seeds for x in runs[s]], [x for s in seeds for x in cpus[s]]))
slowest = min(seeds, key=lambda s: statistics.median(runs[s]))
print(f"worst case: seed {slowest}, {statistics.median(runs[slowest]):.0f}x real time "
      f"({statistics.median(runs[slowest]) / args.target:.2f} of the target)")
