#!/usr/bin/env python3
"""The real program given bad files and bad arguments, headless: each bad asset
or argument ends the run with exit 2 and one message naming the file (or the
flag) and the problem, within seconds -- never a crash, a hang or a silent
empty game. A pipe in place of the settings file is taken as damaged settings.
usage: check_bad_input.py PIZZA_COUNTER_BINARY ASSET_DIR WORK_DIR"""
import json, os, shutil, subprocess, sys, tempfile, time

game, assets, work = sys.argv[1], sys.argv[2], sys.argv[3]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []
# The runs' own temporary folder: whatever a run leaves there is a fault.
tmp = os.path.join(work, "tmp")
os.makedirs(tmp)
env = dict(os.environ, TMPDIR=tmp)


def messages(stderr):
    """Every line on stderr: a library's own complaint counts as much as the game's."""
    return [l for l in stderr.splitlines() if l.strip()]


_base_kb = []


def base_kb():
    """The peak memory of a run refused before it reads anything: what the program and its
    libraries take anyway (far more under the sanitizers), so that max_mb bounds the growth."""
    if not _base_kb:
        p = subprocess.run(["/usr/bin/env", "python3", "-c",
                            "import os,resource,subprocess,sys; subprocess.run(sys.argv[1:],"
                            " stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL);"
                            " print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)",
                            game, "--headless", "--seconds", "x"], capture_output=True, text=True, env=env)
        _base_kb.append(int(p.stdout.strip() or 0))
    return _base_kb[0]


def run(args, asset_dir=assets, settings=None, timeout=30, max_mb=None):
    """Runs the game; None when it hung (killed at the timeout) or grew past max_mb
    of resident memory. Whatever it leaves in the temporary folder is a failure."""
    settings = settings or os.path.join(work, "settings-" + str(len(os.listdir(work))))
    cmd = [game, "--headless", "--assets", asset_dir, *(["--settings", settings] if settings != "-" else []), *args]
    with tempfile.TemporaryFile(dir=work) as out, tempfile.TemporaryFile(dir=work) as err:
        p = subprocess.Popen(cmd, stdout=out, stderr=err, env=env)
        deadline = time.monotonic() + timeout
        while True:  # wait4: the child's own peak memory comes with its status
            pid, status, usage = os.wait4(p.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                p.kill()
                os.wait4(p.pid, 0)
                p.returncode = -9
                failures.append(f"{' '.join(args)}: still running after {timeout} s")
                return None
            time.sleep(0.01)
        p.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        done = subprocess.CompletedProcess(cmd, p.returncode, out.read().decode(errors="replace"),
                                           err.read().decode(errors="replace"))
    left = os.listdir(tmp)
    if left:
        failures.append(f"{' '.join(args)}: left {left} in the temporary folder")
        for name in left:
            shutil.rmtree(os.path.join(tmp, name), ignore_errors=True)
    if max_mb is not None and usage.ru_maxrss - base_kb() > max_mb * 1024:
        failures.append(f"{' '.join(args)}: grew to {usage.ru_maxrss // 1024} MB, more than {max_mb} MB"
                        f" above the {base_kb() // 1024} MB of a run refused at once")
        return None
    return done


def refused(label, p, words):
    """The run ended with exit 2 and one message holding every word; else a failure is noted."""
    if p is None:
        return
    said = messages(p.stderr)
    if p.returncode != 2 or len(said) != 1 or not all(w in said[0] for w in words):
        failures.append(f"{label}: want exit 2 and one message with {words}; got exit {p.returncode}: {p.stderr[-600:]!r}")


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


def cut(rel, size):
    """The file cut short after `size` bytes, as a copy that stopped half way would be."""
    def change(folder):
        path = os.path.join(folder, rel)
        data = open(path, "rb").read()
        assert len(data) > size, rel
        open(path, "wb").write(data[:size])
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
    ("a PNG cut short", cut("sprites/topping/sauce_0.png", 300), ["--scene", "5.Topping"],
     ["sprites/topping/sauce_0.png", "PNG"]),
    ("a WAV with no sound in it", write("sounds/Mixing.wav", b"RIFF\x10\0\0\0WAVEjunkjunkjunk"), [],
     ["sounds/Mixing.wav", "not a sound"]),
    ("a WAV cut short", cut("sounds/Mixing.wav", 40), [], ["sounds/Mixing.wav", "not a sound"]),
    ("an SVG cut short", cut("sprites/menu/menu_bg.svg", 2000), [], ["sprites/menu/menu_bg.svg", "not a whole SVG"]),
]
for name, change, extra, words in asset_cases:
    folder = asset_copy(name.replace(" ", "-"), change)
    extra = [os.path.join(work, "shots-" + name.replace(" ", "-")) if a == "SHOTS" else a for a in extra]
    p = run(["--autoplay", "--seconds", "5", *extra], asset_dir=folder)
    shutil.rmtree(folder, ignore_errors=True)
    refused(name, p, words)

