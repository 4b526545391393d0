// The web version's download and start, measured in Debian's chromium:
//  - what a player downloads, compressed (gzip -9, as a static host serves it): at most 8 MB;
//  - the first frame of the menu against a bare SDL WebAssembly page's first
//    picture, both loaded fresh (no cache, no service worker) and interleaved
//    in the same browser run, medians of ROUNDS each: at most 2x; the game's
//    time split at its own marks: before main() opens the game, the opening
//    (main()), the first frame, and its showing on the page;
//  - the page never stops for long while a scene loads: the built-in player
//    plays in real time (?autoplay&window) for LOAD_SECONDS, and each load
//    reports the longest main-thread task around it (a frame is 17 ms).
// Run after tools/build-web.sh: node bench/web/start.mjs [ROUNDS] [LOAD_SECONDS]
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { site, serve, launch } from "../../tests/web/browser.mjs";

const rounds = Number(process.argv[2] || 7);
const loadSeconds = Number(process.argv[3] || 90);
const benchSite = path.join(path.dirname(site), "bench-site");

function compressedSize(dir) {
  let raw = 0, gz = 0;
  const files = [];
  for (const entry of fs.readdirSync(dir, { recursive: true })) {
    const file = path.join(dir, entry);
    if (!fs.statSync(file).isFile() || path.basename(file).startsWith(".")) continue;
    const bytes = fs.readFileSync(file);
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gz += packed;
    files.push([entry, bytes.length, packed]);
  }
  return { raw, gz, files: files.sort((a, b) => b[2] - a[2]) };
}

// The game's own marks (app/WebLoop.h): where its start went, in ms.
const parts = { before_open_ms: null, open_ms: null, first_frame_ms: null, shown_ms: null };
const gameParts = [];

async function firstPicture(browser, url, mark) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
  await page.setCacheEnabled(false);
  await page.goto(url);
  const h = await page.waitForFunction((m) => window[m], { timeout: 120000, polling: 20 }, mark);
  const ms = await h.jsonValue();
  const m = await page.evaluate(() => Object.fromEntries(performance.getEntriesByType("mark").map((e) => [e.name, e.startTime])));
  if (m["pizza:first-frame-made"] !== undefined)
    gameParts.push({ before_open_ms: m["pizza:open"], open_ms: m["pizza:opened"] - m["pizza:open"],
      first_frame_ms: m["pizza:first-frame-made"] - m["pizza:first-frame"], shown_ms: ms - m["pizza:first-frame-made"] });
  await context.close();
  return ms;
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// Every main-thread task of 20 ms or more and every change of scene, as the
// page saw them; then, per load, the longest task from just before the scene
// changed until its curtain has had time to open.
async function loadTasks(browser, url, seconds) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
  await page.evaluateOnNewDocument(() => {
    window.tasks = [];
    window.scenes = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.tasks.push([e.startTime, e.duration]);
    }).observe({ type: "longtask", buffered: true });
    // Long tasks below 50 ms are not reported: gaps between animation frames are.
    let last = 0;
    const watch = (now) => {
      if (last && now - last >= 20) window.tasks.push([last, now - last]);
      last = now;
      const scene = window.Module && Module.scene ? Module.scene() : "";
      if (scene && scene !== (window.scenes.at(-1) || [])[1]) window.scenes.push([now, scene]);
      requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
  });
  await page.goto(url + `?autoplay&window&seed=1&seconds=${seconds}`);
  await new Promise((r) => setTimeout(r, seconds * 1000 + 5000));
  const { tasks, scenes } = await page.evaluate(() => ({ tasks: window.tasks, scenes: window.scenes }));
  await context.close();
  return scenes.slice(1).map(([at, scene]) => {
    const around = tasks.filter(([start, ms]) => start + ms >= at - 1000 && start <= at + 1500);
    return { scene, longest_ms: Math.round(Math.max(0, ...around.map(([, ms]) => ms))) };
  });
}

const size = compressedSize(site);
const game = await serve(site), bare = await serve(benchSite), browser = await launch();
const gameMs = [], bareMs = [];
let loads = [];
try {
  await firstPicture(browser, bare.url, "firstPictureMs");  // the browser's own start, not counted
  for (let i = 0; i < rounds; ++i) {
    bareMs.push(await firstPicture(browser, bare.url, "firstPictureMs"));
    gameMs.push(await firstPicture(browser, game.url, "firstFrameMs"));
  }
  if (loadSeconds > 0) loads = await loadTasks(browser, game.url, loadSeconds);
} finally {
  await browser.close();
  game.close();
  bare.close();
}
const mb = (b) => (b / 1e6).toFixed(2);
for (const [name, raw, gz] of size.files.slice(0, 5)) console.log(`  ${name}: ${mb(raw)} MB, ${mb(gz)} MB compressed`);
console.log(`download: ${mb(size.raw)} MB, ${mb(size.gz)} MB compressed (limit 8 MB)`);
const ratio = median(gameMs) / median(bareMs);
console.log(`first picture: bare SDL page ${median(bareMs).toFixed(0)} ms, game's first menu frame ${median(gameMs).toFixed(0)} ms` +
  ` (medians of ${rounds}): ${ratio.toFixed(2)}x (limit 2x)`);
for (const k of Object.keys(parts)) parts[k] = gameParts.length ? Math.round(median(gameParts.map((g) => g[k]))) : null;
if (gameParts.length)
  console.log(`  the game's start (medians): ${parts.before_open_ms} ms before main() opens it, ${parts.open_ms} ms opening,` +
    ` ${parts.first_frame_ms} ms the first frame, shown ${parts.shown_ms} ms later`);
if (loads.length) {
  console.log("longest main-thread task around each load (ms): " + loads.map((l) => `${l.scene} ${l.longest_ms}`).join(", "));
  console.log(`  median ${median(loads.map((l) => l.longest_ms))} ms, most ${Math.max(...loads.map((l) => l.longest_ms))} ms over ${loads.length} loads`);
}
console.log(JSON.stringify({ download_mb: Number(mb(size.gz)), bare_ms: median(bareMs), menu_ms: median(gameMs), ratio, ...parts,
  bare_runs_ms: bareMs, menu_runs_ms: gameMs, loads }));
