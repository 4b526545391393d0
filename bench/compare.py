#!/usr/bin/env python3
"""The game against a bare SDL program (bench/bare_sdl.cpp) on this machine, in
one run, interleaved round by round so that a machine's drift hits both alike.
Every figure is a ratio against a bare program doing the same thing, printed
with its target; over the rounds, the median and the spread (lowest-highest).

Each round plays the loop windowed (autoplay, seed 1, every built scene) with
bench/draw_log.cpp listening between the game and SDL: it writes down the draw
calls of every 30th frame and the game's resident memory then. The bare program
then replays, scene by scene, exactly those calls (same textures, sizes, blend
and scale modes, colours, sources and targets):

  frame       per scene: the game's median frame in that scene over the bare
              program's median frame drawing that scene's calls, taken within
              seconds of each other: the bare replays the loop's frames of the
              scene, the game then plays the scene again on its own (started
              in it, as long as its longest visit in the loop, 6 to 30 s), the
              bare replays them once more, and the game is held against the
              mean of the two; the loop's own median is in the detail (the
              loop runs minutes before the bare, long enough for a shared
              machine's load to change under it)
  after load  per scene: the worst of the frames that first show it after a
              load over that scene's own median frame (the game against itself;
              the worst of the round's loads of that scene); beside it the same
              figure of the bare program drawing those very frames (the draw
              log writes the three frames after every load) once it has made
              the scene's textures and readied the driver as a load does, over
              its median of the scene's frames: what those frames cost of
              themselves (a closed curtain over the scene, say)
  frame work  with --work, per scene: the same frames' work, not their time --
              a second loop and the bare's replays of it with software GL
              drawing on the drawing thread (LP_NUM_THREADS=0), each program's
              median of that thread's CPU time a frame: a figure a busy machine
              hardly moves
  memory      per scene: the game's resident memory in that scene (the most of
              its samples there, read from /proc/self/smaps_rollup) over the
              bare program's holding that scene's drawn textures and drawing them
  shares      per scene, at the game's most resident sample there: what each
              kind of texture it then held costs, measured as the resident
              memory of a bare program holding only those textures (same sizes
              and formats, drawn once) less that of one holding none: art and
              rendered text it drew in that scene, art and text it held without
              drawing them there (made ahead for what has not shown yet, or
              kept from scenes before), paint layers; the rest is the game's
              own (code, heap, sounds, the driver's state)
  start       start to the first presented frame over a bare program that
              shows the same first picture (the same pixels, the same calls)
  headless    game seconds played per real second by a seeded headless
              autoplay (bench/headless.py gives the same with seeds and spread)

Windowed runs need a display: $DISPLAY, or an Xvfb this script starts (software
GL). Vsync is off in both programs so that a frame's time is its work; both
wait out the rest of a 60 Hz frame after it. Software GL draws on every core:
on a busy machine a frame's time is mostly how soon its threads get a core, so
the load average over the rounds is printed with the figures; quote them from a
quiet machine.

usage: compare.py [--game BIN] [--bare BIN] [--draw-log LIB] [--rounds N] [--work]
                  [--loop-seconds S] [--headless-seconds S] [--keep DIR]
  --loop-seconds S      game seconds of each windowed loop (default 280: the loop once)
  --headless-seconds S  game seconds of each headless run (default 3600)
  --keep DIR            keep the draw logs and summaries there
"""
import argparse, json, os, shutil, statistics, subprocess, sys, tempfile, time

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
ap = argparse.ArgumentParser()
ap.add_argument("--game", default=os.path.join(root, "build", "app", "pizza-counter"))
ap.add_argument("--bare", default=os.path.join(root, "build", "bench", "bare_sdl"))
ap.add_argument("--draw-log", default=os.path.join(root, "build", "bench", "libdraw_log.so"))
ap.add_argument("--assets", default=os.path.join(root, "assets"))
ap.add_argument("--rounds", type=int, default=3)
ap.add_argument("--loop-seconds", type=float, default=280)
ap.add_argument("--headless-seconds", type=float, default=3600)
ap.add_argument("--every", type=int, default=30, help="draw log: every Nth frame")
ap.add_argument("--bare-frames", type=int, default=300, help="frames of each bare replay")
ap.add_argument("--keep", help="keep the draw logs and summaries in this folder")
ap.add_argument("--work", action="store_true", help="also the frames' work: a loop with software GL on the drawing thread")
args = ap.parse_args()