# Bad arguments: one message each, naming the flag.
arg_cases = [
    ("--seed past 64 bits", ["--seed", "99999999999999999999999"], "--seed"),
    ("--seed negative", ["--seed", "-1"], "--seed"),
    ("--seconds in hex", ["--seconds", "0x10"], "--seconds"),
    ("--seconds infinite", ["--seconds", "inf"], "--seconds"),
    ("--scene unknown", ["--scene", "Nowhere"], "Nowhere"),
    ("--seconds with two dots", ["--seconds", "1.2.3"], "--seconds"),
    ("--scene empty", ["--scene", ""], "--scene"),
    ("--settings a file", ["--settings", os.path.join(assets, "game.json")], "--settings"),
    ("--size with a sign", ["--size", "+1280x720"], "--size"),
]
for name, args, word in arg_cases:
    refused(name, run([*args, "--seconds", "1"] if "--seconds" not in args else args), [word])

# Refused after the run has begun, with no --settings: the run's own temporary
# settings folder goes with it.
p = run(["--scene", "Nowhere"], settings="-")
if p is not None and p.returncode != 2:
    failures.append(f"an unknown scene without --settings: want exit 2; got {p.returncode}: {p.stderr[-600:]!r}")

# Damaged run records: one message naming the file, the line and the field; no
# hang, no temporary folder left behind, and memory bounded whatever the file is.
base = os.path.join(work, "base.rec")
p = run(["--autoplay", "--seconds", "6", "--record", base])
lines = open(base).read().splitlines() if p is not None and p.returncode == 0 else []
if not lines:
    failures.append(f"could not record a run to damage: {p and p.stderr[-600:]!r}")
