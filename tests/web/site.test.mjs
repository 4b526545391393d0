// The web version in Debian's chromium, headless, against the built site on a
// plain static server: the menu draws at two aspects, a seeded autoplay pays
// its orders, fingers press Play, clean and slice, the sound switches outlive
// a reload, a second visit starts offline, and one run record replays the same
// on the desktop and in the browser.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { desktop, site, serve, launch, open, sceneIs, where, Finger, sleep, screenshot, looksBlank, runSummary, waitFor } from "./browser.mjs";

let server, browser;
before(async () => {
  assert.ok(fs.existsSync(path.join(site, "pizza-counter.wasm")), "no web build at " + site + ": run tools/build-web.sh");
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.close();
});

test("the menu and a stage draw at 16:9 and 20:9, served with no special headers", async () => {
  for (const [w, h, aspect] of [[1280, 720, "16x9"], [1600, 720, "20x9"]]) {
    const page = await open(browser, server.url, w, h);
    await sceneIs(page, "1.MainMenu");
    await where(page, "PolicyNotice");  // the first start's ads notice is up
    await sleep(1500);
    const shot = await screenshot(page, "menu-" + aspect);
    assert.ok(!looksBlank(shot), shot + " looks blank");
    const size = await page.evaluate(() => [canvas.width, canvas.height]);
    assert.deepEqual(size, [w, h], "the canvas fills the page");
    await page.close();

    const stage = await open(browser, server.url + "?scene=6.Baking", w, h);
    await sceneIs(stage, "6.Baking");
    await sleep(2500);  // the curtain opens
    const stageShot = await screenshot(stage, "oven-" + aspect);
    assert.ok(!looksBlank(stageShot), stageShot + " looks blank");
    await stage.close();
  }
  // Held upright, the page asks for the phone to be turned.
  const upright = await open(browser, server.url, 720, 1280);
  await sceneIs(upright, "1.MainMenu");
  const card = await upright.evaluate(() => getComputedStyle(document.getElementById("turn")).display);
  assert.equal(card, "flex", "the turn-your-phone card shows in portrait");
  await screenshot(upright, "portrait");
  await upright.close();
});

test("a host that sends the program as plain bytes, not as WebAssembly, still starts the game", async () => {
  const page = await open(browser, "about:blank");
  await page.setRequestInterception(true);
  const wasm = fs.readFileSync(path.join(site, "pizza-counter.wasm"));
  page.on("request", (r) => (r.url().endsWith("/pizza-counter.wasm")
    ? r.respond({ status: 200, contentType: "application/octet-stream", body: wasm }) : r.continue()));
  await page.goto(server.url);
  await sceneIs(page, "1.MainMenu");
  await page.close();
});

test("a seeded autoplay pays at least 3 orders in 1200 s of game time", async () => {
  const page = await open(browser, server.url + "?autoplay&seed=1&seconds=1200");
  const run = await runSummary(page);
  assert.equal(run.status, 0, run.summary);
  const s = JSON.parse(run.summary);
  assert.ok(s.orders >= 3, "orders paid: " + s.orders);
  assert.equal(s.sim_seconds.toFixed(0), "1200");
  await page.close();
});

// The first start's questions, answered with a finger (then Play).
async function pastTheConsent(page, finger) {
  await sceneIs(page, "1.MainMenu");
  await finger.tap(await where(page, "PolicyNotice/Panel/PolicyButton"));
  await finger.tap(await where(page, "ConsentPanel/Panel/AcceptButton"));
  await waitFor(page, "the consent panel gone", () => !Module.where("ConsentPanel"));
}

async function throughTheMenu(page, finger) {
  await pastTheConsent(page, finger);
  await finger.tap(await where(page, "PlayButton"));
}