TARGET = {"frame": 1.2, "work": 1.2, "after_load": 1.5, "memory": 1.1, "start": 2.0, "headless": 15000}
SETTLE = 30  # frames after a load before its scene's frames are taken as the scene's own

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
for path in (args.game, args.bare, args.draw_log):
    if not os.path.exists(path):
        sys.exit(f"compare.py: {path} is missing (build the bench folder: cmake --build build)")
work = args.keep or tempfile.mkdtemp(prefix="pc_compare_")
os.makedirs(work, exist_ok=True)


def run(cmd, timeout=900, extra_env=None):
    t0 = time.monotonic()
    p = subprocess.run(cmd, env=dict(env, **(extra_env or {})), capture_output=True, text=True, timeout=timeout)
    wall = time.monotonic() - t0
    if p.returncode != 0:
        sys.exit(f"compare.py: {' '.join(cmd)} exited {p.returncode}\n{p.stderr[-1500:]}")
    lines = p.stdout.strip().splitlines()
    return wall, (json.loads(lines[-1]) if lines else {})


def game(*extra, timeout=900, log=None, pixels=False, extra_env=None):
    extra_env = dict(extra_env or {})
    if log:
        extra_env |= {"LD_PRELOAD": args.draw_log, "PIZZA_DRAW_LOG": log, "PIZZA_DRAW_LOG_EVERY": str(args.every),
                     "PIZZA_DRAW_LOG_PIXELS": "1" if pixels else "0"}
    with tempfile.TemporaryDirectory() as settings:
        return run([args.game, "--settings", settings, "--assets", args.assets, *extra], timeout, extra_env)


class Logged:
    """What a draw log tells of the game's frames and textures."""
    def __init__(self, path):
        self.frames = []  # (frame number, resident kB)
        self.drawn = {}  # frame number -> ids of the textures it drew or uploaded
        self.alive = {}  # frame number -> ids of every texture alive then
        self.textures = {}  # id -> [w, h, format, name]
        self.after_load = set()  # the frames that first show a loaded scene
        live = set()
        frame = None
        with open(path, "rb") as f:
            for line in f:
                kind = line[:2]
                if kind == b"F ":
                    p = line.split()
                    frame = int(p[1])
                    self.frames.append((frame, int(p[2])))
                    if len(p) > 6 and int(p[6]) > 0:
                        self.after_load.add(frame)
                    self.drawn[frame] = set()
                    self.alive[frame] = frozenset(live)
                elif kind == b"T ":
                    self.drawn[frame].add(int(line.split()[1]))
                elif kind == b"N ":
                    p = line.split()
                    self.textures[int(p[1])] = [int(p[2]), int(p[3]), int(p[4]), "other"]
                    live.add(int(p[1]))
                elif kind == b"Y ":
                    p = line.split()
                    if int(p[1]) in self.textures:
                        self.textures[int(p[1])][3] = p[2].decode()
                elif kind == b"X ":
                    live.discard(int(line.split()[1]))
                elif kind == b"P ":
                    f.read(int(line.split()[2]) + 1)  # a texture's pixels


def visits(stats):
    """Each load's scene and its frames' span (the last one's ends with the run)."""
    loads = stats["loads"]
    last = stats.get("frames", 0)
    return [(l["scene"], l["first_frame"], loads[i + 1]["first_frame"] if i + 1 < len(loads) else max(last, l["first_frame"]))
            for i, l in enumerate(loads)]


def scenes_of(stats, frames):
    """Per scene, the logged frames that show it settled, and the loads' frame spans."""
    loads = stats["loads"]
    spans = []
    for i, l in enumerate(loads):
        end = loads[i + 1]["first_frame"] if i + 1 < len(loads) else 1 << 62
        spans.append((l["scene"], l["first_frame"], end))
    per = {}
    for n, rss in frames:
        for scene, a, b in spans:
            if a + SETTLE <= n < b:
                per.setdefault(scene, []).append((n, rss))
    return per


def spread(xs, fmt="{:.2f}"):
    return (fmt + "-" + fmt).format(min(xs), max(xs))


rows = {}  # (kind, name) -> list of (ratio, detail)
def note(kind, name, ratio, detail):
    rows.setdefault((kind, name), []).append((ratio, detail))


share_rows = {}  # scene -> list of {kind: MB}
SHARE_KINDS = ("art drawn", "art held", "text drawn", "text held", "paint")


def hold_mb(textures):
    """Resident MB of a bare program holding these (w, h, format) textures."""
    path = os.path.join(work, "hold.txt")
    with open(path, "w") as f:
        for w, h, fmt in textures:
            f.write(f"{w} {h} {fmt}\n")
    _, out = run([args.bare, "--hold", path])
    return out["rss_mb"]


