// Where the web version's start goes, from chromium's performance trace (the
// DevTools protocol's Tracing domain): the page loaded fresh ROUNDS times with
// tracing on, and for each phase -- up to main(), main(), up to the first menu
// frame -- the main thread's busy time by kind of work (script, wasm compile,
// the packaged files, style and paint, ...), medians over the rounds.
// The phases are the page's own marks: "pizza:main" just before main() runs,
// "pizza:main-returned" once it has, and the first frame's time.
// Run after tools/build-web.sh: node bench/web/trace.mjs [ROUNDS] [--bare] [--save FILE]
import fs from "node:fs";
import path from "node:path";
import { site, serve, launch } from "../../tests/web/browser.mjs";

const args = process.argv.slice(2);
const rounds = Number(args.find((a) => /^\d+$/.test(a)) || 5);
const bare = args.includes("--bare");
const saveAt = args.indexOf("--save");
const saveFile = saveAt >= 0 ? args[saveAt + 1] : null;
const dir = bare ? path.join(path.dirname(site), "bench-site") : site;
const mark = bare ? "firstPictureMs" : "firstFrameMs";

const categories = ["devtools.timeline", "disabled-by-default-devtools.timeline", "v8", "v8.wasm", "v8.execute",
  "blink.user_timing", "loading", "toplevel", "disabled-by-default-v8.compile"];

// The kind of work a trace event is, by its name; null for the wrappers a
// task is made of (RunTask, message pumps), which take the kind of what runs
// inside them.
function kind(e) {
  const n = e.name;
  if (/wasm/i.test(n)) return "compiling the program";
  if (/GC|Scavenge|MarkCompact|Sweep|Finalize/.test(n)) return "garbage collection";
  if (n === "v8.compile" || n === "v8.compileModule" || n === "CompileScript" || n === "v8.parseOnBackground" ||
      n === "V8.CompileCode" || n === "v8.produceCache") return "script compile";
  if (n === "XHRLoad" || n === "XHRReadyStateChange") return "the packaged files (the XHR's handler)";
  if (n === "EvaluateScript" || n === "v8.evaluateModule" || n === "v8.run") return "script: top level";
  if (n === "TimerFire") return "script: timers";
  if (n === "FireAnimationFrame") return "script: animation frames";
  if (n === "FunctionCall" || n === "v8.callFunction" || n === "EventDispatch" || n === "V8.Execute") return "script: calls";
  if (/Layout|Style|Paint|Composite|Layer|Raster|HitTest|Commit|Animate/.test(n)) return "style, layout, paint, commit";
  if (/Parse(HTML|Author)/.test(n)) return "HTML and CSS";
  return null;
}
// Kinds that name their own work wherever they run (the others give their
// kind to what runs inside them).
const innermost = new Set(["compiling the program", "garbage collection", "script compile"]);

// The main thread's busy time per kind within [from, to] (trace time): each
// event's own time (less its children's), as the kind of its outermost
// ancestor that has one (or its own, for the innermost kinds).
function busy(events, tid, from, to) {
  const all = events.filter((e) => e.tid === tid && e.ph === "X" && e.dur > 0).sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const out = new Map();
  const stack = [];
  const add = (label, a, b) => {
    const x = Math.max(a, from), y = Math.min(b, to);
    if (y > x) out.set(label, (out.get(label) || 0) + (y - x));
  };
  // Each event's own time: its span less its children's spans.
  const own = (node) => {
    let t = node.e.ts;
    for (const k of node.kids) { add(node.label, t, k.ts); t = Math.max(t, k.ts + k.dur); }
    add(node.label, t, node.e.ts + node.e.dur);
  };
  for (const e of all) {
    while (stack.length && stack.at(-1).e.ts + stack.at(-1).e.dur <= e.ts) own(stack.pop());
    const parent = stack.at(-1);
    if (parent && e.ts + e.dur > parent.e.ts + parent.e.dur) continue;  // overlaps oddly: left out
    const k = kind(e);
    const inherited = parent ? parent.label : "the browser's own tasks (network, messages)";
    const label = k && (innermost.has(k) || inherited === "the browser's own tasks (network, messages)") ? k : inherited;
    if (parent) parent.kids.push(e);
    stack.push({ e, label, kids: [] });
  }
  while (stack.length) own(stack.pop());
  return out;
}