test("touches press Play and clean with the sponge; a swipe slices", async () => {
  const page = await open(browser, server.url);
  const finger = new Finger(page);
  await throughTheMenu(page, finger);
  await sceneIs(page, "9.Cleaning", 30000);
  await sleep(1500);  // the curtain opens
  await finger.tap(await where(page, "CleaningGrid/SpongeBtn"));
  await sleep(800);
  // Long strokes over the worktop until the sponge's work is done and the
  // grid offers the next tool.
  const worktop = [[-5.5, -1.0], [-2.5, -1.5], [0.5, -1.0], [3.5, -1.5], [5.5, -1.1], [2, -1.6], [-1, -1.1]];
  let done = false;
  for (let i = 0; i < 10 && !done; ++i) {
    const sponge = await where(page, "Sponge", 10000);
    const points = [sponge];
    for (const [x, y] of worktop) points.push(await page.evaluate((a, b) => Module.toScreen(a, b), x, y));
    await finger.stroke(points, 2500);
    await sleep(1200);
    done = await page.evaluate(() => !!Module.where("CleaningGrid"));
  }
  await screenshot(page, "cleaning-16x9");
  assert.ok(done, "the sponge's strokes did not clean the worktop");
  await page.close();

  // Slicing: quick swipes across the flight of the tomatoes.
  const slicing = await open(browser, server.url + "?scene=4.Slicing");
  const blade = new Finger(slicing);
  await sceneIs(slicing, "4.Slicing");
  await sleep(2500);
  let cut = false;
  for (let i = 0; i < 40 && !cut; ++i) {
    const y = 330 + (i % 4) * 60;
    const points = i % 2 ? [{ x: 1180, y }, { x: 100, y: y + 30 }] : [{ x: 100, y }, { x: 1180, y: y - 30 }];
    await blade.stroke(points, 120);
    await sleep(250);
    cut = await slicing.evaluate(() => Module.count("Sliced") > 0);
  }
  await screenshot(slicing, "slicing-16x9");
  assert.ok(cut, "no swipe cut a tomato");
  await slicing.close();
});

test("a thumb resting on the screen does not keep another finger from pressing Play", async () => {
  const page = await open(browser, server.url);
  const finger = new Finger(page);
  await pastTheConsent(page, finger);
  const play = await where(page, "PlayButton");
  // Where no button is: the top middle of the menu.
  const [w, h] = await page.evaluate(() => [innerWidth, innerHeight]);
  const thumb = { x: w * 0.5, y: h * 0.12, id: 1 };
  await finger.send("touchStart", [thumb]);
  await sleep(300);
  await finger.send("touchStart", [thumb, { ...play, id: 2 }]);
  await sleep(80);
  await finger.send("touchEnd", []);  // both lift: the press on Play was the second finger's
  await sceneIs(page, "9.Cleaning", 30000);
  await page.close();
});

test("a scene load waits for the files fetched after the first frame; the page shows its spinner meanwhile", async () => {
  // The rest of the game is held back on its way until the test lets it go.
  const held = [];
  const page = await open(browser, "about:blank");
  await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  page.on("request", (r) => (r.url().endsWith("/pizza-counter-more.data") ? held.push(r) : r.continue()));
  await page.goto(server.url);
  const finger = new Finger(page);
  await throughTheMenu(page, finger);
  await waitFor(page, "the page's spinner over the closed curtain",
    () => document.getElementById("loading").matches(".waiting:not(.gone)"), 10000);
  assert.equal(held.length, 1, "the rest is asked for once");
  await sleep(1000);
  await screenshot(page, "waiting-for-files");
  assert.equal(await page.evaluate(() => Module.scene()), "1.MainMenu", "the load waits");
  held[0].continue();
  await sceneIs(page, "9.Cleaning", 30000);
  assert.equal(await page.evaluate(() => document.getElementById("loading").classList.contains("gone")), true,
    "the spinner is gone once the files are in");
  assert.deepEqual(page.lines.filter((l) => /error|bad asset|not found/i.test(l)), []);
  await page.close();
});