def shares(scene, logged, frames, game_mb):
    """At the scene's most resident sample: each kind of texture's cost."""
    peak = max(frames, key=lambda f: f[1])[0]
    drawn = set().union(*(logged.drawn.get(n, set()) for n, _ in frames))
    kinds = {k: [] for k in SHARE_KINDS}
    counted = {k: 0.0 for k in SHARE_KINDS}
    for tid in logged.alive.get(peak, ()):
        w, h, fmt, name = logged.textures[tid]
        kind = f"{name} {'drawn' if tid in drawn else 'held'}" if name in ("art", "text") else name
        if kind in kinds:
            kinds[kind].append((w, h, fmt))
            counted[kind] += w * h * 4 / 2**20
    base = hold_mb([])
    row = {"game": game_mb, "bare empty": base}
    for k in SHARE_KINDS:
        row[k] = hold_mb(kinds[k]) - base if kinds[k] else 0.0
        row[k + " bytes"] = counted[k]
    row["rest"] = game_mb - base - sum(row[k] for k in SHARE_KINDS)
    share_rows.setdefault(scene, []).append(row)


loop_timeout = args.loop_seconds * 2 + 180
loads = []  # the machine's load average as each round starts and ends
try:
    # The first picture, with its pixels, for the bare program's start.
    first_log = os.path.join(work, "first.log")
    game("--autoplay", "--seed", "1", "--seconds", "0.001", log=first_log, pixels=True)
    for r in range(args.rounds):
        loads.append(os.getloadavg()[0])
        # Start: the game to its first presented frame against the bare showing that picture.
        g, _ = game("--seconds", "0.001")
        b, _ = run([args.bare, "--replay", first_log, "--start"])
        note("start", "first frame", g / b, f"game {g * 1000:.0f} ms, bare {b * 1000:.0f} ms")

        # The loop, windowed, its draw calls written down.
        log = os.path.join(work, f"loop{r + 1}.log")
        _, summary = game("--autoplay", "--seed", "1", "--seconds", str(args.loop_seconds), "--stats",
                          timeout=loop_timeout, log=log)
        if args.keep:
            json.dump(summary, open(os.path.join(work, f"loop{r + 1}.json"), "w"), indent=1)
        stats = summary["stats"]
        worst_load = {}  # per scene, its worst load this round
        for l in stats["loads"]:
            if l.get("ratio") and l["ratio"] > worst_load.get(l["scene"], {"ratio": 0})["ratio"]:
                worst_load[l["scene"]] = l
        medians = {l["scene"]: l["scene_median_ms"] for l in stats["loads"]}
        logged = Logged(log)
        settled = scenes_of(stats, logged.frames)
        for scene in sorted(set(settled) | set(worst_load)):
            frames = settled.get(scene, [])
            l = worst_load.get(scene)
            firsts = [l["first_frame"] + k for k in range(3)] if l else []
            if not all(n in logged.after_load for n in firsts):
                firsts = []  # not written (a log of another listener)
            bare = {}
            if frames:
                cmd = [args.bare, "--replay", log, "--pick", ",".join(str(n) for n, _ in frames),
                       "--frames", str(args.bare_frames)]
                _, bare = run(cmd + (["--first", ",".join(map(str, firsts))] if firsts else []))
            if l:
                detail = (f"worst {l['worst_after_ms']:.1f} ms, its median {l['scene_median_ms']:.2f} ms, "
                          f"frame {l['first_frame']}")
                if bare.get("first_ms") and bare.get("median_ms", 0) > 0:
                    detail += (f"; the bare's own {max(bare['first_ms']) / bare['median_ms']:.2f}x: "
                               f"{max(bare['first_ms']):.1f} ms, its median {bare['median_ms']:.2f} ms")
                note("after_load", scene, l["ratio"], detail)
            if not frames:
                continue
            visit = max((b - a for sc, a, b in visits(dict(stats, frames=summary.get("frames", 0))) if sc == scene),
                        default=0) / 60
            _, alone = game("--scene", scene, "--autoplay", "--seed", "1", "--seconds",
                            f"{min(30.0, max(6.0, visit)):.1f}", "--stats")
            alone_loads = alone.get("stats", {}).get("loads", [])
            alone_ms = alone_loads[0]["scene_median_ms"] if alone_loads and alone_loads[0]["scene"] == scene else 0
            _, again = run(cmd)
            bare_ms = (bare.get("median_ms", 0) + again.get("median_ms", 0)) / 2
            if bare_ms > 0 and alone_ms > 0:
                note("frame", scene, alone_ms / bare_ms,
                     f"game {alone_ms:.2f} ms, bare {bare.get('median_ms', 0):.2f} and {again.get('median_ms', 0):.2f} ms "
                     f"before and after, {len(frames)} frames' calls; in the loop {medians.get(scene, 0):.2f} ms")
            game_mb = max(rss for _, rss in frames) / 1024
            note("memory", scene, game_mb / bare["peak_rss_mb"],
                 f"game {game_mb:.0f} MB, bare {bare['peak_rss_mb']:.0f} MB with its {bare['textures']} textures "
                 f"({bare['texture_mb']:.0f} MB)")
            shares(scene, logged, frames, game_mb)

        # The frames' work: software GL draws on the drawing thread in both.
        if args.work:
            one_thread = {"LP_NUM_THREADS": "0"}
            log = os.path.join(work, f"work{r + 1}.log")
            _, summary = game("--autoplay", "--seed", "1", "--seconds", str(args.loop_seconds), "--stats",
                              timeout=loop_timeout * 2, log=log, extra_env=one_thread)
            stats = summary["stats"]
            cpu = stats.get("frame_cpu_ms", {})
            for scene, frames in sorted(scenes_of(stats, Logged(log).frames).items()):
                if not frames or cpu.get(scene, 0) <= 0:
                    continue
                _, bare = run([args.bare, "--replay", log, "--pick", ",".join(str(n) for n, _ in frames),
                               "--frames", str(args.bare_frames)], extra_env=one_thread)
                if bare.get("cpu_ms", 0) > 0:
                    note("work", scene, cpu[scene] / bare["cpu_ms"],
                         f"game {cpu[scene]:.2f} ms, bare {bare['cpu_ms']:.2f} ms of CPU a frame")

        # Headless.
        wall, hs = game("--headless", "--autoplay", "--seed", "1", "--seconds", str(args.headless_seconds))
        note("headless", f"seed 1, {args.headless_seconds:g} s", hs["sim_seconds"] / wall, f"{wall * 1000:.0f} ms")
        loads.append(os.getloadavg()[0])
        print(f"round {r + 1}/{args.rounds} done", file=sys.stderr)
