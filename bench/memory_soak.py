#!/usr/bin/env python3
"""Memory over a long shift: the headless built-in player (Release build) pays
about 5,000 orders in each mode of the simulated ads, and its resident memory
around the 1,000th order is set against its memory around the 5,000th. The
memory is sampled from /proc while the run goes (the run's wall time stands for
its orders: a headless run keeps one pace), and each figure is the median of the
samples within 5% of that point, so that a passing moment (a load, an ad on
screen) does not count for growth. The game is held to less than 1 MB in every
mode. (No --stats: its frame times are a record of their own.)

usage: memory_soak.py [--game BIN] [--assets DIR] [--orders A B] [--modes fill nofill ...] [--jobs N]
"""
import argparse, json, os, statistics, subprocess, sys, tempfile, time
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


def rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return None


def run(mode, seconds, sample=False):
    """(orders paid, peak MB, [(fraction of the run's wall time, MB)]) of one run."""
    samples = []
    with tempfile.TemporaryDirectory(prefix="pizza-soak-") as settings, tempfile.TemporaryFile() as out:
        start = time.monotonic()
        p = subprocess.Popen([args.game, "--headless", "--autoplay", "--seed", args.seed, "--ads", mode,
                              "--seconds", str(seconds), "--settings", settings, "--assets", args.assets],
                             stdout=out, stderr=subprocess.DEVNULL)
        while True:
            pid, status, usage = os.wait4(p.pid, os.WNOHANG)
            if pid:
                break
            if sample:
                mb = rss_mb(p.pid)
                if mb is not None:
                    samples.append((time.monotonic() - start, mb))
            time.sleep(0.05)
        total = time.monotonic() - start
        p.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        text = out.read().decode()
    if p.returncode != 0:
        sys.exit(f"{mode}: exit {p.returncode}")
    s = json.loads(text.strip().splitlines()[-1])
    return s["orders"], usage.ru_maxrss / 1024, [(t / total, mb) for t, mb in samples]


def soak(mode):
    calibration, _, _ = run(mode, 6000)
    per = 6000 / max(calibration, 1)
    low, high = args.orders
    orders, peak, samples = run(mode, int(high * per) + 1, sample=True)

    def around(n):
        at = n / orders
        near = [mb for f, mb in samples if abs(f - at) <= 0.05]
        return statistics.median(near) if near else float("nan")

    return mode, orders, around(low), around(min(high, orders)), peak


with ThreadPoolExecutor(max_workers=args.jobs) as pool:
    results = list(pool.map(soak, args.modes))

low, high = args.orders
failed = False
print(f"{'mode':8} {'orders':>7} {f'MB @{low}':>9} {f'MB @{high}':>9} {'grew MB':>8} {'peak MB':>8}")
for mode, orders, a, b, peak in results:
    grew = b - a
    failed |= not grew < args.limit_mb
    print(f"{mode:8} {orders:7d} {a:9.2f} {b:9.2f} {grew:8.2f} {peak:8.2f}")
print("flat" if not failed else f"memory grows: {args.limit_mb} MB or more in some mode")
sys.exit(1 if failed else 0)