test("the back button closes a dialog; a reload keeps the sound switches; a second visit starts offline", async () => {
  const page = await open(browser, server.url);
  const finger = new Finger(page);
  await sceneIs(page, "1.MainMenu");
  await finger.tap(await where(page, "PolicyNotice/Panel/PolicyButton"));
  await finger.tap(await where(page, "ConsentPanel/Panel/DeclineButton"));
  await waitFor(page, "the consent panel gone", () => !Module.where("ConsentPanel"));
  await finger.tap(await where(page, "SettingsButton"));
  await finger.tap(await where(page, "MusicBtn"));
  await sleep(500);
  // The browser's back is the back key: it closes the settings dialog.
  await page.evaluate(() => history.back());
  await waitFor(page, "the settings closed by the browser's back", () => !Module.where("SettingPanel"), 10000);
  const settings = () => page.evaluate(() => {
    const dir = "/libsdl/PizzaCounter/pizza-counter/";
    try { return JSON.parse(FS.readFile(dir + "settings.json", { encoding: "utf8" })); } catch { return null; }
  });
  const before = await settings();
  assert.equal(before?.Music, 0, "the music switch is off: " + JSON.stringify(before));
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await sceneIs(page, "1.MainMenu");
  assert.deepEqual(await settings(), before, "the stored settings after the reload");
  assert.equal(await page.evaluate(() => !!Module.where("PolicyNotice")), false, "no first-start questions again");

  await page.setOfflineMode(true);
  await page.reload();
  await sceneIs(page, "1.MainMenu", 30000);
  await sleep(1000);
  assert.ok(!looksBlank(await screenshot(page, "menu-offline")), "the offline start draws the menu");
  await waitFor(page, "the rest of the game in, from what the browser kept", () => !Module.filesComing, 20000);
  await page.setOfflineMode(false);
  await page.close();
});

test("one run, two platforms: records replay with the same world hash", { skip: !fs.existsSync(desktop) && "no desktop build at " + desktop }, async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "pizza-records-"));
  try {
    // Made in the browser, played on the desktop.
    const page = await open(browser, server.url + "?autoplay&seed=2&seconds=300&record");
    const run = await runSummary(page);
    await page.close();
    assert.equal(run.status, 0, run.summary);
    const browserFile = path.join(dir, "browser.record");
    fs.writeFileSync(browserFile, run.record);
    const replayed = execFileSync(desktop, ["--headless", "--replay", browserFile], { encoding: "utf8" });
    assert.equal(JSON.parse(replayed).hash, JSON.parse(run.summary).hash);

    // Made on the desktop, played in the browser (from the site: a replay is
    // read from the page's own origin only).
    const name = `.replay-${process.pid}.record`;
    const desktopFile = path.join(site, name);
    const made = execFileSync(desktop, ["--headless", "--autoplay-mistakes", "--seed", "3", "--seconds", "300",
      "--record", desktopFile], { encoding: "utf8" });
    try {
      const back = await open(browser, server.url + "?replay=" + name);
      const result = await runSummary(back);
      await back.close();
      assert.equal(result.status, 0, "the browser's replay parted from the desktop's record: " + result.summary);
      assert.equal(JSON.parse(result.summary).hash, JSON.parse(made).hash);
    } finally {
      fs.rmSync(desktopFile, { force: true });
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

// Browsers keep a page's sound off until a touch, a click or a key. Headless
// chromium lets sound start at once, so the page gets a stand-in for that
// rule: an audio context starts suspended and resume() does nothing before
// the person has touched the page.
function soundAfterTouchOnly() {
  const Real = window.AudioContext;
  window.AudioContext = window.webkitAudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      super.suspend();
    }
    resume() {
      return navigator.userActivation.hasBeenActive ? super.resume() : Promise.resolve();
    }
  };
}

const soundState = (page) => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"));

test("sound starts with the first touch, not before", async () => {
  const page = await open(browser, server.url, 1280, 720, soundAfterTouchOnly);
  await sceneIs(page, "1.MainMenu");
  await waitFor(page, "the sound device", () => !!(Module.SDL2 && Module.SDL2.audioContext), 20000);
  await sleep(1000);
  assert.equal(await soundState(page), "suspended", "no sound before a touch");
  await new Finger(page).tap(await where(page, "PolicyNotice/Panel/PolicyButton"));
  await waitFor(page, "the sound running after the touch", () => Module.SDL2.audioContext.state === "running", 5000);
  await page.close();
});

