#!/usr/bin/env python3
"""Pizza Counter sound generator.

Writes every sound clip of the game to assets/sounds/ as 16-bit mono WAV at
22050 Hz, plus assets/sounds/README.md listing them.  The clips are committed,
so building the game never needs this script.

Rerun from the repository root:

    apt-get install -y sox espeak-ng      # voices and the music's reverb
    python3 tools/make_sounds.py          # all clips
    python3 tools/make_sounds.py cheer_1 bg_music   # only some clips

Everything is synthesised here (Python standard library only); sox and
espeak-ng are called for the spoken words, pitch shifting and reverb.  Every
clip uses its own seeded random generator, so a rerun gives the same files.

Levels: effects peak near -6 dBFS, the music near -3 dBFS (the game plays it
at a quarter volume).  Loops are cut so the last sample runs on into the first.
"""

import array
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

SR = 22050
TWO_PI = 2.0 * math.pi
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
OUT = os.path.join(ROOT, "assets", "sounds")

# name -> (seconds, description, is_loop), filled as clips are written
CATALOGUE = {}


# --------------------------------------------------------------------------
# Basic buffers
# --------------------------------------------------------------------------

def ns(seconds):
    return int(round(seconds * SR))


def zeros(n):
    return [0.0] * n


def rng_for(name):
    return random.Random(zlib.crc32(name.encode("utf-8")))


def mix_into(dst, src, at=0, gain=1.0):
    """Adds src into dst starting at sample `at`, growing dst if needed."""
    at = int(at)
    if at < 0:
        src = src[-at:]
        at = 0
    need = at + len(src)
    if len(dst) < need:
        dst.extend([0.0] * (need - len(dst)))
    for i, v in enumerate(src):
        dst[at + i] += v * gain
    return dst


def gain(x, g):
    return [v * g for v in x]


def mul(x, env):
    return [a * b for a, b in zip(x, env)]


def white(n, rng):
    r = rng.random
    return [2.0 * r() - 1.0 for _ in range(n)]


def peak(x):
    return max((abs(v) for v in x), default=0.0)


def rms(x):
    if not x:
        return 0.0
    return math.sqrt(sum(v * v for v in x) / len(x))


def db(v):
    return 20.0 * math.log10(max(v, 1e-12))


def normalize(x, peak_db=-6.0, rms_cap_db=None):
    """Scales to the given peak; if the result is louder than rms_cap_db RMS,
    scales down further (steady noisy loops otherwise sound too loud)."""
    p = peak(x)
    if p <= 0:
        return x
    g = 10 ** (peak_db / 20.0) / p
    if rms_cap_db is not None:
        r = rms(x) * g
        cap = 10 ** (rms_cap_db / 20.0)
        if r > cap:
            g *= cap / r
    return gain(x, g)


def soft_limit(x, drive=2.0):
    """Rounds off the sharpest peaks (clicks, grains) so the body of a
    transient sound comes up a few dB against the -6 dBFS peak."""
    p = peak(x) or 1.0
    t = math.tanh(drive)
    return [math.tanh(drive * v / p) / t for v in x]


