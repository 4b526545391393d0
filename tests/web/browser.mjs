// What the browser tests share: the built site served on the loopback address
// by a plain static server, Debian's chromium driven through the DevTools
// protocol, touches sent as touch events, and a look at a screenshot.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

const here = path.dirname(new URL(import.meta.url).pathname);
export const root = path.resolve(here, "../..");
export const site = process.env.PIZZA_WEB_SITE || path.join(root, "build-web/game/site");
export const desktop = process.env.PIZZA_DESKTOP || path.join(root, "build/app/pizza-counter");
export const shots = process.env.PIZZA_WEB_SHOTS || path.join(root, "build-web/shots");

// The chromium on PATH (or PIZZA_CHROMIUM).
export function chromium() {
  if (process.env.PIZZA_CHROMIUM) return process.env.PIZZA_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":")) {
    for (const name of ["chromium", "chromium-browser"]) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error("no chromium on PATH (apt-get install chromium, or set PIZZA_CHROMIUM)");
}

// python3's http.server: no headers of its own beyond the file types.
export async function serve(dir = site) {
  const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", dir],
    { stdio: ["ignore", "pipe", "pipe"] });
  const port = await new Promise((resolve, reject) => {
    let out = "";
    const timer = setTimeout(() => reject(new Error("the static server did not start: " + out)), 10000);
    server.stdout.on("data", (d) => {
      out += d;
      const m = /port (\d+)/.exec(out);
      if (m) { clearTimeout(timer); resolve(Number(m[1])); }
    });
    server.on("exit", (code) => reject(new Error("the static server ended (" + code + "): " + out)));
  });
  server.stderr.resume();
  return { url: `http://127.0.0.1:${port}/`, close: () => server.kill() };
}

export async function launch() {
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--autoplay-policy=no-user-gesture-required"];
  // Chromium starts as root only without its sandbox; users are not root.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "pizza-chromium-"));
  const browser = await puppeteer.launch({ executablePath: chromium(), headless: true, userDataDir, args,
    defaultViewport: null, protocolTimeout: 300000 });
  const close = browser.close.bind(browser);
  browser.close = async () => { await close(); fs.rmSync(userDataDir, { recursive: true, force: true }); };
  return browser;
}

// A page of the given size (CSS pixels, at a pixel ratio of 1) in a browser
// context of its own (its own storage, as a first visit), that keeps the
// game's console lines in `lines`; closing it closes its context. `before`
// runs in the page ahead of its own scripts.
export async function open(browser, url, width = 1280, height = 720, before = null) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const close = page.close.bind(page);
  page.close = async () => { await close(); await context.close(); };
  await page.setViewport({ width, height, deviceScaleFactor: 1, hasTouch: true, isMobile: false });
  page.lines = [];
  page.on("console", (m) => page.lines.push(m.text()));
  page.on("pageerror", (e) => page.lines.push("page error: " + e.message));
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(url);
  return page;
}

export async function waitFor(page, what, fn, timeoutMs = 60000, ...args) {
  try {
    return await page.waitForFunction(fn, { timeout: timeoutMs, polling: 100 }, ...args);
  } catch (e) {
    throw new Error(`waiting for ${what}: ${e.message}\n` + page.lines.slice(-10).join("\n"));
  }
}

export const sceneIs = (page, name, timeoutMs) =>
  waitFor(page, "scene " + name, (n) => window.Module && Module.scene && Module.scene() === n, timeoutMs, name);

// Where a named object is on the page (CSS pixels), once it is in view.
export async function where(page, name, timeoutMs = 20000) {
  const h = await waitFor(page, name + " in view", (n) => Module.where && Module.where(n), timeoutMs, name);
  return h.jsonValue();
}

// Fingers through the DevTools protocol: touch events, not mouse events (a
// point's `id` tells fingers apart; 1 unless given).
export class Finger {
  constructor(page) { this.page = page; this.cdp = null; }
  async session() { return this.cdp || (this.cdp = await this.page.createCDPSession()); }
  async send(type, points) {
    const cdp = await this.session();
    await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id ?? 1 })) });
  }
  async tap(p) {
    await this.send("touchStart", [p]);
    await sleep(80);
    await this.send("touchEnd", []);
    await sleep(120);
  }
  // Down, through the points in `ms`, up.
  async stroke(points, ms) {
    await this.send("touchStart", [points[0]]);
    const steps = Math.max(2, Math.round(ms / 16));
    for (let i = 1; i <= steps; ++i) {
      const t = (i / steps) * (points.length - 1), k = Math.min(points.length - 2, Math.floor(t)), f = t - k;
      const a = points[k], b = points[k + 1];
      await this.send("touchMove", [{ x: a.x + (b.x - a.x) * f, y: a.y + (b.y - a.y) * f }]);
      await sleep(ms / steps);
    }
    await this.send("touchEnd", []);
  }
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function screenshot(page, name) {
  fs.mkdirSync(shots, { recursive: true });
  const file = path.join(shots, name + ".png");
  await page.screenshot({ path: file });
  return file;
}

// A picture is blank when one colour covers almost all of it or it has only a
// handful of colours (a cleared canvas, a page with no game drawn on it).
export function looksBlank(pngFile) {
  const { width, height, pixels } = decodePng(fs.readFileSync(pngFile));
  const counts = new Map();
  for (let i = 0; i < width * height; i += 7) {
    const o = i * 4, key = (pixels[o] >> 4) << 8 | (pixels[o + 1] >> 4) << 4 | pixels[o + 2] >> 4;
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const most = Math.max(...counts.values()), total = Math.ceil((width * height) / 7);
  return counts.size < 40 || most / total > 0.8;
}

// 8-bit RGB or RGBA PNGs, as chromium writes its screenshots.
export function decodePng(buf) {
  let pos = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), kind = buf.toString("ascii", pos + 4, pos + 8), data = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === "IHDR") {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4); type = data[9];
      if (data[8] !== 8 || (type !== 2 && type !== 6)) throw new Error("unexpected PNG kind");
    } else if (kind === "IDAT") idat.push(data);
    pos += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3, stride = width * bpp, raw = zlib.inflateSync(Buffer.concat(idat));
  const out = new Uint8Array(width * height * 4), row = new Uint8Array(stride), prev = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? row[x - bpp] : 0, b = prev[x], c = x >= bpp ? prev[x - bpp] : 0;
      let v = line[x];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c); v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      row[x] = v & 255;
    }
    for (let x = 0; x < width; ++x) {
      out.set([row[x * bpp], row[x * bpp + 1], row[x * bpp + 2], bpp === 4 ? row[x * bpp + 3] : 255], (y * width + x) * 4);
    }
    prev.set(row);
  }
  return { width, height, pixels: out };
}

// The summary JSON a fast run writes into the page, and its exit status.
export async function runSummary(page, timeoutMs = 240000) {
  await waitFor(page, "the run's summary", () => document.getElementById("run").dataset.status !== undefined, timeoutMs);
  return page.evaluate(() => ({
    status: Number(document.getElementById("run").dataset.status),
    summary: document.getElementById("summary").textContent,
    record: document.getElementById("record").textContent,
  }));
}