test("a hidden tab holds the game still; shown again it goes on where it was", async () => {
  const page = await open(browser, server.url + "?scene=6.Baking");
  await sceneIs(page, "6.Baking");
  await waitFor(page, "the game's clock going", () => Module.gameSeconds() > 1, 20000);
  await page.evaluate(() => document.addEventListener("visibilitychange", () => {
    if (!document.hidden) window.shownAt = performance.now();
  }));
  // Another tab in front hides this one.
  const other = await page.browserContext().newPage();
  await other.bringToFront();
  await waitFor(page, "the tab hidden", () => document.hidden, 5000);
  const hiddenAt = await page.evaluate(() => Module.gameSeconds());
  await sleep(2000);
  assert.equal(await page.evaluate(() => Module.gameSeconds()), hiddenAt, "the game's clock stood still while hidden");
  assert.notEqual(await soundState(page), "running", "no sound while hidden");

  await page.bringToFront();
  await waitFor(page, "the tab shown", () => !document.hidden && window.shownAt, 5000);
  await waitFor(page, "the game going again", (t) => Module.gameSeconds() > t + 0.5, 10000, hiddenAt);
  // As after coming back from the background: the clock goes on from where it
  // stood, not by the time the tab was away (nor by the longest frame).
  const { gained, shownFor } = await page.evaluate((t) => ({
    gained: Module.gameSeconds() - t, shownFor: (performance.now() - window.shownAt) / 1000 }), hiddenAt);
  assert.ok(gained <= shownFor + 0.1, `the game gained ${gained.toFixed(2)} s in ${shownFor.toFixed(2)} s shown`);
  await other.close();
  await page.close();
});

test("held upright the game stands still under the turn-your-phone card; turned back it goes on", async () => {
  const page = await open(browser, server.url + "?scene=6.Baking", 390, 844);  // a phone held upright
  await waitFor(page, "the game started", () => window.Module && Module.calledRun, 60000);
  const turnCard = () => page.evaluate(() => getComputedStyle(document.getElementById("turn")).display);
  assert.equal(await turnCard(), "flex", "the card shows");
  await sleep(1500);
  assert.equal(await page.evaluate(() => Module.gameSeconds()), 0, "started upright, the game waits for the phone to turn");

  const landscape = { width: 844, height: 390, deviceScaleFactor: 1, hasTouch: true, isMobile: false };
  await page.setViewport(landscape);
  await sceneIs(page, "6.Baking");
  await waitFor(page, "the game's clock going", () => Module.gameSeconds() > 1, 20000);
  assert.equal(await turnCard(), "none");

  // Turned upright mid-bake: nothing goes on under the card.
  await page.setViewport({ ...landscape, width: 390, height: 844 });
  await waitFor(page, "the card", () => getComputedStyle(document.getElementById("turn")).display === "flex", 5000);
  await sleep(300);
  const heldAt = await page.evaluate(() => Module.gameSeconds());
  await sleep(1500);
  assert.equal(await page.evaluate(() => Module.gameSeconds()), heldAt, "the game's clock stood still while upright");
  assert.notEqual(await soundState(page), "running", "no sound while upright");

  await page.evaluate(() => { window.turnedAt = performance.now(); });
  await page.setViewport(landscape);
  await waitFor(page, "the game going again", (t) => Module.gameSeconds() > t + 0.5, 10000, heldAt);
  const { gained, turnedFor } = await page.evaluate((t) => ({
    gained: Module.gameSeconds() - t, turnedFor: (performance.now() - window.turnedAt) / 1000 }), heldAt);
  assert.ok(gained <= turnedFor + 0.1, `the game gained ${gained.toFixed(2)} s in ${turnedFor.toFixed(2)} s turned back`);
  await page.close();
});
