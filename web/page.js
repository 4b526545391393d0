// The page around the game: the URL's query as the command line, the game's
// files fetched (what the first frame needs first, the rest after it), the
// canvas filling the screen, touch only, the browser's back as the back key,
// sound from the first touch, stored settings kept in the browser's storage,
// the run's summary in the page, and the service worker for offline starts.
"use strict";
(function () {
  const query = new URLSearchParams(location.search);
  const canvas = document.getElementById("canvas");
  const $ = (id) => document.getElementById(id);

  // ?autoplay&seed=1&seconds=1200 is --autoplay --seed 1 --seconds 1200. A run
  // of the built-in player, the monkey or a replay steps fixed frames as fast
  // as the page allows. ?record keeps a run record and shows it in the page;
  // ?replay=PATH plays one back from this site.
  const args = [];
  let replayUrl = null;
  const wantsRecord = query.has("record");
  for (const [key, value] of query) {
    if (key === "record" || key === "window") continue;
    if (key === "replay") {
      replayUrl = new URL(value, location.href);
      continue;
    }
    args.push("--" + key);
    if (value !== "") args.push(value);
  }
  const fast = ["autoplay", "autoplay-mistakes", "monkey"].some((k) => query.has(k)) || replayUrl;
  // ?window: the same run drawn in real time instead.
  if (fast && !query.has("headless") && !query.has("window")) args.push("--headless");
  if (wantsRecord) args.push("--record", "/tmp/run.record");
  if (replayUrl) args.push("--replay", "/tmp/replay.record");

  // The game's assets come in two packages (tools/pack_web_assets.py): what
  // the first frame needs, fetched at once beside the program, and the rest,
  // fetched once that frame is up; a scene load waits for the rest meanwhile.
  // A run that must not wait in its middle -- the built-in player, the monkey,
  // a replay or a record, a chosen first scene -- has both before it starts.
  const waitsForAll = fast || wantsRecord || query.has("scene");
  // The program is fetched from the start of the page, not once the runtime's
  // script is in, and compiled as it comes when the host sends it as
  // application/wasm (a host that does not gets it compiled whole).
  const program = fetch("pizza-counter.wasm", { credentials: "same-origin" });
  const fetchPackage = (name) =>
    fetch(name).then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(name + ": HTTP " + r.status))));
  const firstPackage = fetchPackage("pizza-counter-first.data");
  const wholePackage = waitsForAll ? fetchPackage("pizza-counter-more.data") : null;
  // A package is a 4-byte length, that much JSON index, then the files' bytes.
  function unpack(buffer) {
    const n = new DataView(buffer).getUint32(0, true);
    const index = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, n)));
    return index.files.map(([path, at, size]) => ["/assets/" + path, new Uint8Array(buffer, 4 + n + at, size)]);
  }
  // The file system keeps the fetched bytes themselves (no copy).
  const folders = new Set();
  function writeFile([path, bytes]) {
    const folder = path.slice(0, path.lastIndexOf("/"));
    if (!folders.has(folder)) {
      FS.mkdirTree(folder);
      folders.add(folder);
    }
    FS.writeFile(path, bytes, { canOwn: true });
  }
  // The rest, after the first frame: written a few milliseconds at a time so
  // that no frame waits on it; fetched again a while later when it fails.
  function fetchTheRest(retryMs = 1000) {
    fetchPackage("pizza-counter-more.data").then((buffer) => {
      const files = unpack(buffer);
      const some = () => {
        const until = performance.now() + 4;
        while (files.length && performance.now() < until) writeFile(files.shift());
        if (files.length) setTimeout(some, 0);
        else {
          Module.filesComing = false;
          performance.mark("pizza:all-files-in");
        }
      };
      some();
    }, (why) => {
      console.warn("pizza-counter: the rest of the game is not fetched yet (" + why.message + "); trying again");
      setTimeout(() => fetchTheRest(Math.min(retryMs * 2, 15000)), retryMs);
    });
  }
  let waitShown = null;

  // Sharp at the screen's pixel ratio, but no more than twice the page's size:
  // past that, filling the screen costs more than it shows.
  const realRatio = window.devicePixelRatio || 1;
  Object.defineProperty(window, "devicePixelRatio", { get: () => Math.min(realRatio, 2), configurable: true });

  // Nothing on the page scrolls, zooms or selects under a finger.
  for (const type of ["touchmove", "gesturestart", "dblclick", "wheel"])
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });

  // The browser's back is the game's back key: a history entry to come back to.
  history.pushState({ game: true }, "");
  window.addEventListener("popstate", () => {
    for (const type of ["keydown", "keyup"])
      window.dispatchEvent(new KeyboardEvent(type, { key: "Escape", code: "Escape", bubbles: true }));
    history.pushState({ game: true }, "");
  });

  // Browsers start sound only after a touch, a click or a key.
  const audio = () => Module.SDL2 && Module.SDL2.audioContext;
  let upright = false;  // held in portrait: the game holds still under the turn-your-phone card
  const wakeSound = () => {
    const a = audio();
    if (a && a.state === "suspended" && !document.hidden && !upright) a.resume();
  };
  for (const type of ["touchend", "pointerup", "keydown"]) window.addEventListener(type, wakeSound, true);
  // Hidden, the page gets no frames: the game stands still, and so does its sound.
  document.addEventListener("visibilitychange", () => {
    const a = audio();
    if (a) document.hidden ? a.suspend() : wakeSound();
    if (document.hidden) persist();
    else if (window.Module && Module.calledRun) Module.ccall("pizza_shown_again", null, [], []);
  });
  // Held upright, the card covers the game, and the game stands still under it
  // as in a hidden tab (the oven does not bake on, nor the wheel turn): no
  // frames, no sound. Turned back, it goes on from where it stood.
  const portrait = window.matchMedia("(orientation: portrait)");
  function holdWhileUpright() {
    if (fast || !window.Module || !Module.calledRun || !Module.pauseMainLoop || portrait.matches === upright) return;
    upright = portrait.matches;
    const a = audio();
    if (upright) {
      Module.pauseMainLoop();
      if (a) a.suspend();
      persist();
    } else {
      Module.ccall("pizza_shown_again", null, [], []);
      Module.resumeMainLoop();
      wakeSound();
    }
  }
  portrait.addEventListener("change", holdWhileUpright);

  // The stored settings live in /libsdl (the game's preference folder), kept
  // in the browser's storage: read before the game starts, written after each
  // save of the game's.
  // Its database is opened at once, beside the downloads, instead of once the
  // program is in: the file system then finds it open (the same name, version
  // and store as its own).
  const settingsDb = new Promise((resolve) => {
    let req;
    try {
      req = indexedDB.open("/libsdl", 21);
    } catch (e) {
      return resolve(null);
    }
    req.onupgradeneeded = () => {
      const db = req.result, tx = req.transaction;
      const files = db.objectStoreNames.contains("FILE_DATA") ? tx.objectStore("FILE_DATA") : db.createObjectStore("FILE_DATA");
      if (!files.indexNames.contains("timestamp")) files.createIndex("timestamp", "timestamp", { unique: false });
    };
    req.onsuccess = () => resolve(req.result);
    req.onerror = (e) => {
      e.preventDefault();
      resolve(null);
    };
  });
  let syncing = false, again = false;
  function persist() {
    if (typeof FS === "undefined" || !FS.syncfs) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn("pizza-counter: the settings could not be kept in the browser's storage", err);
      if (again) { again = false; persist(); }
    });
  }

  const errors = [];
  window.Module = {
    canvas,
    arguments: args,
    noExitRuntime: true,
    filesComing: !waitsForAll,
    instantiateWasm: (imports, receive) => {
      program.then((response) => {
        if (!response.ok) throw new Error("pizza-counter.wasm: HTTP " + response.status);
        const type = (response.headers.get("Content-Type") || "").split(";")[0].trim();
        if (type === "application/wasm" && WebAssembly.instantiateStreaming) return WebAssembly.instantiateStreaming(response, imports);
        return response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
      }).then(({ instance, module }) => receive(instance, module), (why) => {
        errors.push("cannot start the game: " + why);
        $("status").textContent = "The game could not be started (" + why.message + "). Check the connection and reload.";
      });
      return {};
    },
    preRun: [() => {
      performance.mark("pizza:runtime-ready");
      addRunDependency("assets");
      Promise.all([firstPackage, wholePackage]).then(([first, whole]) => {
        performance.mark("pizza:first-files-fetched");
        unpack(first).forEach(writeFile);
        if (whole) unpack(whole).forEach(writeFile);
        performance.mark("pizza:first-files-in");
        removeRunDependency("assets");
      }, (why) => {
        errors.push("cannot fetch the game: " + why.message);
        $("status").textContent = "The game could not be fetched (" + why.message + "). Check the connection and reload.";
      });
      FS.mkdir("/libsdl");
      FS.mount(IDBFS, {}, "/libsdl");
      addRunDependency("stored-settings");
      settingsDb.then((db) => {
        if (db && typeof IDBFS !== "undefined" && IDBFS.dbs && !IDBFS.dbs["/libsdl"]) IDBFS.dbs["/libsdl"] = db;
        FS.syncfs(true, (err) => {
          if (err) console.warn("pizza-counter: no stored settings from the browser's storage", err);
          performance.mark("pizza:settings-read");
          removeRunDependency("stored-settings");
        });
      });
      if (replayUrl) {
        addRunDependency("replay");
        if (replayUrl.origin !== location.origin) {
          errors.push("a replay is read from this site only");
          removeRunDependency("replay");
          return;
        }
        fetch(replayUrl).then((r) => (r.ok ? r.text() : Promise.reject(r.status))).then((text) => {
          FS.writeFile("/tmp/replay.record", text);
          removeRunDependency("replay");
        }, (why) => {
          errors.push("cannot fetch the replay: " + why);
          removeRunDependency("replay");
        });
      }
    }],
    print: (line) => console.log(line),
    printErr: (line) => { console.error(line); errors.push(line); },
    persistFiles: persist,
    // No setStatus: with one, the runtime waits a timer's turn before main().
    onRuntimeInitialized: () => {
      performance.mark("pizza:main");
      $("loading").classList.add("gone");
      canvas.focus();
      if (fast) $("run").hidden = false;
    },
    // main() has returned; started upright, the game is held from the start.
    postRun: [() => performance.mark("pizza:main-returned"), holdWhileUpright],
    // The first frame drawn, once the browser has painted it.
    onFirstFrame: () => {
      requestAnimationFrame(() => { window.firstFrameMs = performance.now(); });
      if (Module.filesComing) fetchTheRest();
    },
    // A scene load waits for the rest of the files: past a moment, the page's
    // own spinner shows over the closed curtain until they are in.
    onWaitingForFiles: (waiting) => {
      clearTimeout(waitShown);
      if (waiting) {
        waitShown = setTimeout(() => {
          $("status").textContent = "Bringing in the kitchen…";
          $("loading").classList.add("waiting");
          $("loading").classList.remove("gone");
        }, 300);
      } else if ($("loading").classList.contains("waiting")) {
        $("loading").classList.add("gone");
        $("loading").classList.remove("waiting");
      }
    },
    onProgress: (seconds) => { $("progress").textContent = "game time " + seconds.toFixed(0) + " s"; },
    onRunEnded: (summary, status) => {
      $("run").hidden = false;
      $("run").dataset.status = String(status);
      $("summary").textContent = summary || errors.slice(-3).join("\n");
      if (wantsRecord) {
        try { $("record").textContent = FS.readFile("/tmp/run.record", { encoding: "utf8" }); } catch (e) { }
      }
      document.title = "Pizza Counter: run over";
    },
    onExit: (status) => {
      $("run").hidden = false;
      $("run").dataset.status = String(status);
      $("summary").textContent = errors.slice(-3).join("\n");
    },
    onAbort: (what) => {
      $("loading").classList.remove("gone");
      $("status").textContent = "The game stopped: " + (errors.slice(-1)[0] || what);
    },
  };

  // What the game shows, for the page and its tests: the scene, the game time, and where a
  // named object or a world point is on the page (CSS pixels; null when not in view).
  const ask = (fn, types, values) => (window.Module && Module.calledRun ? Module.ccall(fn, "string", types, values) : "");
  const onPage = (text) => {
    if (!text) return null;
    const [x, y] = text.split(",").map(Number), k = canvas.clientWidth / canvas.width;
    return { x: x * k, y: y * k };
  };
  Module.scene = () => ask("pizza_scene", [], []);
  Module.where = (name) => onPage(ask("pizza_where", ["string"], [name]));
  Module.gameSeconds = () => (window.Module && Module.calledRun ? Module.ccall("pizza_game_seconds", "number", [], []) : 0);
  Module.count = (prefix) => (window.Module && Module.calledRun ? Module.ccall("pizza_count", "number", ["string"], [prefix]) : 0);
  Module.toScreen = (x, y) => onPage(ask("pizza_to_screen", ["number", "number"], [x, y]));

  if ("serviceWorker" in navigator && location.protocol !== "file:")
    window.addEventListener("load", () => navigator.serviceWorker.register("sw.js").catch(() => {}));
})();
