// The browser's side of the frame loop: the page calls one frame of the game
// per animation frame; nothing blocks. A run of fixed frames (the built-in
// player, the monkey, a replay) steps as many frames as fit in a slice of each
// animation frame, so that twenty minutes of game time pass in seconds, and
// shows the world on the page now and then (PageView). When
// the run is over the page is told, with the summary line the console got.
// Included by main.cpp in the web build only.
#pragma once
#include <emscripten.h>

#include <string>
#include <string_view>

#include "PageView.h"
#include "render/Camera.h"
#include "ui/UiLayout.h"

// clang-format off
EM_JS(void, pizzaRunEnded, (const char* summary, int status), {
    if (Module.onRunEnded) Module.onRunEnded(UTF8ToString(summary), status);
});
EM_JS(void, pizzaFirstFrame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});
// A mark on the page's timeline (performance.getEntriesByType("mark")): the
// start benchmark reads where main() and the first frame begin and end.
EM_JS(void, pizzaMark, (const char* name), {
    if (typeof performance !== "undefined" && performance.mark) performance.mark(UTF8ToString(name));
});
EM_JS(void, pizzaProgress, (double seconds), {
    if (Module.onProgress) Module.onProgress(seconds);
});
EM_JS(void, pizzaWaitingForFiles, (int waiting), {
    if (Module.onWaitingForFiles) Module.onWaitingForFiles(waiting != 0);
});
// clang-format on

namespace {

GameRun* theRun = nullptr;  // the page's one run, for the questions below
std::string answer;         // the text an answer points at, until the next question

}  // namespace

// Questions the page (and the browser tests) ask the running game: the scene
// shown, the game time, where on the canvas a named object or a world point is, in canvas
// pixels ("x,y"; empty when the object is not in view), how many objects of a
// name are in view.
extern "C" {
EMSCRIPTEN_KEEPALIVE const char* pizza_scene() {
    answer = theRun && theRun->engine() ? theRun->engine()->scenes().current() : "";
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* pizza_where(const char* name) {
    answer.clear();
    eng::Engine* e = theRun ? theRun->engine() : nullptr;
    eng::SceneObject* go = e ? e->world().findNamed(name) : nullptr;
    if (!go || !go->activeInTree()) return answer.c_str();
    eng::Vec2 at;
    eng::UiRect r;
    if (e->uiLayout().rectOf(*go, e->platform().width(), e->platform().height(), r)) {
        at = {r.box.x + r.box.w / 2, r.box.y + r.box.h / 2};
    } else if (eng::Camera* cam = eng::Camera::main()) {
        at = cam->worldToScreen(go->transform.position());
    } else {
        return answer.c_str();
    }
    answer = std::to_string(at.x) + "," + std::to_string(at.y);
    return answer.c_str();
}

// The page is shown again after it was hidden (it had no frames meanwhile):
// the game goes on from where it stood, as an app back from the background.
EMSCRIPTEN_KEEPALIVE void pizza_shown_again() {
    if (eng::Engine* e = theRun ? theRun->engine() : nullptr) e->restartClock();
}

// The world's clock, in seconds of game time.
EMSCRIPTEN_KEEPALIVE double pizza_game_seconds() { return theRun ? theRun->gameSeconds() : 0; }

// How many objects in view have a name that starts with `prefix`.
EMSCRIPTEN_KEEPALIVE int pizza_count(const char* prefix) {
    eng::Engine* e = theRun ? theRun->engine() : nullptr;
    if (!e) return 0;
    const std::string_view want(prefix);
    int n = 0;
    e->world().forEachObject([&](eng::SceneObject& go) {
        if (go.activeInTree() && !go.destroyPending() && std::string_view(go.name()).substr(0, want.size()) == want) ++n;
    });
    return n;
}

EMSCRIPTEN_KEEPALIVE const char* pizza_to_screen(float x, float y) {
    answer.clear();
    if (eng::Camera* cam = eng::Camera::main()) {
        eng::Vec2 at = cam->worldToScreen({x, y, 0});
        answer = std::to_string(at.x) + "," + std::to_string(at.y);
    }
    return answer.c_str();
}
}

namespace {

constexpr double kFastSliceMs = 12;  // of each animation frame, for a run of fixed frames
constexpr double kArtSliceMs = 10;   // of each animation frame, for art made while the world waits

void endInBrowser(GameRun& run) {
    int status = run.finish();
    pizzaRunEnded(run.summaryLine().c_str(), status);
}

bool drawnOnce = false, soundOpen = false, waitingForFiles = false;
PageView* pageView = nullptr;  // a fast run's view on the page

void browserFrame(void* p) {
    GameRun& run = *static_cast<GameRun*>(p);
    bool going = true;
    // The first frame drawn (the start benchmark times it).
    const bool drawing = !drawnOnce && run.engine() && run.engine()->platform().renderer();
    if (drawing) pizzaMark("pizza:first-frame");
    if (run.headless()) {
        const double until = emscripten_get_now() + kFastSliceMs;
        while (going && emscripten_get_now() < until) going = run.frame();
        pizzaProgress(run.gameSeconds());
        if (run.engine()) {
            if (!pageView) pageView = new PageView;
            pageView->draw(*run.engine(), !going);
        }
    } else if (run.engine() && run.engine()->waitingForArt()) {
        // Behind the closed curtain the world waits while its art is made, a
        // slice a frame: the page goes on meanwhile.
        run.engine()->makeArtAhead(kArtSliceMs);
    } else {
        if (drawnOnce && !soundOpen) {
            soundOpen = true;  // after the first frame is up, not before it
            run.openSound();
        }
        going = run.frame();
        // A scene load waiting for the files still on their way: the page
        // shows its own spinner over the closed curtain meanwhile.
        const bool waiting = run.engine() && run.engine()->waitingForFiles();
        if (waiting != waitingForFiles) pizzaWaitingForFiles(waitingForFiles = waiting);
    }
    if (drawing) {
        drawnOnce = true;
        pizzaMark("pizza:first-frame-made");
        pizzaFirstFrame();
    }
    if (!going) {
        emscripten_cancel_main_loop();
        endInBrowser(run);
    }
}

int runInBrowser(GameRun& run) {
    theRun = &run;
    pizzaMark("pizza:open");
    const bool opened = run.open();
    pizzaMark("pizza:opened");
    if (!opened) {
        endInBrowser(run);
        return run.status();
    }
    emscripten_set_main_loop_arg(browserFrame, &run, 0, 0);
    return 0;
}

}  // namespace