def fade(x, fade_in=0.003, fade_out=0.02):
    """Raised-cosine fades at both ends, so one-shots never click."""
    x = list(x)
    n = len(x)
    a = min(ns(fade_in), n // 2)
    b = min(ns(fade_out), n // 2)
    for i in range(a):
        x[i] *= 0.5 - 0.5 * math.cos(math.pi * i / a)
    for i in range(b):
        x[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / b)
    return x


def loopify(x, loop_n, xfade_n, equal_power=True):
    """x holds loop_n + xfade_n samples.  The extra tail is crossfaded over the
    head, so sample loop_n-1 runs straight on into sample 0."""
    assert len(x) >= loop_n + xfade_n
    out = list(x[:loop_n])
    for i in range(xfade_n):
        t = i / xfade_n
        if equal_power:
            w_in, w_out = math.sin(0.5 * math.pi * t), math.cos(0.5 * math.pi * t)
        else:
            w_in, w_out = t, 1.0 - t
        out[i] = x[i] * w_in + x[loop_n + i] * w_out
    return out


def remove_dc(x):
    m = sum(x) / max(len(x), 1)
    return [v - m for v in x]


# --------------------------------------------------------------------------
# Envelopes and oscillators
# --------------------------------------------------------------------------

def env_points(n, pts):
    """Piecewise-linear envelope through (seconds, value) points."""
    out = [0.0] * n
    pts = sorted(pts)
    j = 0
    for i in range(n):
        t = i / SR
        while j < len(pts) - 2 and t > pts[j + 1][0]:
            j += 1
        t0, v0 = pts[j]
        t1, v1 = pts[min(j + 1, len(pts) - 1)]
        if t <= t0:
            out[i] = v0
        elif t >= t1:
            out[i] = v1
        else:
            out[i] = v0 + (v1 - v0) * (t - t0) / (t1 - t0)
    return out


def env_perc(n, attack=0.002, decay=0.1):
    """Linear attack, then exponential decay; `decay` is the time to -60 dB."""
    a = max(1, ns(attack))
    k = math.log(1000.0) / max(decay * SR, 1.0)
    out = [0.0] * n
    for i in range(n):
        if i < a:
            out[i] = i / a
        else:
            out[i] = math.exp(-k * (i - a))
    return out


def osc_sweep(n, f0, f1, curve="exp", shape="sine", phase=0.0):
    """Oscillator gliding from f0 to f1 over n samples."""
    out = [0.0] * n
    ph = phase
    for i in range(n):
        t = i / max(n - 1, 1)
        if curve == "exp":
            f = f0 * (f1 / f0) ** t
        else:
            f = f0 + (f1 - f0) * t
        ph += f / SR
        ph -= math.floor(ph)
        if shape == "sine":
            out[i] = math.sin(TWO_PI * ph)
        elif shape == "tri":
            out[i] = 4.0 * abs(ph - 0.5) - 1.0
        else:  # soft saw
            out[i] = 2.0 * ph - 1.0
    return out


def bell(freq, dur, partials=((1, 1.0, 1.0), (2.76, 0.45, 0.45), (5.40, 0.25, 0.25),
                               (8.93, 0.12, 0.15)), decay=0.8, attack=0.001):
    """Additive bell/glockenspiel: partials are (ratio, amplitude, decay factor)."""
    n = ns(dur)
    out = [0.0] * n
    for ratio, amp, dfac in partials:
        f = freq * ratio
        if f >= SR * 0.45:
            continue
        k = math.log(1000.0) / (decay * dfac * SR)
        w = TWO_PI * f / SR
        a = max(1, ns(attack))
        for i in range(n):
            e = (i / a if i < a else 1.0) * math.exp(-k * i)
            out[i] += amp * e * math.sin(w * i)
    return out


def wavetable(harmonics, size=2048):
    t = [0.0] * size
    for k, a in harmonics:
        for i in range(size):
            t[i] += a * math.sin(TWO_PI * k * i / size)
    p = max(abs(v) for v in t)
    return [v / p for v in t]


def table_osc(table, n, freq, vib_rate=0.0, vib_depth=0.0, phase=0.0):
    size = len(table)
    out = [0.0] * n
    ph = phase * size
    inc = freq * size / SR
    for i in range(n):
        if vib_depth:
            f = inc * (1.0 + vib_depth * math.sin(TWO_PI * vib_rate * i / SR))
        else:
            f = inc
        ph += f
        if ph >= size:
            ph -= size
        j = int(ph)
        fr = ph - j
        out[i] = table[j] + (table[(j + 1) % size] - table[j]) * fr
    return out


# --------------------------------------------------------------------------
# Filters
# --------------------------------------------------------------------------

def lp1(x, fc):
    a = math.exp(-TWO_PI * fc / SR)
    b = 1.0 - a
    y = 0.0
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        y = b * v + a * y
        out[i] = y
    return out


def hp1(x, fc):
    low = lp1(x, fc)
    return [a - b for a, b in zip(x, low)]


def svf(x, fc, q=0.707, mode="lp"):
    """Trapezoidal state-variable filter; fc is a number or a per-sample list."""
    n = len(x)
    out = [0.0] * n
    k = 1.0 / q
    ic1 = ic2 = 0.0
    fixed = not isinstance(fc, (list, tuple))
    if fixed:
        g = math.tan(math.pi * min(fc, SR * 0.49) / SR)
        a1 = 1.0 / (1.0 + g * (g + k))
        a2 = g * a1
        a3 = g * a2
    for i in range(n):
        if not fixed:
            g = math.tan(math.pi * min(fc[i], SR * 0.49) / SR)
            a1 = 1.0 / (1.0 + g * (g + k))
            a2 = g * a1
            a3 = g * a2
        v0 = x[i]
        v3 = v0 - ic2
        v1 = a1 * ic1 + a2 * v3
        v2 = ic2 + a2 * ic1 + a3 * v3
        ic1 = 2.0 * v1 - ic1
        ic2 = 2.0 * v2 - ic2
        if mode == "lp":
            out[i] = v2
        elif mode == "bp":
            out[i] = v1 * k  # unity gain at the centre
        else:
            out[i] = v0 - k * v1 - v2
    return out


def bandnoise(n, rng, fc, q=1.0):
    return svf(white(n, rng), fc, q, "bp")


# --------------------------------------------------------------------------
# Plucked string (Karplus-Strong with fractional tuning and re-strikes)
# --------------------------------------------------------------------------

def ks_string(freq, dur, strikes, rng, decay=1.0, bright=1.0, pick=0.2, damp_at=None,
              damp_decay=0.06):
    """A plucked string ringing for `dur` seconds.  strikes: [(t, amp)], each
    feeding a fresh pick burst into the same string (for tremolo).  bright in
    0..1 darkens the pick; damp_at mutes the string from that time on."""
    n = ns(dur)
    period = SR / freq
    L = int(period - 0.5)
    d = period - 0.5 - L
    if d < 0.2:
        L -= 1
        d += 1.0
    C = (1.0 - d) / (1.0 + d)
    rho = 10 ** (-3.0 / (freq * decay))
    rho_d = 10 ** (-3.0 / (freq * damp_decay))
    exc = [0.0] * n
    pk = max(1, int(pick * L))
    for t0, amp in strikes:
        burst = white(L + pk, rng)
        if bright < 1.0:
            burst = lp1(burst, 300 + 9000 * bright * bright)
        s0 = ns(t0)
        for j in range(L):
            if s0 + j < n:
                exc[s0 + j] += amp * (burst[j + pk] - burst[j])
    dl = [0.0] * L
    idx = 0
    prev = 0.0
    ax = ay = 0.0
    out = [0.0] * n
    damp_n = ns(damp_at) if damp_at is not None else n + 1
    r = rho
    for i in range(n):
        if i == damp_n:
            r = rho_d
        dv = dl[idx]
        lp = 0.5 * (dv + prev)
        prev = dv
        ap = C * lp + ax - C * ay
        ax = lp
        ay = ap
        y = exc[i] + r * ap
        dl[idx] = y
        idx += 1
        if idx == L:
            idx = 0
        out[i] = y
    return fade(out, 0.0, 0.01)


def midi_hz(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


# --------------------------------------------------------------------------
# sox and espeak-ng
# --------------------------------------------------------------------------

RAW = ["-t", "raw", "-r", str(SR), "-e", "floating-point", "-b", "32", "-c", "1"]


def need(tool):
    if shutil.which(tool) is None:
        sys.exit("make_sounds: '%s' is missing; apt-get install -y sox espeak-ng" % tool)


def read_raw(path):
    a = array.array("f")
    with open(path, "rb") as f:
        a.frombytes(f.read())
    if sys.byteorder != "little":
        a.byteswap()
    return list(a)


def sox(x, effects):
    """Runs a buffer through sox effects and returns the result."""
    need("sox")
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.raw")
        dst = os.path.join(tmp, "out.raw")
        a = array.array("f", x)
        if sys.byteorder != "little":
            a.byteswap()
        with open(src, "wb") as f:
            f.write(a.tobytes())
        subprocess.run(["sox", "-D", "-V1"] + RAW + [src] + RAW + [dst] + effects, check=True)
        return read_raw(dst)


def speak(text, voice="en-us+f4", pitch=70, speed=150, effects=()):
    """Speaks text with espeak-ng, resampled to our rate, through sox effects."""
    need("espeak-ng")
    need("sox")
    with tempfile.TemporaryDirectory() as tmp:
        w = os.path.join(tmp, "v.wav")
        dst = os.path.join(tmp, "v.raw")
        subprocess.run(["espeak-ng", "-v", voice, "-p", str(pitch), "-s", str(speed),
                        "-w", w, text], check=True)
        subprocess.run(["sox", "-D", "-V1", w] + RAW + [dst, "rate", "-v", str(SR)]
                       + list(effects), check=True)
        x = read_raw(dst)
    # trim leading/trailing silence
    thr = 0.01 * peak(x)
    a = next((i for i, v in enumerate(x) if abs(v) > thr), 0)
    b = len(x) - next((i for i, v in enumerate(reversed(x)) if abs(v) > thr), 0)
    return fade(x[max(0, a - 40):b], 0.004, 0.03)


# --------------------------------------------------------------------------
# Writing
# --------------------------------------------------------------------------

def write(name, x, desc, loop=False):
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name + ".wav")
    frames = bytearray()
    for v in x:
        v = max(-1.0, min(1.0, v))
        frames += struct.pack("<h", int(round(v * 32767)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(bytes(frames))
    CATALOGUE[name] = (len(x) / SR, desc, loop)
    print("%-16s %6.2f s  peak %6.1f dB  rms %6.1f dB%s" % (
        name, len(x) / SR, db(peak(x)), db(rms(x)), "  loop" if loop else ""))


# ==========================================================================
# The clips
# ==========================================================================

# ---- menu and celebrations -----------------------------------------------

def make_buttonClick():
    rng = rng_for("buttonClick")
    n = ns(0.08)
    body = osc_sweep(n, 900, 380)
    x = mul(body, env_perc(n, 0.0015, 0.05))
    over = mul(osc_sweep(n, 1800, 900), env_perc(n, 0.001, 0.02))
    mix_into(x, over, 0, 0.25)
    tick = mul(bandnoise(n, rng, 3500, 1.2), env_perc(n, 0.0005, 0.006))
    mix_into(x, tick, 0, 0.35)
    write("buttonClick", normalize(fade(x, 0.001, 0.015), -6), "soft UI pop for every button")


def make_not_yet():
    # A low, muffled double knock: a press that does nothing yet, never silence.
    rng = rng_for("not_yet")
    x = zeros(ns(0.2))
    for at, f0 in ((0.0, 210), (0.09, 170)):
        n = ns(0.09)
        body = mul(osc_sweep(n, f0, f0 * 0.7), env_perc(n, 0.002, 0.07))
        thud = mul(lp1(bandnoise(n, rng, 600, 0.8), 900), env_perc(n, 0.001, 0.02))
        mix_into(body, thud, 0, 0.4)
        mix_into(x, body, ns(at), 1.0 if at == 0 else 0.7)
    write("not_yet", normalize(fade(lp1(x, 1400), 0.001, 0.02), -9), "dull knock: a locked button pressed")


def glock(freq, dur, decay=0.7):
    return bell(freq, dur, ((1, 1.0, 1.0), (2.0, 0.25, 0.5), (3.0, 0.12, 0.3),
                            (5.4, 0.08, 0.15)), decay)


def mandolin(m, dur, strikes, rng, decay=0.9, damp_at=None, bright=0.85):
    f = midi_hz(m)
    a = ks_string(f * 2 ** (3.5 / 1200), dur, strikes, rng, decay, bright, 0.18, damp_at)
    b = ks_string(f * 2 ** (-3.5 / 1200), dur, [(t + 0.004, v) for t, v in strikes], rng,
                  decay, bright, 0.23, damp_at)
    return [p + q for p, q in zip(a, b)]


def make_LetsPlay():
    rng = rng_for("LetsPlay")
    n = ns(1.25)
    x = zeros(n)
    # da-da-da-DAA: C5 E5 G5, then a C major chord ringing out
    for i, m in enumerate((72, 76, 79)):
        t = 0.11 * i
        mix_into(x, mandolin(m, 0.6, [(0, 0.6)], rng, 0.6, 0.22), ns(t), 0.8)
        mix_into(x, glock(midi_hz(m + 12), 0.5, 0.4), ns(t), 0.25)
    t = 0.36
    for m in (72, 76, 79, 84):
        tr = [(k * 0.07, 0.5 if k == 0 else 0.28) for k in range(10)]
        mix_into(x, mandolin(m, 0.9, tr, rng, 0.7), ns(t + (m - 72) * 0.001), 0.45)
    mix_into(x, glock(midi_hz(96), 0.85, 0.8), ns(t), 0.3)
    mix_into(x, glock(midi_hz(91), 0.8, 0.7), ns(t + 0.05), 0.2)
    bass = ks_string(midi_hz(48), 0.85, [(0, 0.8)], rng, 1.2, 0.3, 0.3)
    mix_into(x, bass, ns(t), 0.9)
    sine_b = mul(osc_sweep(ns(0.85), 130.81, 130.81), env_perc(ns(0.85), 0.005, 0.8))
    mix_into(x, sine_b, ns(t), 0.35)
    x = normalize(x[:n], -1)
    voice = speak("Let's play!", "en-us+f4", 80, 175,
                  ["pitch", "250", "treble", "+5", "3000", "highpass", "180"])
    voice = normalize(voice, -3)
    mix_into(x, voice, ns(0.06), 0.75)
    x = x[:n]
    write("LetsPlay", normalize(fade(x, 0.002, 0.12), -6),
          "start jingle with a bright \"Let's play!\"")


def applause(dur, rng, rate=35.0, env=None):
    """A small crowd clapping: many short band-passed noise bursts."""
    n = ns(dur)
    x = zeros(n)
    count = int(rate * dur)
    for _ in range(count):
        t = rng.uniform(0, dur - 0.05)
        a = env(t / dur) if env else 1.0
        ln = ns(0.035)
        burst = mul(bandnoise(ln, rng, rng.uniform(900, 2600), 1.4),
                    env_perc(ln, 0.0008, rng.uniform(0.015, 0.03)))
        mix_into(x, burst, ns(t), a * rng.uniform(0.4, 1.0))
    return x[:n]


def make_cheer(idx, word, pitch_cents):
    name = "cheer_%d" % idx
    rng = rng_for(name)
    fx = ["treble", "+3", "3500", "highpass", "150"]
    main = speak(word, "en-us+f4", 85, 165, ["pitch", str(pitch_cents)] + fx)
    main = normalize(main, -3)
    x = zeros(ns(1.1))
    mix_into(x, main, ns(0.04), 1.0)
    # a couple of friends cheering along, a little later and at other pitches
    for voice, cents, delay, g in (("en-us+f2", pitch_cents + 300, 0.07, 0.35),
                                    ("en-us+m3", pitch_cents - 200, 0.11, 0.25)):
        other = normalize(speak(word, voice, 80, 160, ["pitch", str(cents)] + fx), -3)
        mix_into(x, other, ns(0.04 + delay), g)
    claps = applause(1.1, rng, 45, lambda u: min(1.0, u * 6) * (1.0 - u) ** 1.3)
    mix_into(x, normalize(claps, -3), 0, 0.22)
    x = x[:ns(1.1)] if len(x) > ns(1.1) else x
    write(name, normalize(fade(x, 0.002, 0.1), -6),
          "cheering voice \"%s\" with a little applause" % word.rstrip("!"))


def make_hit_1():
    rng = rng_for("hit_1")
    n = ns(1.0)
    x = zeros(n)
    for i, m in enumerate((84, 88, 91, 96)):
        mix_into(x, glock(midi_hz(m), 0.9 - 0.1 * i, 0.7), ns(0.055 * i), 0.7)
    for _ in range(18):
        t = rng.uniform(0.05, 0.7)
        f = rng.uniform(3000, 6500)
        mix_into(x, bell(f, 0.25, ((1, 1.0, 1.0), (2.3, 0.3, 0.5)), 0.15),
                 ns(t), rng.uniform(0.08, 0.2) * (1.0 - t))
    write("hit_1", normalize(fade(x, 0.001, 0.08), -6), "sparkle chime (celebration)")


def make_hit_2():
    rng = rng_for("hit_2")
    n = ns(0.85)
    x = zeros(n)
    ln = ns(0.12)
    pop = mul(svf(white(ln, rng), 1800, 0.8, "lp"), env_perc(ln, 0.0005, 0.05))
    mix_into(x, pop, 0, 1.0)
    th = mul(osc_sweep(ln, 220, 60), env_perc(ln, 0.001, 0.09))
    mix_into(x, th, 0, 0.9)
    air = mul(bandnoise(ns(0.25), rng, 2500, 0.7), env_perc(ns(0.25), 0.004, 0.2))
    mix_into(x, air, ns(0.005), 0.35)
    # confetti pieces fluttering down
    for _ in range(110):
        t = rng.uniform(0.04, 0.75)
        a = (1.0 - t / 0.8) ** 1.5
        lb = ns(0.012)
        flick = mul(bandnoise(lb, rng, rng.uniform(2500, 7000), 2.0), env_perc(lb, 0.0003, 0.008))
        mix_into(x, flick, ns(t), 0.8 * a * rng.uniform(0.3, 1.0))
    # a tiny happy "whee" under it
    wl = ns(0.3)
    wh = mul(osc_sweep(wl, 900, 1800), env_points(wl, [(0, 0), (0.03, 1), (0.3, 0)]))
    mix_into(x, wh, ns(0.03), 0.12)
    write("hit_2", normalize(fade(soft_limit(x[:n], 1.5), 0.0005, 0.06), -6), "confetti pop (celebration)")


def make_hit_3():
    rng = rng_for("hit_3")
    n = ns(0.95)
    fc = [400 * (15.0 ** min(1.0, i / ns(0.6))) for i in range(n)]
    sw = svf(white(n, rng), fc, 2.5, "bp")
    x = mul(sw, env_points(n, [(0, 0), (0.35, 0.9), (0.55, 1.0), (0.95, 0)]))
    gl = mul(osc_sweep(n, 500, 2400, shape="sine"),
             env_points(n, [(0, 0), (0.4, 0.5), (0.6, 0.3), (0.95, 0)]))
    x = [a + 0.25 * b for a, b in zip(x, gl)]
    for i, m in enumerate((91, 95, 98, 103)):
        mix_into(x, glock(midi_hz(m), 0.35, 0.3), ns(0.45 + 0.06 * i), 0.18)
    write("hit_3", normalize(fade(x[:n], 0.01, 0.05), -6), "magic swoosh (celebration)")


def make_Mixing():
    rng = rng_for("Mixing")
    loop_s = 2.0
    n = ns(loop_s)
    x = zeros(n)
    # motor: 150 Hz buzz with a slow wobble; every part repeats a whole
    # number of times in two seconds, so the loop is exact
    f0, wob_rate, wob = 150.0, 3.0, 0.012
    for i in range(n):
        t = i / SR
        ph = f0 * t + (f0 * wob / (TWO_PI * wob_rate)) * math.sin(TWO_PI * wob_rate * t)
        s = 0.0
        for k in range(1, 14):
            s += math.sin(TWO_PI * k * ph) / (k ** 0.8) * (1.3 if k in (4, 5, 6) else 1.0)
        whine = math.sin(TWO_PI * 12 * ph) * 0.35
        x[i] = 0.25 * s + whine * 0.25
    w = ns(0.1)  # run the filter in over the loop's own tail so it starts settled
    x = svf(x[-w:] + x, 2500, 0.7, "lp")[w:]
    # beaters clattering in the bowl (noise, amplitude-modulated at 15 Hz)
    xf = ns(0.25)
    m = n + xf
    clat = svf(white(m, rng), 1800, 1.2, "bp")
    for i in range(m):
        t = i / SR
        clat[i] *= 0.55 + 0.45 * math.sin(TWO_PI * 15 * t) ** 2
    clat = loopify(clat, n, xf)
    hiss = loopify(svf(white(m, rng), 5000, 0.8, "bp"), n, xf)
    y = [0.7 * a + 0.45 * b + 0.12 * c for a, b, c in zip(x, clat, hiss)]
    write("Mixing", normalize(remove_dc(y), -6, -15), "hand-mixer whirr", loop=True)


# ---- background music ------------------------------------------------------

BPM = 128.0
BEAT = 60.0 / BPM
EIGHTH = BEAT / 2
BAR = 4 * BEAT

CHORDS = ["C", "F", "G", "C", "C", "F", "G7", "C",
          "Am", "F", "C", "G", "F", "C", "G7", "C"]
VOICING = {"C": [60, 64, 67], "F": [60, 65, 69], "G": [59, 62, 67],
           "G7": [59, 62, 65, 67], "Am": [60, 64, 69]}
BASS = {"C": (48, 43), "F": (41, 48), "G": (43, 50), "G7": (43, 50), "Am": (45, 52)}

# melody: per bar a list of (midi note or None for a rest, length in eighths)
C5, D5, E5, F5, G5, A5, B5, C6, D6 = 72, 74, 76, 77, 79, 81, 83, 84, 86
B4, G4 = 71, 67
MELODY = [
    [(E5, 1), (G5, 1), (C6, 2), (B5, 1), (C6, 1), (G5, 2)],
    [(A5, 1), (G5, 1), (F5, 1), (A5, 1), (C6, 3), (A5, 1)],
    [(B5, 1), (A5, 1), (G5, 1), (F5, 1), (D5, 2), (G5, 2)],
    [(E5, 3), (D5, 1), (C5, 2), (None, 2)],
    [(E5, 1), (G5, 1), (C6, 2), (D6, 1), (C6, 1), (G5, 2)],
    [(A5, 1), (C6, 1), (A5, 1), (F5, 1), (A5, 3), (G5, 1)],
    [(F5, 1), (G5, 1), (A5, 1), (G5, 1), (F5, 1), (D5, 1), (B4, 2)],
    [(C5, 4), (None, 2), (E5, 1), (F5, 1)],
    [(E5, 2), (A5, 2), (A5, 1), (B5, 1), (C6, 2)],
    [(C6, 2), (A5, 1), (F5, 1), (A5, 2), (G5, 2)],
    [(G5, 1), (E5, 1), (G5, 1), (C6, 1), (B5, 1), (C6, 1), (G5, 2)],
    [(B5, 2), (A5, 1), (G5, 1), (D5, 4)],
    [(A5, 1), (G5, 1), (F5, 1), (E5, 1), (F5, 2), (A5, 2)],
    [(G5, 1), (F5, 1), (E5, 1), (D5, 1), (E5, 2), (G5, 2)],
    [(D5, 1), (F5, 1), (B5, 1), (D6, 1), (C6, 1), (B5, 1), (A5, 1), (B5, 1)],
    [(C6, 3), (G5, 1), (E5, 1), (C5, 1), (None, 1), (D5, 1)],
]


def accordion_table():
    return wavetable([(k, 1.0 / k ** 1.1 * (1.2 if k in (2, 3) else 1.0)) for k in range(1, 11)])


def make_bg_music():
    rng = rng_for("bg_music")
    bars = len(CHORDS)
    loop_s = bars * BAR
    n_loop = ns(loop_s)
    n = n_loop + ns(3.0)  # room for ringing notes and reverb past the end
    wet_bus = zeros(n)   # goes through the reverb
    dry_bus = zeros(n)

    # --- mandolin melody: short notes picked, long notes tremolo ---
    mel = zeros(n)
    t = 0.0
    for bar in MELODY:
        for m, ln in bar:
            dur = ln * EIGHTH
            if m is not None:
                accent = 1.0 if abs((t / BEAT) - round(t / BEAT)) < 1e-6 else 0.8
                if ln >= 3:
                    step = EIGHTH / 3
                    k = int(round(dur / step))
                    strikes = [(j * step, (0.55 if j == 0 else 0.32) * (1 if j % 2 == 0 else 0.8))
                               for j in range(k)]
                else:
                    strikes = [(0.0, 0.55 * accent)]
                note = mandolin(m, dur + 0.5, strikes, rng, 0.9, dur + 0.05)
                mix_into(mel, note, ns(t + rng.uniform(0, 0.006)))
            t += dur
        assert abs(t % BAR) < 1e-6 or abs(t % BAR - BAR) < 1e-6, "bar length"
    mel = svf(mel, 6500, 0.7, "lp")

    # --- guitar "pah" on beats 2 and 4, bass "oom" on 1 and 3 ---
    gtr = zeros(n)
    bass = zeros(n)
    for b, ch in enumerate(CHORDS):
        t0 = b * BAR
        for beat in (1, 3):
            tb = t0 + beat * BEAT
            for j, m in enumerate(VOICING[ch]):
                s = ks_string(midi_hz(m), 0.6, [(0, 0.5)], rng, 1.2, 0.55, 0.25, 0.2, 0.05)
                mix_into(gtr, s, ns(tb + 0.011 * j))
        if b % 4 == 3:  # end of a phrase: a little off-beat push on "4 and"
            tb = t0 + 3.5 * BEAT
            for j, m in enumerate(VOICING[ch]):
                s = ks_string(midi_hz(m), 0.4, [(0, 0.35)], rng, 1.0, 0.5, 0.25, 0.12, 0.05)
                mix_into(gtr, s, ns(tb + 0.01 * j))
        r, f5 = BASS[ch]
        for beat, m in ((0, r), (2, f5)):
            tb = t0 + beat * BEAT
            d = BEAT * 1.7
            s = ks_string(midi_hz(m), d + 0.2, [(0, 0.9)], rng, 2.0, 0.25, 0.3, d, 0.05)
            sub = mul(osc_sweep(ns(d + 0.2), midi_hz(m), midi_hz(m)),
                      env_points(ns(d + 0.2), [(0, 0), (0.008, 1), (d * 0.6, 0.55),
                                               (d, 0.35), (d + 0.08, 0), (d + 0.2, 0)]))
            mix_into(bass, s, ns(tb), 0.8)
            mix_into(bass, sub, ns(tb), 0.5)
        if b % 4 == 3:  # walk up into the next phrase
            nxt = BASS[CHORDS[(b + 1) % bars]][0]
            for k, m in enumerate((nxt - 3, nxt - 1)):
                tb = t0 + (3 + 0.5 * k) * BEAT
                d = EIGHTH * 0.9
                s = ks_string(midi_hz(m), d + 0.15, [(0, 0.7)], rng, 1.5, 0.25, 0.3, d, 0.04)
                mix_into(bass, s, ns(tb), 0.7)
    bass = svf(bass, 900, 0.7, "lp")

    # --- accordion pad in the second half, soft musette (two detuned reeds) ---
    acc = zeros(n)
    table = accordion_table()
    for b in range(8, bars):
        ch = CHORDS[b]
        d = BAR
        ln = ns(d + 0.1)
        env = env_points(ln, [(0, 0), (0.08, 0.8), (d * 0.5, 1.0), (d - 0.05, 0.85),
                              (d + 0.06, 0), (d + 0.1, 0)])
        for m in VOICING[ch]:
            f = midi_hz(m)
            for cents in (-7, 7):
                o = table_osc(table, ln, f * 2 ** (cents / 1200.0), 5.5, 0.002, rng.random())
                mix_into(acc, mul(o, env), ns(b * BAR))
    acc = svf(acc, 2200, 0.7, "lp")

    # --- light percussion: soft kick, tambourine on 2 and 4, shaker ---
    drums = zeros(n)
    perc = zeros(n)
    kl = ns(0.2)
    kick = mul(osc_sweep(kl, 140, 48), env_perc(kl, 0.002, 0.18))
    for b in range(bars):
        t0 = b * BAR
        for beat in (0, 2):
            mix_into(drums, kick, ns(t0 + beat * BEAT), 0.9)
        for beat in (1, 3):
            tl = ns(0.16)
            tam = mul(hp1(bandnoise(tl, rng, 7000, 1.5), 4000), env_perc(tl, 0.001, 0.13))
            jing = bell(rng.uniform(6800, 7400), 0.16, ((1, 1, 1), (1.31, 0.7, 0.8)), 0.12)
            mix_into(perc, tam, ns(t0 + beat * BEAT), 0.7)
            mix_into(perc, jing, ns(t0 + beat * BEAT), 0.12)
        for e in range(8):
            sl = ns(0.07)
            sh = mul(hp1(white(sl, rng), 5000), env_points(sl, [(0, 0), (0.012, 1), (0.07, 0)]))
            mix_into(perc, sh, ns(t0 + e * EIGHTH), 0.16 if e % 2 else 0.09)
        if b == bars - 1:  # tambourine shake leading back to the top
            for k in range(4):
                tl = ns(0.1)
                tam = mul(hp1(bandnoise(tl, rng, 7000, 1.5), 4000), env_perc(tl, 0.001, 0.08))
                mix_into(perc, tam, ns(t0 + 3 * BEAT + k * EIGHTH / 2), 0.35 + 0.1 * k)

    mix_into(wet_bus, mel, 0, 1.0)
    mix_into(wet_bus, gtr, 0, 0.42)
    mix_into(wet_bus, acc, 0, 0.08)
    mix_into(wet_bus, perc, 0, 0.5)
    mix_into(dry_bus, bass, 0, 0.38)
    mix_into(dry_bus, drums, 0, 0.24)
    wet_bus = wet_bus[:n]
    dry_bus = dry_bus[:n]

    verb = sox(wet_bus, ["reverb", "-w", "45", "60", "70", "100", "15"])[:n]
    verb += [0.0] * (n - len(verb))
    full = [a + b + 0.3 * c for a, b, c in zip(wet_bus, dry_bus, verb)]
    # fold the ringing tail back onto the start: the loop runs on seamlessly
    out = full[:n_loop]
    for i in range(n - n_loop):
        out[i] += full[n_loop + i]
    out = soft_limit(remove_dc(out), 1.4)  # tame the downbeat peaks a little
    write("bg_music", normalize(out, -3), "background music: mandolin tune over oom-pah guitar, "
          "bass, light percussion, accordion in the second half (C major, 128 BPM, 16 bars)",
          loop=True)


# ---- cleaning --------------------------------------------------------------

def stroke_loop(name, loop_s, strokes, voice, xfade=0.2, rms_cap=-18):
    """A loop made of strokes: `voice(n, rng, i, sweep_up)` gives one stroke's
    noise, shaped by a smooth bump; the whole is then made seamless."""
    rng = rng_for(name)
    n = ns(loop_s)
    xf = ns(xfade)
    m = n + xf
    x = zeros(m)
    period = loop_s / strokes
    for i in range(strokes + 1):
        t0 = i * period
        ln = ns(period * 1.15)
        seg = voice(ln, rng, i, i % 2 == 0)
        bump = [math.sin(math.pi * j / ln) ** 1.5 for j in range(ln)]
        mix_into(x, mul(seg, bump), ns(t0 - period * 0.08))
    x = x[:m]
    return normalize(remove_dc(loopify(x, n, xf)), -6, rms_cap)


def make_sponge_scrub():
    def voice(ln, rng, i, up):
        fc = [(1300 if up else 1700) + (500 if up else -500) * j / ln for j in range(ln)]
        body = svf(white(ln, rng), fc, 1.6, "bp")
        wet = svf(white(ln, rng), 500, 1.0, "bp")
        seg = svf([0.7 * a + 0.5 * b for a, b in zip(body, wet)], 3500, 0.7, "lp")
        # squishy bubbles popping in the foam
        for _ in range(22):
            bl = ns(rng.uniform(0.008, 0.02))
            f0 = rng.uniform(700, 1800)
            bub = mul(osc_sweep(bl, f0, f0 * 1.8), env_perc(bl, 0.0005, bl / SR))
            mix_into(seg, bub, rng.randrange(0, max(1, ln - bl)), rng.uniform(0.3, 0.8))
        return seg[:ln]
    x = stroke_loop("sponge_scrub", 1.5, 4, voice)
    write("sponge_scrub", x, "squishy sponge scrubbing", loop=True)


def make_cloth_wipe():
    def voice(ln, rng, i, up):
        fc = [(2200 + 2200 * math.sin(math.pi * j / ln)) for j in range(ln)]
        seg = svf(white(ln, rng), fc, 0.9, "bp")
        return seg
    x = stroke_loop("cloth_wipe", 1.5, 2, voice)
    write("cloth_wipe", x, "cloth wiping swish", loop=True)


def make_duster_swish():
    def voice(ln, rng, i, up):
        fc = [(4500 + 2500 * math.sin(math.pi * j / ln)) for j in range(ln)]
        seg = svf(white(ln, rng), fc, 0.8, "bp")
        # feather tips flicking
        for _ in range(25):
            fl = ns(0.006)
            tick = mul(hp1(white(fl, rng), 3000), env_perc(fl, 0.0003, 0.005))
            mix_into(seg, tick, rng.randrange(0, ln - fl), rng.uniform(0.1, 0.35))
        return seg[:ln]
    x = stroke_loop("duster_swish", 1.5, 3, voice, rms_cap=-19)
    write("duster_swish", x, "feather duster swishes", loop=True)


def make_sparkle_clean():
    rng = rng_for("sparkle_clean")
    n = ns(0.8)
    x = zeros(n)
    mix_into(x, bell(midi_hz(100), 0.8, ((1, 1, 1), (2.01, 0.3, 0.5), (3.4, 0.15, 0.3)), 0.7), 0)
    mix_into(x, bell(midi_hz(107), 0.6, ((1, 1, 1), (2.01, 0.3, 0.5)), 0.5), ns(0.07), 0.6)
    for _ in range(8):
        t = rng.uniform(0.02, 0.4)
        mix_into(x, bell(rng.uniform(5000, 8000), 0.15, ((1, 1, 1),), 0.1), ns(t), 0.12)
    gl = ns(0.12)
    mix_into(x, mul(osc_sweep(gl, 2000, 4200), env_perc(gl, 0.01, 0.1)), 0, 0.15)
    write("sparkle_clean", normalize(fade(x, 0.001, 0.06), -6), "shine \"ding\" when a surface is clean")


# ---- cashier ---------------------------------------------------------------

def make_cash_register():
    rng = rng_for("cash_register")
    n = ns(1.2)
    x = zeros(n)
    # "ka": key and drawer mechanics
    for t, g in ((0.0, 1.0), (0.035, 0.6), (0.12, 0.8)):
        ln = ns(0.05)
        clk = mul(bandnoise(ln, rng, rng.uniform(1500, 2500), 1.5), env_perc(ln, 0.0003, 0.03))
        mix_into(x, clk, ns(t), 1.6 * g)
    dl = ns(0.18)
    drawer = mul(svf(white(dl, rng), 900, 1.0, "bp"), env_points(dl, [(0, 0), (0.02, 1), (0.18, 0)]))
    mix_into(x, drawer, ns(0.12), 0.5)
    thl = ns(0.1)
    mix_into(x, mul(osc_sweep(thl, 160, 70), env_perc(thl, 0.001, 0.08)), ns(0.27), 0.7)
    # "ching": the bell
    ch = bell(2637, 0.95, ((1, 1, 1), (1.52, 0.6, 0.8), (2.13, 0.45, 0.6),
                           (2.98, 0.3, 0.45), (4.1, 0.15, 0.3)), 0.9)
    mix_into(x, ch, ns(0.25), 0.75)
    mix_into(x, bell(3520, 0.8, ((1, 1, 1), (1.5, 0.5, 0.6)), 0.7), ns(0.26), 0.35)
    for _ in range(10):  # coins
        t = rng.uniform(0.3, 0.7)
        mix_into(x, bell(rng.uniform(4500, 7000), 0.12, ((1, 1, 1), (1.7, 0.4, 0.5)), 0.08),
                 ns(t), rng.uniform(0.05, 0.15))
    write("cash_register", normalize(fade(soft_limit(x[:n], 1.5), 0.001, 0.08), -6), "cash register \"ka-ching\"")


def make_note_collect():
    rng = rng_for("note_collect")
    n = ns(0.5)
    x = zeros(n)
    sl = ns(0.2)
    fc = [1500 + 3500 * j / sl for j in range(sl)]
    swish = mul(svf(white(sl, rng), fc, 1.0, "bp"), env_points(sl, [(0, 0), (0.06, 1), (0.2, 0)]))
    # paper crinkle
    for _ in range(12):
        cl = ns(0.004)
        mix_into(swish, mul(hp1(white(cl, rng), 2500), env_perc(cl, 0.0002, 0.003)),
                 rng.randrange(0, sl - cl), rng.uniform(0.2, 0.5))
    mix_into(x, swish, 0, 0.8)
    # coin blip: two quick rising tones
    tab = wavetable([(1, 1.0), (3, 0.25), (5, 0.08)])
    for t, m in ((0.17, 88), (0.24, 95)):
        bl = ns(0.22)
        tone = mul(table_osc(tab, bl, midi_hz(m)), env_perc(bl, 0.002, 0.2))
        mix_into(x, tone, ns(t), 0.35)
    write("note_collect", normalize(fade(x[:n], 0.002, 0.04), -6), "paper note swish and coin blip")


def make_box_drop():
    rng = rng_for("box_drop")
    n = ns(0.45)
    x = zeros(n)
    mix_into(x, mul(osc_sweep(n, 120, 55), env_perc(n, 0.001, 0.22)), 0, 1.0)
    mix_into(x, mul(osc_sweep(n, 250, 180), env_perc(n, 0.001, 0.1)), 0, 0.3)
    nl = ns(0.2)
    mix_into(x, mul(svf(white(nl, rng), 700, 0.9, "lp"), env_perc(nl, 0.0008, 0.12)), 0, 0.9)
    mix_into(x, mul(bandnoise(nl, rng, 2200, 1.2), env_perc(nl, 0.0005, 0.05)), 0, 0.25)
    cb = ns(0.15)
    mix_into(x, mul(bandnoise(cb, rng, 420, 1.5), env_perc(cb, 0.0008, 0.09)), 0, 0.9)
    mix_into(x, mul(osc_sweep(cb, 330, 300), env_perc(cb, 0.001, 0.08)), 0, 0.35)
    # a small bounce
    mix_into(x, mul(svf(white(ns(0.08), rng), 600, 0.9, "lp"), env_perc(ns(0.08), 0.0008, 0.05)),
             ns(0.11), 0.35)
    write("box_drop", normalize(fade(x, 0.0005, 0.05), -6), "cardboard box thud on the counter")


def make_footsteps():
    rng = rng_for("footsteps")
    n = ns(1.05)
    x = zeros(n)
    for i in range(4):
        t = 0.03 + i * 0.25 + rng.uniform(-0.01, 0.01)
        g = rng.uniform(0.8, 1.0)
        hl = ns(0.06)
        heel = mul(bandnoise(hl, rng, rng.uniform(1200, 1800), 1.2), env_perc(hl, 0.0008, 0.04))
        thud = mul(osc_sweep(hl, 160, 90), env_perc(hl, 0.002, 0.06))
        knock = mul(bandnoise(hl, rng, 500, 1.5), env_perc(hl, 0.001, 0.05))
        mix_into(x, knock, ns(t), 0.8 * g)
        mix_into(x, heel, ns(t), 0.8 * g)
        mix_into(x, thud, ns(t), 0.9 * g)
        tl = ns(0.08)
        toe = mul(svf(white(tl, rng), 900, 0.8, "lp"), env_perc(tl, 0.005, 0.06))
        mix_into(x, toe, ns(t + 0.045), 0.35 * g)
    write("footsteps", normalize(fade(x[:n], 0.002, 0.05), -6), "a few light footsteps")


def hum(n, pitch_pts, rng, breath=0.0):
    """A closed-mouth hum ("mm"): a buzzing voice through a nasal resonance."""
    f_env = env_points(n, pitch_pts)
    out = [0.0] * n
    ph = 0.0
    for i in range(n):
        vib = 1.0 + 0.012 * math.sin(TWO_PI * 5.5 * i / SR)
        ph += f_env[i] * vib / SR
        ph -= math.floor(ph)
        # smooth glottal-ish pulse
        s = 0.0
        for k in range(1, 9):
            s += math.sin(TWO_PI * k * ph) / (k ** 1.4)
        out[i] = s
    nasal = svf(out, 300, 2.5, "bp")
    body = svf(out, 1100, 0.8, "lp")
    air = svf(out, 2600, 4.0, "bp")
    y = [0.9 * a + 0.25 * b + 0.06 * c for a, b, c in zip(nasal, body, air)]
    if breath:
        mix_into(y, svf(white(n, rng), 1500, 0.7, "bp"), 0, breath)
    return y[:n]


def make_customer_happy():
    rng = rng_for("customer_happy")
    n = ns(0.7)
    x = zeros(n)
    a = ns(0.16)
    s1 = mul(hum(a, [(0, 300), (0.16, 320)], rng), env_points(a, [(0, 0), (0.03, 1), (0.12, 0.9), (0.16, 0)]))
    b = ns(0.4)
    s2 = mul(hum(b, [(0, 310), (0.15, 430), (0.4, 390)], rng),
             env_points(b, [(0, 0), (0.04, 1), (0.25, 0.9), (0.4, 0)]))
    mix_into(x, s1, ns(0.01), 0.8)
    mix_into(x, s2, ns(0.2), 1.0)
    # a bright happy chirp on top
    mix_into(x, glock(midi_hz(91), 0.35, 0.3), ns(0.28), 0.12)
    mix_into(x, glock(midi_hz(96), 0.35, 0.3), ns(0.36), 0.12)
    write("customer_happy", normalize(fade(x[:n], 0.003, 0.04), -6, -17), "happy \"mm-hm!\" of a pleased customer")


def make_customer_sad():
    rng = rng_for("customer_sad")
    n = ns(1.0)
    x = zeros(n)
    h = ns(0.85)
    s = mul(hum(h, [(0, 250), (0.2, 245), (0.85, 165)], rng, 0.0),
            env_points(h, [(0, 0), (0.08, 1), (0.6, 0.8), (0.85, 0)]))
    br = mul(svf(white(ns(0.12), rng), 1200, 0.8, "bp"), env_points(ns(0.12), [(0, 0), (0.05, 1), (0.12, 0)]))
    mix_into(x, br, 0, 0.08)
    mix_into(x, s, ns(0.06), 1.0)
    # soft "wah-wah" falling underneath
    tab = wavetable([(1, 1.0), (2, 0.3), (3, 0.15)])
    for t, m0, m1, d in ((0.05, 67, 66, 0.4), (0.45, 64, 62, 0.5)):
        ln = ns(d)
        f = env_points(ln, [(0, midi_hz(m0)), (d, midi_hz(m1))])
        o = [0.0] * ln
        ph = 0.0
        for i in range(ln):
            ph += f[i] / SR
            o[i] = tab[int((ph % 1.0) * len(tab))]
        o = mul(svf(o, 900, 0.7, "lp"), env_points(ln, [(0, 0), (0.05, 1), (d - 0.1, 0.6), (d, 0)]))
        mix_into(x, o, ns(t), 0.25)
    write("customer_sad", normalize(fade(x[:n], 0.003, 0.05), -6, -18), "disappointed falling \"hmm\"")


# ---- kitchen ---------------------------------------------------------------

def bubble(rng, f0, dur, rise=1.6):
    ln = ns(dur)
    return mul(osc_sweep(ln, f0, f0 * rise), env_perc(ln, 0.0008, dur))


def make_water_pour():
    rng = rng_for("water_pour")
    dur = 3.5
    n = ns(dur)
    shape = env_points(n, [(0, 0), (0.15, 1.0), (3.0, 0.9), (3.5, 0)])
    stream = svf(white(n, rng), [800 + 300 * math.sin(TWO_PI * 0.7 * i / SR) for i in range(n)],
                 0.7, "bp")
    hiss = hp1(white(n, rng), 3000)
    x = [0.5 * a + 0.08 * b for a, b in zip(stream, hiss)]
    for _ in range(int(55 * dur)):
        t = rng.uniform(0.05, dur - 0.3)
        mix_into(x, bubble(rng, rng.uniform(500, 1600), rng.uniform(0.01, 0.04)), ns(t),
                 rng.uniform(0.15, 0.5))
    x = mul(x[:n], shape)
    write("water_pour", normalize(remove_dc(x), -6, -17), "water pouring into the bowl")


def make_oil_pour():
    rng = rng_for("oil_pour")
    dur = 3.5
    n = ns(dur)
    shape = env_points(n, [(0, 0), (0.2, 1.0), (3.0, 0.9), (3.5, 0)])
    stream = svf(white(n, rng), 900, 0.8, "bp")
    x = gain(stream, 0.2)
    t = 0.15
    while t < dur - 0.3:
        f0 = rng.uniform(300, 460)
        g = bubble(rng, f0, rng.uniform(0.06, 0.09), 1.5)
        g2 = bubble(rng, f0 * 2.6, 0.04, 1.4)
        mix_into(x, g, ns(t), 0.9)
        mix_into(x, g2, ns(t + 0.01), 0.35)
        t += rng.uniform(0.16, 0.24)
    x = svf(x[:n], 2500, 0.7, "lp")
    x = mul(x, shape)
    write("oil_pour", normalize(remove_dc(x), -6, -17), "olive oil glugging out of the bottle")


def shaken_grains(rng, dur, count, grain, hp, grain_decay, band, q, knock_decay, knock_gain):
    """One shake of a shaker: `count` tiny high-passed clicks of grains spread
    over `dur` seconds, fading out, over the knock of the shaker's body."""
    ln = ns(dur)
    grains = zeros(ln)
    for _ in range(count):
        gl = ns(grain)
        mix_into(grains, mul(hp1(white(gl, rng), hp), env_perc(gl, 0.0001, grain_decay)),
                 rng.randrange(0, ln - gl), rng.uniform(0.2, 1.0))
    knock = mul(bandnoise(ln, rng, band, q), env_perc(ln, 0.001, knock_decay))
    return [a * (1 - j / ln) + knock_gain * b for j, (a, b) in enumerate(zip(grains, knock))]


def make_salt_shake():
    rng = rng_for("salt_shake")
    dur = 2.5
    n = ns(dur)
    x = zeros(n)
    t = 0.02
    k = 0
    while t < dur - 0.2:
        seg = shaken_grains(rng, 0.12, 40, 0.002, 4000, 0.0015, 3000, 1.0, 0.05, 0.5)
        mix_into(x, seg, ns(t), 1.0 if k % 2 == 0 else 0.75)
        t += 0.2 + rng.uniform(-0.01, 0.01)
        k += 1
    write("salt_shake", normalize(fade(soft_limit(x[:n], 2.5), 0.002, 0.1), -6, -18), "salt shaker rattling")


def make_pepper_shake():
    """A pepper shaker shaken upside down: a dry rattle of coarse grains on
    each shake, a beat of 0.3 s, cut to loop seamlessly."""
    rng = rng_for("pepper_shake")
    beat = 0.3
    n = ns(beat * 4)
    xf = ns(0.05)
    x = zeros(n + xf)
    for k in range(5):
        t = k * beat + 0.01
        seg = shaken_grains(rng, 0.1, 28, 0.003, 2500, 0.002, 1800, 1.2, 0.04, 0.4)
        mix_into(x, seg, ns(t), 1.0 if k % 2 == 0 else 0.8)
    x = loopify(x[:n + xf], n, xf)
    write("pepper_shake", normalize(soft_limit(x, 2.0), -6, -19), "pepper shaker rattling over the pizza", loop=True)


def make_flour_pour():
    rng = rng_for("flour_pour")
    dur = 3.5
    n = ns(dur)
    shape = env_points(n, [(0, 0), (0.3, 1.0), (3.0, 0.9), (3.5, 0)])
    wob = [0.8 + 0.2 * math.sin(TWO_PI * 1.3 * i / SR) * math.sin(TWO_PI * 0.37 * i / SR)
           for i in range(n)]
    soft = svf(white(n, rng), 1100, 0.5, "lp")
    powder = svf(white(n, rng), 3000, 0.9, "bp")
    x = [w * (0.6 * a + 0.25 * b) for w, a, b in zip(wob, soft, powder)]
    for _ in range(int(30 * dur)):  # clumps landing softly
        t = rng.uniform(0.2, dur - 0.3)
        cl = ns(0.02)
        mix_into(x, mul(svf(white(cl, rng), 600, 0.7, "lp"), env_perc(cl, 0.002, 0.02)), ns(t),
                 rng.uniform(0.1, 0.3))
    x = mul(x[:n], shape)
    write("flour_pour", normalize(remove_dc(x), -6, -20), "soft powdery flour pour")


def make_egg_crack():
    rng = rng_for("egg_crack")
    n = ns(0.8)
    x = zeros(n)
    # the shell cracking: a knock and a short run of crackles
    kl = ns(0.04)
    mix_into(x, mul(bandnoise(kl, rng, 1800, 2.0), env_perc(kl, 0.0003, 0.025)), 0, 1.0)
    mix_into(x, mul(osc_sweep(kl, 900, 600), env_perc(kl, 0.0003, 0.02)), 0, 0.4)
    for _ in range(9):
        t = rng.uniform(0.03, 0.14)
        cl = ns(0.006)
        mix_into(x, mul(hp1(white(cl, rng), 2500), env_perc(cl, 0.0002, 0.004)), ns(t),
                 rng.uniform(0.3, 0.8))
    # the egg dropping into the bowl, then a drip
    mix_into(x, bubble(rng, 320, 0.09, 2.2), ns(0.36), 0.8)
    mix_into(x, mul(svf(white(ns(0.06), rng), 700, 0.8, "lp"), env_perc(ns(0.06), 0.002, 0.05)),
             ns(0.36), 0.4)
    mix_into(x, bubble(rng, 900, 0.035, 1.9), ns(0.58), 0.4)
    write("egg_crack", normalize(fade(soft_limit(x[:n], 1.5), 0.0005, 0.04), -6), "egg shell cracking, egg plops in, a drip")


def make_rolling():
    rng = rng_for("rolling")
    loop_s = 1.5
    n = ns(loop_s)
    xf = ns(0.25)
    m = n + xf
    rumble = svf(white(m, rng), 160, 0.9, "lp")
    press = svf(white(m, rng), 380, 0.8, "bp")
    grit = svf(white(m, rng), 1100, 1.2, "bp")
    x = zeros(m)
    for i in range(m):
        t = i / SR
        # two strokes (forward and back) per loop; rumble grows with the speed
        speed = abs(math.sin(TWO_PI * (t / loop_s)))
        x[i] = (0.2 + speed) * (0.6 * rumble[i] + 0.8 * press[i] + 0.18 * grit[i])
    x = loopify(svf(x, 1800, 0.7, "lp"), n, xf)
    write("rolling", normalize(remove_dc(x), -6, -17), "rolling pin on dough", loop=True)


def make_cut_press():
    rng = rng_for("cut_press")
    n = ns(0.55)
    x = zeros(n)
    mix_into(x, mul(osc_sweep(n, 140, 60), env_perc(n, 0.002, 0.25)), 0, 1.0)
    sl = ns(0.15)
    mix_into(x, mul(svf(white(sl, rng), 500, 0.8, "lp"), env_perc(sl, 0.003, 0.12)), 0, 0.6)
    pl = ns(0.1)
    mix_into(x, mul(bandnoise(pl, rng, 450, 1.2), env_perc(pl, 0.001, 0.07)), 0, 0.8)
    ring = bell(1250, 0.4, ((1, 1, 1), (2.32, 0.5, 0.6), (3.9, 0.3, 0.4)), 0.25)
    mix_into(x, ring, 0, 0.12)
    write("cut_press", normalize(fade(x, 0.001, 0.05), -6), "shape mould pressing into the dough")


def make_tomato_slice():
    rng = rng_for("tomato_slice")
    n = ns(0.45)
    x = zeros(n)
    # The blade's swish: band noise sweeping up fast, then away.
    sw = ns(0.12)
    fc = [1800 + 4200 * (i / sw) for i in range(sw)]
    mix_into(x, mul(svf(white(sw, rng), fc, 1.4, "bp"), env_points(sw, [(0, 0), (0.05, 1), (0.12, 0)])), 0, 0.7)
    # The juicy split: a soft low squelch with a falling pitch.
    sq = ns(0.22)
    body = mul(osc_sweep(sq, 320, 110, shape="sine"), env_perc(sq, 0.004, 0.18))
    wet = mul(bandnoise(sq, rng, 700, 1.5), env_perc(sq, 0.002, 0.15))
    mix_into(x, body, ns(0.05), 0.55)
    mix_into(x, wet, ns(0.05), 0.8)
    # A few drops landing.
    for _ in range(5):
        dl = ns(0.03)
        drop = mul(osc_sweep(dl, rng.uniform(900, 1500), rng.uniform(400, 600)), env_perc(dl, 0.001, 0.03))
        mix_into(x, drop, ns(rng.uniform(0.14, 0.36)), rng.uniform(0.12, 0.25))
    write("tomato_slice", normalize(fade(remove_dc(x), 0.001, 0.05), -6), "tomato sliced: a quick swish and a juicy split")


def sprinkle(name, dur, rate, band, size, grain_gain, body_fc, desc):
    rng = rng_for(name)
    n = ns(dur)
    x = zeros(n)
    shape = lambda u: min(1.0, u * 8) * (1.0 - u) ** 0.8
    for _ in range(int(rate * dur)):
        t = rng.uniform(0.0, dur - 0.02)
        gl = ns(size)
        f = rng.uniform(*band)
        g = mul(bandnoise(gl, rng, f, 2.5), env_perc(gl, 0.0002, size))
        mix_into(x, g, ns(t), grain_gain * shape(t / dur) * rng.uniform(0.3, 1.0))
    bed = mul(svf(white(n, rng), body_fc, 0.8, "bp"), [shape(i / n) for i in range(n)])
    mix_into(x, bed, 0, 0.12)
    write(name, normalize(fade(soft_limit(x[:n], 2.0), 0.002, 0.06), -6), desc)


def make_sugar_pour():
    sprinkle("sugar_pour", 1.4, 420, (3500, 8000), 0.004, 1.0, 5000, "sugar crystals sprinkling")


def make_yeast_pour():
    sprinkle("yeast_pour", 1.2, 260, (1500, 4000), 0.006, 1.0, 2200, "dry yeast sprinkling, softer")


# ---- oven and packing ----------------------------------------------------

def make_oven_ding():
    """A kitchen-timer bell: the pizza is cooked."""
    n = ns(1.2)
    x = zeros(n)
    mix_into(x, bell(1318.5, 1.2), 0, 1.0)
    mix_into(x, bell(1975.5, 0.8), ns(0.01), 0.35)
    rng = rng_for("oven_ding")
    mix_into(x, mul(bandnoise(ns(0.02), rng, 5000, 1.0), env_perc(ns(0.02), 0.0005, 0.01)), 0, 0.3)
    write("oven_ding", normalize(fade(x, 0.001, 0.1), -7), "oven timer bell at the cooked mark")


def make_oven_sizzle():
    """A hiss and crackle rising: the pizza burns."""
    rng = rng_for("oven_sizzle")
    n = ns(1.4)
    hiss = mul(svf(white(n, rng), 3800, 0.8, "hp"), env_points(n, [(0, 0), (0.15, 0.8), (0.9, 0.6), (1.4, 0)]))
    x = gain(hiss, 0.6)
    t = 0.05
    while t < 1.25:
        m = ns(0.012)
        pop = mul(bandnoise(m, rng, rng.uniform(1500, 4500), 2.0), env_perc(m, 0.0003, 0.008))
        mix_into(x, pop, ns(t), rng.uniform(0.4, 1.0))
        t += rng.uniform(0.02, 0.09)
    write("oven_sizzle", normalize(fade(x, 0.01, 0.15), -8), "sizzle and crackle when the pizza burns")


def make_box_close():
    """A cardboard lid flapping shut."""
    rng = rng_for("box_close")
    n = ns(0.4)
    x = zeros(n)
    whoosh = ns(0.14)
    mix_into(x, mul(svf(white(whoosh, rng), 900, 0.7, "lp"), env_points(whoosh, [(0, 0), (0.12, 0.5), (0.14, 0)])), 0, 0.6)
    m = ns(0.25)
    thump = mul(osc_sweep(m, 160, 70), env_perc(m, 0.001, 0.14))
    mix_into(x, thump, ns(0.13), 1.0)
    mix_into(x, mul(bandnoise(m, rng, 520, 1.4), env_perc(m, 0.0008, 0.07)), ns(0.13), 0.8)
    write("box_close", normalize(fade(x, 0.002, 0.05), -6), "pizza box lid flapping shut")


# ==========================================================================

def make_fork_hit():
    """A fork thrown at the bonus wheel: a short whoosh for its 0.2 s flight,
    then the thunk of the tines going into the wood and a springy twang."""
    rng = rng_for("fork_hit")
    n = ns(0.75)
    x = zeros(n)
    fl = ns(0.2)
    fc = [900 * (4.0 ** (i / fl)) for i in range(fl)]
    whoosh = mul(svf(white(fl, rng), fc, 1.8, "bp"), env_points(fl, [(0, 0), (0.14, 1.0), (0.2, 0.2)]))
    mix_into(x, whoosh, 0, 0.55)
    at = ns(0.2)
    tl = ns(0.18)
    mix_into(x, mul(svf(white(tl, rng), 900, 0.9, "lp"), env_perc(tl, 0.0005, 0.08)), at, 1.0)
    mix_into(x, mul(osc_sweep(tl, 190, 80), env_perc(tl, 0.0008, 0.12)), at, 0.8)
    wl = ns(0.5)
    twang = osc_sweep(wl, 1180, 1120)
    wob = [0.6 + 0.4 * math.cos(TWO_PI * 24 * i / SR) for i in range(wl)]
    mix_into(x, mul(mul(twang, wob), env_perc(wl, 0.002, 0.45)), at + ns(0.004), 0.28)
    mix_into(x, mul(osc_sweep(wl, 2370, 2300), env_perc(wl, 0.002, 0.2)), at + ns(0.004), 0.08)
    write("fork_hit", normalize(fade(x[:n], 0.004, 0.05), -6), "fork whooshes and thunks into the wheel")


CLIPS = [
    ("buttonClick", make_buttonClick),
    ("not_yet", make_not_yet),
    ("LetsPlay", make_LetsPlay),
    ("Mixing", make_Mixing),
    ("cheer_1", lambda: make_cheer(1, "Yay!", 200)),
    ("cheer_2", lambda: make_cheer(2, "Great!", 150)),
    ("cheer_3", lambda: make_cheer(3, "Awesome!", 150)),
    ("hit_1", make_hit_1),
    ("hit_2", make_hit_2),
    ("hit_3", make_hit_3),
    ("bg_music", make_bg_music),
    ("sponge_scrub", make_sponge_scrub),
    ("cloth_wipe", make_cloth_wipe),
    ("duster_swish", make_duster_swish),
    ("sparkle_clean", make_sparkle_clean),
    ("cash_register", make_cash_register),
    ("note_collect", make_note_collect),
    ("box_drop", make_box_drop),
    ("footsteps", make_footsteps),
    ("customer_happy", make_customer_happy),
    ("customer_sad", make_customer_sad),
    ("water_pour", make_water_pour),
    ("oil_pour", make_oil_pour),
    ("salt_shake", make_salt_shake),
    ("pepper_shake", make_pepper_shake),
    ("flour_pour", make_flour_pour),
    ("egg_crack", make_egg_crack),
    ("rolling", make_rolling),
    ("cut_press", make_cut_press),
    ("tomato_slice", make_tomato_slice),
    ("sugar_pour", make_sugar_pour),
    ("yeast_pour", make_yeast_pour),
    ("fork_hit", make_fork_hit),
    ("oven_ding", make_oven_ding),
    ("oven_sizzle", make_oven_sizzle),
    ("box_close", make_box_close),
]


def read_existing(name):
    """Length of a clip already on disk (for the README when only some clips
    are rebuilt)."""
    path = os.path.join(OUT, name + ".wav")
    if not os.path.exists(path):
        return None
    with wave.open(path, "rb") as w:
        return w.getnframes() / w.getframerate()


def write_readme(previous):
    lines = ["# Sounds", "",
             "16-bit mono WAV, 22050 Hz. Made by `tools/make_sounds.py` (rerun: "
             "`python3 tools/make_sounds.py`); do not edit by hand.", "",
             "| clip | length | what it is | kind |", "|---|---|---|---|"]
    for name, _ in CLIPS:
        if name in CATALOGUE:
            secs, desc, loop = CATALOGUE[name]
        elif name in previous:
            secs, desc, loop = previous[name]
        else:
            continue
        lines.append("| %s | %.2f s | %s | %s |" % (name, secs, desc, "loop" if loop else "one-shot"))
    lines += ["", "The pours and the salt shake may be started on the game's looping channel: "
              "they fade in and out, so a repeat never clicks. Loops are cut "
              "so that their last sample runs on into the first."]
    with open(os.path.join(OUT, "README.md"), "w") as f:
        f.write("\n".join(lines) + "\n")


def read_readme():
    prev = {}
    path = os.path.join(OUT, "README.md")
    if not os.path.exists(path):
        return prev
    with open(path) as f:
        for line in f:
            parts = [p.strip() for p in line.strip().strip("|").split("|")]
            if len(parts) == 4 and parts[1].endswith(" s"):
                try:
                    prev[parts[0]] = (float(parts[1][:-2]), parts[2], parts[3] == "loop")
                except ValueError:
                    pass
    return prev


def main(argv):
    wanted = set(argv) if argv else None
    names = {n for n, _ in CLIPS}
    if wanted and not wanted <= names:
        sys.exit("unknown clips: %s" % ", ".join(sorted(wanted - names)))
    previous = read_readme()
    for name, fn in CLIPS:
        if wanted is None or name in wanted:
            fn()
    write_readme(previous)


if __name__ == "__main__":
    main(sys.argv[1:])