else:
    def header(**change):
        h = json.loads(lines[0])
        for key, value in change.items():
            if key.startswith("options_"):
                h["options"][key[len("options_"):]] = value
            else:
                h[key] = value
        return "\n".join([json.dumps(h)] + lines[1:]) + "\n"

    def first(kind, change):
        """The record with the first line of that kind changed by change(line)."""
        out, done = [], False
        for line in lines:
            j = json.loads(line)
            if not done and kind in j:
                change(j)
                line, done = json.dumps(j), True
            out.append(line)
        return "\n".join(out) + "\n" if done else None

    def event_far(j):
        j["e"][0][1] = 1e300

    def snap_far(j):
        j["objects"][0]["pos"][0] = 1e300

    def with_dt(j):
        j["dt"] = 1e300

    record_cases = [
        ("version as text", header(version="1"), ["base.rec:1", "version"]),
        ("version 1.5", header(version=1.5), ["base.rec:1", "version"]),
        ("format a number", header(format=7), ["base.rec:1", "format"]),
        ("ads mode a number", header(options_ads=5), ["base.rec:1", "options.ads"]),
        ("scene a number", header(options_scene=5), ["base.rec:1", "options.scene"]),
        ("test panel as text", header(options_ads_test_panel="no"), ["base.rec:1", "options.ads_test_panel"]),
        ("monkey a number", header(options_monkey=1), ["base.rec:1", "options.monkey"]),
        ("fps 1e20", header(fps=1e20), ["base.rec:1", "fps"]),
        ("size 1e10 wide", header(size=[1e10, 720]), ["base.rec:1", "size"]),
        ("seed 1e30", header(seed=1e30), ["base.rec:1", "seed"]),
        ("seed negative", header(seed=-3), ["base.rec:1", "seed"]),
        ("scene not built", header(options_scene="Nowhere"), ["Nowhere"]),
        ("an event far away", first("e", event_far), ["base.rec:", "\"e\""]),
        ("a frame 1e300 s long", first("f", with_dt), ["base.rec:", "dt"]),
        ("a snapshot far away", first("snap", snap_far), ["base.rec:", "objects"]),
    ]
    for name, text, words in record_cases:
        if text is None:
            failures.append(f"{name}: the recorded run has no line to change")
            continue
        damaged = os.path.join(work, "damaged")
        os.makedirs(damaged, exist_ok=True)
        path = os.path.join(damaged, "base.rec")
        open(path, "w").write(text)
        refused(f"record {name}", run(["--replay", path]), words)

# Files that are no record at all, whatever their size or kind.
fifo = os.path.join(work, "record-fifo")
os.mkfifo(fifo)
folder = os.path.join(work, "record-folder")
os.makedirs(folder)
sparse = os.path.join(work, "record-sparse")
with open(sparse, "wb") as f:
    f.truncate(1 << 30)
long_line = os.path.join(work, "record-long-line")
with open(long_line, "wb") as f:
    f.write(b"{" + b" " * (20 << 20))
for name, path, words in [
    ("/dev/zero", "/dev/zero", ["/dev/zero", "regular file"]),
    ("a pipe", fifo, ["record-fifo", "regular file"]),
    ("a folder", folder, ["record-folder", "folder"]),
    ("a sparse gigabyte", sparse, ["record-sparse", "MB"]),
    ("a 20 MB line", long_line, ["record-long-line:1", "MB"]),
]:
    refused(f"replay of {name}", run(["--replay", path], timeout=20, max_mb=100), words)

# A pipe at the settings file: taken as unreadable settings, the game starts on defaults.
piped = os.path.join(work, "piped")
os.makedirs(piped)
os.mkfifo(os.path.join(piped, "settings.json"))
p = run(["--autoplay", "--seconds", "3"], settings=piped, timeout=20)
if p is not None:
    if p.returncode != 0 or not any("settings" in l and "regular file" in l for l in p.stderr.splitlines()):
        failures.append(f"a pipe at the settings file: want exit 0 and a line about it; got exit {p.returncode}: {p.stderr[-600:]!r}")

# One number out of range in the stored settings: only that entry goes, with one
# line; the consent choice beside it is kept (and no damaged copy is made).
odd = os.path.join(work, "odd-number")
os.makedirs(odd)
open(os.path.join(odd, "settings.json"), "w").write('{"IsFirstTime": 1, "Volume": 1e400, "Music": 0, "ConsentSet": 1}')
p = run(["--seconds", "1"], settings=odd)
if p is not None:
    kept = json.load(open(os.path.join(odd, "settings.json")))
    said = messages(p.stderr)
    if (p.returncode != 0 or len(said) != 1 or "Volume" not in said[0] or kept.get("ConsentSet") != 1 or
            kept.get("Music") != 0 or os.path.exists(os.path.join(odd, "settings.json.damaged"))):
        failures.append(f"a number out of range in the settings: want one line and the rest kept; got exit "
                        f"{p.returncode}, {kept}, {p.stderr[-600:]!r}")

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
