#!/usr/bin/env python3
"""The game's code builds for the web and plays the same there as on the desktop.

The desktop suite runs this so that a change learns at once what only the web
build (libc++ 13 under emscripten) or a replay across platforms would show:
 - library pieces that libc++ 13 lacks are reached through core/StdCompat.h
   (eng::bitCast, eng::AtomicShared, eng::parseFloat; <coroutine> via it);
 - the game and engine use the engine's own sin, cos and hypot (core/Math.h),
   never the C library's, whose last bits differ between platforms.
Each finding names the file and line; exit 1 when there is any."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])

missing_on_web = [
    (re.compile(r"std::bit_cast\b"), "std::bit_cast: use eng::bitCast (core/StdCompat.h)"),
    (re.compile(r"#\s*include\s*<coroutine>"), "<coroutine>: include core/StdCompat.h"),
    (re.compile(r"std::atomic\s*<\s*std::shared_ptr"), "std::atomic<std::shared_ptr>: use eng::AtomicShared"),
    (re.compile(r"#\s*include\s*<format>|std::format\("), "std::format: not in the web build's library"),
    (re.compile(r"std::jthread|std::stop_token"), "std::jthread: not in the web build's library (and a page has no threads)"),
    (re.compile(r"std::source_location"), "std::source_location: not in the web build's library"),
    (re.compile(r"std::ranges::|std::views::"), "std::ranges: mostly missing from the web build's library"),
]
platform_maths = re.compile(r"\bstd::(sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|exp|exp2|expm1|log|log2|log10|log1p|pow|hypot|cbrt)f?\s*\(")

findings = []
for folder in ("engine", "game", "app"):
    for path in sorted((root / folder).rglob("*")):
        if path.suffix not in (".h", ".cpp") or path.name == "StdCompat.h":
            continue
        rel = path.relative_to(root).as_posix()
        # Pictures and timings, not the world: their maths need not agree.
        drawing_only = rel.startswith("engine/backend/") or rel in ("engine/core/FrameStats.cpp",)
        for n, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            code = line.split("//", 1)[0]
            for pattern, why in missing_on_web:
                if pattern.search(code):
                    findings.append(f"{rel}:{n}: {why}")
            if not drawing_only and platform_maths.search(code):
                findings.append(f"{rel}:{n}: the C library's maths differ by platform: use eng::sin, eng::cos, eng::hypot (core/Math.h)")

for f in findings:
    print(f)
print(f"{len(findings)} finding(s)" if findings else "portable: no findings")
sys.exit(1 if findings else 0)
