#!/usr/bin/env python3
"""The game against a bare SDL program (bench/bare_sdl.cpp) on this machine, in
one run, interleaved round by round so that a machine's drift hits both alike.
Prints the ratios the game is held to:

  start        start to the first presented menu frame, over a bare SDL window's
  after load   the worst frame right after a scene load, over the median frame
  memory       peak resident memory of a windowed run, over the bare program
               holding and drawing the art of the scenes that run shows (and,
               as a second figure, over the bare program with the menu's art only)
  frame        the median frame, over the bare program's
  headless     game seconds played by the headless autoplay per real second

Windowed runs need a display: $DISPLAY, or an Xvfb this script starts (software
GL). Vsync is off in both programs so that a frame's time is its work.

usage: compare.py [--game BIN] [--bare BIN] [--rounds N] [--seconds S] [--loop] [--loop-seconds S]
  --seconds S   game seconds of each windowed run (default 30: the menu, a load, the cleaning stage)
  --loop        also one windowed autoplay through every built scene (memory flat over a loop, and
                each load's worst frame after it over its scene's median frame)
  --loop-seconds S  that run's game seconds (default 280: the loop once, back to the kitchen)
"""
import argparse, json, os, re, shutil, statistics, subprocess, sys, tempfile, time

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
ap = argparse.ArgumentParser()
ap.add_argument("--game", default=os.path.join(root, "build", "app", "pizza-counter"))
ap.add_argument("--bare", default=os.path.join(root, "build", "bench", "bare_sdl"))
ap.add_argument("--assets", default=os.path.join(root, "assets"))
ap.add_argument("--rounds", type=int, default=5)
ap.add_argument("--seconds", type=float, default=30)
ap.add_argument("--loop", action="store_true")
ap.add_argument("--loop-seconds", type=float, default=280)
args = ap.parse_args()