finally:
    if xvfb:
        xvfb.terminate()
        xvfb.wait()
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)

med = statistics.median
print(f"{args.rounds} interleaved rounds; windowed loops of {args.loop_seconds:g} game seconds; "
      f"load average {spread(loads or [os.getloadavg()[0]], '{:.1f}')} over the rounds on {os.cpu_count()} processors")
titles = {"frame": "frame", "work": "frame work", "after_load": "after load", "memory": "memory", "start": "start", "headless": "headless"}
for kind in ("frame", "work", "after_load", "memory", "start", "headless"):
    names = sorted({n for k, n in rows if k == kind})
    if not names:
        continue
    higher_is_better = kind == "headless"
    target = TARGET[kind]
    tsign = ">=" if higher_is_better else "<="
    worst = None
    for name in names:
        vals = rows[(kind, name)]
        ratios = [v for v, _ in vals]
        m = med(ratios)
        detail = sorted(vals, key=lambda v: v[0])[len(vals) // 2][1]  # the median round's figures
        ok = m >= target if higher_is_better else m <= target
        fmt = "{:.0f}" if higher_is_better else "{:.2f}"
        shown = (fmt.format(m) + "x").rjust(8)
        print(f"{titles[kind]:<11} {name:<16} {shown}   target {tsign} {target:g}  {'met   ' if ok else 'missed'}"
              f"   spread {spread(ratios, fmt)}   ({detail})")
        if worst is None or (m < worst[1] if higher_is_better else m > worst[1]):
            worst = (name, m)
    if len(names) > 1:
        print(f"{'':<11} worst: {worst[0]} ({worst[1]:.2f}x)")

if share_rows:
    print("memory shares, MB resident (median over the rounds; in brackets the textures' own bytes):")
    print(f"  {'scene':<16} {'game':>6} {'bare empty':>10} " + " ".join(f"{k:>16}" for k in SHARE_KINDS) + f" {'rest':>6}")
    for scene in sorted(share_rows):
        rs = share_rows[scene]
        m = lambda k: med([r[k] for r in rs])
        cells = " ".join(f"{m(k):>7.1f} ({m(k + ' bytes'):>5.1f})" for k in SHARE_KINDS)
        print(f"  {scene:<16} {m('game'):>6.1f} {m('bare empty'):>10.1f} {cells} {m('rest'):>6.1f}")