async function traceOnce(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
  await page.setCacheEnabled(false);
  const file = path.join(fs.mkdtempSync("/tmp/pizza-trace-"), "trace.json");
  await page.tracing.start({ path: file, categories });
  await page.goto(url);
  await page.waitForFunction((m) => window[m], { timeout: 120000, polling: 20 }, mark);
  const marks = await page.evaluate((m) => {
    const at = {};
    for (const e of performance.getEntriesByType("mark")) at[e.name] = e.startTime;
    for (const e of performance.getEntriesByType("resource"))
      at["fetched " + e.name.split("/").pop()] = [e.startTime, e.responseEnd];
    at.first = window[m];
    return at;
  }, mark);
  await new Promise((r) => setTimeout(r, 100));
  await page.tracing.stop();
  await context.close();
  const trace = JSON.parse(fs.readFileSync(file, "utf8"));
  if (saveFile) fs.copyFileSync(file, saveFile);
  fs.rmSync(path.dirname(file), { recursive: true, force: true });
  const events = trace.traceEvents || trace;
  // The page's own navigation (the newest), its renderer's main thread and its time origin.
  const start = events.find((e) => e.name === "navigationStart" && /^http/.test(e.args?.data?.documentLoaderURL || ""));
  const pid = start.pid, tid = start.tid, nav = start.ts;
  const ms = (t) => nav + t * 1000;
  const own = events.filter((e) => e.pid === pid);
  const phases = bare
    ? [["to the first picture", 0, marks.first]]
    : [["to main()", 0, marks["pizza:main"]], ["main()", marks["pizza:main"], marks["pizza:main-returned"]],
      ["main() to the first frame", marks["pizza:main-returned"], marks.first]];
  const out = { marks, phases: {} };
  for (const [name, a, b] of phases) {
    const m = busy(own, tid, ms(a), ms(b));
    const total = [...m.values()].reduce((s, v) => s + v, 0) / 1000;
    out.phases[name] = { span: b - a, busy: total, kinds: Object.fromEntries([...m].map(([k, v]) => [k, v / 1000])) };
  }
  // Off the main thread: wasm compile on the background threads, within the first frame.
  const off = own.filter((e) => e.tid !== tid && e.ph === "X" && /wasm/i.test(e.name) && e.ts < ms(marks.first));
  out.wasmOffMain = off.reduce((s, e) => s + e.dur, 0) / 1000;
  return out;
}

const server = await serve(dir), browser = await launch();
const runs = [];
try {
  await traceOnce(browser, server.url);  // the browser's own start, not counted
  for (let i = 0; i < rounds; ++i) runs.push(await traceOnce(browser, server.url));
} finally {
  await browser.close();
  server.close();
}
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const f = (v) => v.toFixed(1).padStart(7);
for (const phase of Object.keys(runs[0].phases)) {
  const all = runs.map((r) => r.phases[phase]);
  console.log(`${phase}: ${f(median(all.map((p) => p.span)))} ms, main thread busy ${f(median(all.map((p) => p.busy)))} ms`);
  const kinds = [...new Set(all.flatMap((p) => Object.keys(p.kinds)))];
  const rows = kinds.map((k) => [k, median(all.map((p) => p.kinds[k] || 0))]).filter(([, v]) => v >= 0.5).sort((a, b) => b[1] - a[1]);
  for (const [k, v] of rows) console.log(`  ${f(v)} ms  ${k}`);
}
const fetches = Object.keys(runs[0].marks).filter((k) => k.startsWith("fetched "));
for (const k of fetches) {
  const s = median(runs.map((r) => (r.marks[k] || [0, 0])[0])), e = median(runs.map((r) => (r.marks[k] || [0, 0])[1]));
  console.log(`${k}: ${f(s)} .. ${f(e)} ms`);
}
// Marks every round has (a later one, such as the rest of the files being in, may come after the first frame).
for (const k of Object.keys(runs[0].marks).filter((k) => k.startsWith("pizza:") && runs.every((r) => k in r.marks)).concat(["first"]))
  console.log(`${k.padEnd(22)} at ${f(median(runs.map((r) => r.marks[k])))} ms`);
console.log(`wasm compile off the main thread: ${f(median(runs.map((r) => r.wasmOffMain)))} ms`);