env = dict(os.environ, SDL_RENDER_VSYNC="0", SDL_AUDIODRIVER="dummy")
xvfb = None
if not env.get("DISPLAY"):
    if not shutil.which("Xvfb"):
        sys.exit("compare.py: no $DISPLAY and no Xvfb (apt-get install xvfb)")
    disp = ":%d" % (90 + os.getpid() % 800)
    xvfb = subprocess.Popen(["Xvfb", disp, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    env["DISPLAY"] = disp

def menu_art():
    """The SVG files the menu scene names (and the ads art it shows)."""
    text = open(os.path.join(args.assets, "scenes", "1.MainMenu.json")).read()
    names = sorted(set(re.findall(r'"([a-z_]+/[a-z_0-9]+)"', text)))
    files = [os.path.join(args.assets, "sprites", n + ".svg") for n in names]
    files = [f for f in files if os.path.exists(f)]
    files.sort(key=lambda f: -os.path.getsize(f) if "bg" in f else 0)  # the background first
    return files

def scene_art(scenes):
    """The SVG files the given scenes name, largest first."""
    names = set()
    for scene in scenes:
        path = os.path.join(args.assets, "scenes", scene + ".json")
        if os.path.exists(path):
            names |= set(re.findall(r'"([A-Za-z_]+/[A-Za-z_0-9]+)"', open(path).read()))
    files = [os.path.join(args.assets, "sprites", n + ".svg") for n in sorted(names)]
    files = [f for f in files if os.path.exists(f)]
    files.sort(key=lambda f: -os.path.getsize(f))
    return files

def run(cmd, timeout=900):
    t0 = time.monotonic()
    p = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=timeout)
    wall = time.monotonic() - t0
    if p.returncode != 0:
        sys.exit(f"compare.py: {' '.join(cmd)} exited {p.returncode}\n{p.stderr[-1500:]}")
    lines = p.stdout.strip().splitlines()
    return wall, (json.loads(lines[-1]) if lines else {})

def game(*extra, timeout=900):
    with tempfile.TemporaryDirectory() as settings:
        return run([args.game, "--settings", settings, "--assets", args.assets, *extra], timeout)

art = menu_art()
# The scenes the windowed run shows, as the same seed plays them headless.
_, shown = game("--headless", "--autoplay", "--seed", "1", "--seconds", str(args.seconds))
run_art = scene_art(shown.get("scenes", ["1.MainMenu"]))
rows = {k: [] for k in ("start", "after_load", "memory", "memory_menu", "frame", "headless")}
raw = {k: [] for k in ("game_start_ms", "bare_start_ms", "game_peak_mb", "bare_peak_mb", "bare_menu_peak_mb",
                       "after_load_ms", "median_ms", "bare_median_ms", "headless_x")}
frames = int(args.seconds * 60)
try:
    for r in range(args.rounds):
        g, _ = game("--seconds", "0.001")
        b, _ = run([args.bare, "--frames", "1"])
        rows["start"].append(g / b)
        raw["game_start_ms"].append(g * 1000)
        raw["bare_start_ms"].append(b * 1000)

        _, gs = game("--autoplay", "--seed", "1", "--seconds", str(args.seconds), "--stats")
        _, bs = run([args.bare, "--frames", str(frames), *art])
        _, bm = run([args.bare, "--frames", "120", *run_art])
        s = gs["stats"]
        rows["after_load"].append(s["worst_after_load_ms"] / s["frame_ms"]["median"])
        rows["memory"].append(s["peak_rss_mb"] / bm["peak_rss_mb"])
        rows["memory_menu"].append(s["peak_rss_mb"] / bs["peak_rss_mb"])
        rows["frame"].append(s["frame_ms"]["median"] / bs["median_ms"])
        raw["game_peak_mb"].append(s["peak_rss_mb"])
        raw["bare_peak_mb"].append(bm["peak_rss_mb"])
        raw["bare_menu_peak_mb"].append(bs["peak_rss_mb"])
        raw["after_load_ms"].append(s["worst_after_load_ms"])
        raw["median_ms"].append(s["frame_ms"]["median"])
        raw["bare_median_ms"].append(bs["median_ms"])

        wall, hs = game("--headless", "--autoplay", "--seed", "1", "--seconds", "1000")
        rows["headless"].append(hs["sim_seconds"] / wall)
        raw["headless_x"].append(hs["sim_seconds"] / wall)
        print(f"round {r + 1}/{args.rounds} done", file=sys.stderr)
    loop = None
    if args.loop:
        # A windowed run plays in real time: its timeout follows its length.
        _, ls = game("--autoplay", "--seed", "1", "--seconds", str(args.loop_seconds), "--stats",
                     timeout=args.loop_seconds * 1.5 + 120)
        loop = ls
finally:
    if xvfb:
        xvfb.terminate()
        xvfb.wait()

med = statistics.median
print(f"rounds: {args.rounds}, windowed runs of {args.seconds:g} game seconds, {len(art)} menu SVGs for the bare program")
print(f"start        {med(rows['start']):6.2f}x   (game {med(raw['game_start_ms']):.0f} ms, bare window {med(raw['bare_start_ms']):.0f} ms)   target <= 2")
print(f"after load   {med(rows['after_load']):6.2f}x   (worst {med(raw['after_load_ms']):.1f} ms, median frame {med(raw['median_ms']):.2f} ms)   target <= 2")
print(f"memory       {med(rows['memory']):6.2f}x   (game {med(raw['game_peak_mb']):.0f} MB, bare {med(raw['bare_peak_mb']):.0f} MB "
      f"holding the {len(run_art)} SVGs of {', '.join(shown.get('scenes', []))})   target <= 1.2")
print(f"  menu only  {med(rows['memory_menu']):6.2f}x   (bare {med(raw['bare_menu_peak_mb']):.0f} MB with the menu's art alone)")
print(f"frame        {med(rows['frame']):6.2f}x   (game {med(raw['median_ms']):.2f} ms, bare {med(raw['bare_median_ms']):.2f} ms)")
print(f"headless     {med(rows['headless']):6.0f}x real time   target >= 2000")
if loop:
    s = loop["stats"]
    print(f"whole loop   peak {s['peak_rss_mb']:.0f} MB over {loop['sim_seconds']:.0f} s, scenes {loop['scenes']}, "
          f"worst after load {s['worst_after_load_ms']:.1f} ms, median {s['frame_ms']['median']:.2f} ms")
    w = s.get("worst_after_load")
    if w:
        print(f"whole loop   after load {w['ratio']:.2f}x its scene's median at worst: {w['scene']} "
              f"({w['ms']:.1f} ms, its median {w['scene_median_ms']:.2f} ms)   target <= 2")
        over = [f"{l['scene']} {l['ratio']:.2f}x" for l in s["loads"] if l.get("ratio", 0) > 2]
        print(f"             loads over 2x: {', '.join(over) if over else 'none'}")
