#!/usr/bin/env python3
"""Run records: a recorded autoplay run and a recorded monkey run of every built
scene replay to the same summary and world hash; a record whose input was
changed says where the replay parts from it (exit 1); damaged records are
refused with one message (exit 2); the built-in player pays the same number of
orders at 30, 60 and 144 frames per second over the same game time; the
log's lines go to the game's log file, on the terminal only when asked.
usage: check_replay.py PIZZA_COUNTER_BINARY WORK_DIR"""
import json, os, shutil, subprocess, sys

game, work = sys.argv[1], sys.argv[2]
assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []

def run(*args, expect_status=0):
    p = subprocess.run([game, *args], capture_output=True, text=True, timeout=600)
    if p.returncode != expect_status:
        failures.append(f"{' '.join(args)}: exit {p.returncode}, expected {expect_status}\n{p.stderr[-2000:]}")
        return None, p.stderr
    lines = p.stdout.strip().splitlines()
    return (json.loads(lines[-1]) if lines else None), p.stderr

def expect(cond, what):
    if not cond:
        failures.append(what)

def record_and_replay(name, *args):
    rec = os.path.join(work, name + ".rec")
    recorded, _ = run("--headless", "--settings", os.path.join(work, name), "--record", rec, *args)
    if recorded is None:
        return None
    replayed, err = run("--headless", "--replay", rec)
    if replayed is not None:
        expect(replayed == recorded, f"{name}: the replay ends otherwise than the run:\n{recorded}\n{replayed}\n{err}")
    return rec

# ---- every built scene, played and monkeyed
scenes = json.load(open(os.path.join(assets, "scenes", "build.json")))["scenes"]
built = [s for s in scenes if os.path.exists(os.path.join(assets, "scenes", s + ".json"))]
for i, scene in enumerate(built):
    record_and_replay(f"autoplay{i}", "--autoplay", "--scene", scene, "--seed", str(10 + i), "--seconds", "40")
    record_and_replay(f"monkey{i}", "--monkey", "--scene", scene, "--seed", str(20 + i), "--seconds", "40")

# ---- a whole run from the menu, with the first-run panels
whole = record_and_replay("whole", "--autoplay-mistakes", "--seed", "5", "--seconds", "300")

# ---- a changed record parts from the run at the frame that was changed
if whole:
    lines = open(whole).read().splitlines()
    changed, frame = [], None
    for line in lines:
        j = json.loads(line)
        if frame is None and "e" in j and j["f"] > 600 and any(e[0] == "down" for e in j["e"]):
            for e in j["e"]:
                e[1] += 250
            frame = j["f"]
        changed.append(json.dumps(j))
    bent = os.path.join(work, "bent.rec")
    open(bent, "w").write("\n".join(changed) + "\n")
    _, err = run("--headless", "--replay", bent, expect_status=1)
    expect(frame is not None and f"parts from the record at frame" in err and "object \"" in err,
           f"a changed record names the frame and the object where it parts: {err!r}")

    # ---- damaged records: one message, exit 2
    damaged = {
        "cut": "\n".join(lines[: len(lines) // 2]) + "\n",
        "not_json": "this is no record\n",
        "other_format": json.dumps({"format": "something else", "version": 1}) + "\n",
        "bad_event": lines[0] + "\n" + json.dumps({"f": 1, "e": [["wave", 1, 2, 0]]}) + "\n" + lines[-1] + "\n",
        "empty": "",
    }
    for name, text in damaged.items():
        path = os.path.join(work, name + ".rec")
        open(path, "w").write(text)
        _, err = run("--headless", "--replay", path, expect_status=2)
        expect(err.count("\n") == 1 and "bad run record" in err, f"{name}: one message: {err!r}")

# ---- the log: the ad service's lines go to the game's log file, not the terminal
logdir = os.path.join(work, "logged")
p = subprocess.run([game, "--headless", "--autoplay", "--seconds", "30", "--settings", logdir],
                   capture_output=True, text=True, timeout=600)
log = open(os.path.join(logdir, "logs", "pizza-counter.log")).read()
expect("event received" in log and "event received" not in p.stderr,
       f"ad events in the log file only: stderr {p.stderr[-500:]!r}")
p = subprocess.run([game, "--headless", "--autoplay", "--seconds", "30", "--settings", logdir, "--log-stderr"],
                   capture_output=True, text=True, timeout=600)
expect("event received" in p.stderr, f"--log-stderr writes the log lines to stderr too: {p.stderr[-500:]!r}")
for i in range(4):
    subprocess.run([game, "--headless", "--seconds", "1", "--settings", logdir], capture_output=True, timeout=600)
expect(sorted(os.listdir(os.path.join(logdir, "logs"))) ==
       ["pizza-counter.log", "pizza-counter.log.1", "pizza-counter.log.2"], "the logs of the last three runs are kept")

# ---- the frame rate changes nothing of what the player achieves
orders = {}
for fps in ("30", "60", "144"):
    s, _ = run("--headless", "--autoplay", "--seed", "7", "--fps", fps, "--seconds", "600",
               "--settings", os.path.join(work, "fps" + fps))
    if s:
        orders[fps] = (s["orders"], s["requested"])
expect(len(set(orders.values())) <= 1, f"orders and the scene reached by frame rate: {orders}")

if failures:
    print("\n\n".join(failures))
    sys.exit(1)
print(f"replays of {len(built)} scenes, a whole run, a changed and damaged records, frame rates: ok")
