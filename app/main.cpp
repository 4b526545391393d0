// pizza-counter: reads the command line, picks the window or the headless
// backend, and runs the game's frame loop. With --autoplay, --monkey or
// --replay it ends by printing a one-line JSON summary of the run; --record
// and --replay write and play back a run record (engine/replay/RunRecord.h).
#include <sys/resource.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine.h"
#include "Shared.h"
#include "CommandLine.h"
#include "RegisterComponents.h"
#include "RunState.h"
#include "ads/AdsSdk.h"
#include "ads/ConsentPanels.h"
#include "backend/headless/HeadlessPlatform.h"
#include "backend/sdl/SdlPlatform.h"
#include "core/FrameStats.h"
#include "core/Log.h"
#include "frame/GameManager.h"
#include "play/AutoPlayer.h"
#include "play/Monkey.h"
#include "replay/RunRecord.h"
#include "revision.h"
#include "scene/SceneManager.h"
#include "scene/WorldHash.h"

namespace {

// ---------------------------------------------------------------- command line

// As near the process start as the program can see.
const auto kProcessStart = std::chrono::steady_clock::now();

using pizza::Args;

std::string version() {
    std::string v = std::string("pizza-counter ") + PIZZA_VERSION;
    // Tests the first character, so a build with an empty revision text prints the version without
    // brackets.
    if (*PIZZA_REVISION) v += std::string(" (") + PIZZA_REVISION + ")";
    return v;
}

// The replay's own settings folder, removed however the program ends.
std::string replayFolder;

void removeReplayFolder() {
    if (replayFolder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(replayFolder, ec);
    replayFolder.clear();
}

// Never returns, so the checks in parse can go straight on to use the value they have just tested.
// It runs while arguments are being read, before a platform or engine exists.
[[noreturn]] void badArgument(const std::string& what) {
    std::fprintf(stderr, "pizza-counter: %s (see --help)\n", what.c_str());
    std::exit(2);
}

// What a run has made that must not outlive a refusal (the platform's own
// temporary settings folder): taken down by fail() before it exits.
std::function<void()> takeDownRun;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "pizza-counter: %s\n", what.c_str());
    if (takeDownRun) takeDownRun();
    removeReplayFolder();
    std::exit(2);
}

// Declared early because parse calls it when --assets is not given.
std::string defaultAssets();

Args parse(int argc, char** argv) {
    try {
        Args a = pizza::parseArguments(std::vector<std::string>(argv + 1, argv + argc));
        if (a.help) {
            std::fputs(pizza::help().c_str(), stdout);
            std::exit(0);
        }
        if (a.version) {
            std::printf("%s\n", version().c_str());
            std::exit(0);
        }
        pizza::checkFolders(a, defaultAssets());
        return a;
    } catch (const pizza::BadArgument& e) {
        badArgument(e.what());
    }
}

// The assets of an installed game, found from the program's own folder the way
// the install laid them out (games/../share/games/pizza-counter/assets for
// Debian's games), else the folder set at build time.
std::string defaultAssets() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto installed = (exe.parent_path() / PIZZA_DATA_FROM_PROGRAM / "assets").lexically_normal();
        if (std::filesystem::is_directory(installed / "scenes", ec)) return installed.string();
    }
    return PIZZA_ASSET_DIR;
}

// ---------------------------------------------------------------- records

std::string settingsFile(eng::Platform& p) { return p.prefPath() + "settings.json"; }

// An unopenable file gives nullopt while an empty one gives an empty string. The record keeps that
// difference: without settings, the replay's folder gets no settings.json at all.
std::optional<std::string> readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A replay runs as recorded: the record's seed, frame rate, size and options.
void takeFromRecord(Args& a, const eng::RunHeader& h) {
    a.seed = h.seed;
    if (h.fps > 0) a.fps = h.fps;
    a.width = h.width;
    a.height = h.height;
    try {
        pizza::takeRecordedOptions(a, h.options);
    } catch (const pizza::BadArgument& e) {
        fail("bad run record: " + a.replay + ":1: " + e.what());
    }
}

// A replay starts from the recorded settings, in a folder of its own so that
// the player's stored settings are never touched.
std::string replaySettingsFolder(const eng::RunHeader& h) {
    // mkdtemp writes the real name over the six X's, so they have to stay at the very end and the
    // string has to be writable. Afterwards templ holds the path of the new folder.
    std::string templ = (std::filesystem::temp_directory_path() / "pizza-counter-replay-XXXXXX").string();
    if (!mkdtemp(templ.data())) fail("cannot make a folder for the replay's settings");
    if (h.settings) {
        std::ofstream out(templ + "/settings.json", std::ios::binary);
        out << *h.settings;
    }
    return templ;
}

nlohmann::json summary(eng::Engine& e) {
    nlohmann::json j;
    j["scenes"] = e.scenes().history();
    j["requested"] = e.scenes().lastMissing().empty() ? nlohmann::json(nullptr) : nlohmann::json(e.scenes().lastMissing());
    j["orders"] = pizza::runState().stats.ordersPaid;
    j["frames"] = e.frameCount();
    j["sim_seconds"] = e.world().time();
    j["hash"] = eng::worldHashText(e.world());
    return j;
}

// Rounds halves away from zero: 16.666 becomes 1666.6, then 1667, then 16.67.
double round2(double v) { return double(std::llround(v * 100)) / 100; }

nlohmann::json statsOf(const eng::FrameStats& fs) {
    eng::FrameStats::Summary s = fs.summary();
    nlohmann::json j;
    j["frame_ms"] = {{"median", round2(s.medianMs)}, {"p99", round2(s.p99Ms)}, {"worst", round2(s.worstMs)}};
    j["worst_after_load_ms"] = round2(s.worstAfterLoadMs);
    j["first_frame_ms"] = round2(s.firstFrameMs);
    j["draw_calls_per_frame"] = round2(s.drawCallsPerFrame);
    j["rasters_per_frame"] = round2(s.rastersPerFrame);
    j["rasters"] = s.rasters;
    j["rasters_after_first_frame"] = s.rastersAfterStart;
    j["max_rasters_in_a_frame"] = s.maxRastersInAFrame;
    nlohmann::json loads = nlohmann::json::array();
    for (auto& l : s.loads) {
        nlohmann::json one{{"scene", l.scene},
                           {"ms", round2(l.ms)},
                           {"scene_median_ms", round2(l.sceneMedianMs)},
                           {"first_frame", l.firstFrame}};
        if (l.shown) {
            one["worst_after_ms"] = round2(l.worstAfterMs);
            one["ratio"] = round2(l.ratio());
            one["rasters_after"] = l.rastersAfter;
            one["text_rasters_after"] = l.textRastersAfter;
            one["pixel_uploads_after"] = l.pixelUploadsAfter;
        }
        loads.push_back(one);
    }
    j["loads"] = loads;
    if (s.worstLoad >= 0) {
        const auto& w = s.loads[size_t(s.worstLoad)];
        j["worst_after_load"] = {{"scene", w.scene}, {"ms", round2(w.worstAfterMs)},
                                 {"scene_median_ms", round2(w.sceneMedianMs)}, {"ratio", round2(w.ratio())}};
    }
    nlohmann::json fill = nlohmann::json::object();
    for (const auto& [scene, f] : s.fill) fill[scene] = {{"per_frame", round2(f.perFrame())}, {"most", round2(f.most)}};
    j["screens_filled"] = fill;
    nlohmann::json caches = nlohmann::json::object();
    auto mb = [](size_t bytes) { return round2(double(bytes) / (1024.0 * 1024.0)); };
    for (const auto& [scene, c] : s.caches)
        caches[scene] = {{"art", mb(c.art)}, {"art_made_ahead", mb(c.artAhead)}, {"text", mb(c.text)}};
    j["cache_mb"] = caches;
    nlohmann::json cpu = nlohmann::json::object();
    for (const auto& [scene, ms] : s.cpuMedianMs) cpu[scene] = round2(ms);
    j["frame_cpu_ms"] = cpu;
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    j["peak_rss_mb"] = round2(double(ru.ru_maxrss) / 1024.0);  // Linux reports kilobytes
    return j;
}

// Threads where the platform has them: a page on a plain static host has none.
#ifdef __EMSCRIPTEN__
constexpr bool kThreads = false;
// The page fetches the assets the first frame does not need after that frame
// (page.js); until they are in, a scene load waits for them.
// clang-format off
EM_JS(int, pizzaFilesComing, (), { return Module.filesComing ? 1 : 0; });
// clang-format on
#else
constexpr bool kThreads = true;
#endif

// One line when the replay did not end as its record did; none when it did.
std::optional<std::string> replayVerdict(const eng::RunReplay& rp, eng::Engine& e, const nlohmann::json& got) {
    // The checks stop at the first difference, and a divergence found while playing comes first
    // because the later figures would merely be its consequences. The hash is also part of the
    // summary, but testing it separately gives a clearer message.
    if (auto d = rp.divergence()) return *d;
    if (e.frameCount() != rp.frames())
        return "the replay ended at frame " + std::to_string(e.frameCount()) + ", the record at frame " +
               std::to_string(rp.frames());
    if (got["hash"] != rp.finalHash()) return "the world hash at the end differs from the record's";
    // A record without a summary skips this test. The comparison covers the whole object, so a key
    // added to summary() makes records that hold the older set of keys differ.
    if (!rp.summary().is_null() && got != rp.summary())
        return "the summary differs from the record's: " + rp.summary().dump();
    return std::nullopt;
}

// One start of the game, from the command line to the summary: made by
// main(), then run one frame per call -- by the desktop's loop, or by the
// browser once per animation frame -- and finished once the run is over.
class GameRun {
public:
    explicit GameRun(Args a) : args(std::move(a)) {
        // A refusal ends the process at once: the engine and the platform go
        // first, so the platform's temporary folder goes with them.
        takeDownRun = [this] {
            monkey_.reset();
            player_.reset();
            engine_.reset();
            platform_.reset();
            eng::Log::get().closeFile();
        };
    }

    // Opens the platform and the engine and starts the first scene; false
    // when the run ended before its first frame (then status() says how).
    bool open();
    // One frame of the game; false once the run is over.
    bool frame();
    // Prints the summary, checks a replay, closes the engine; the exit status.
    int finish();
    int status() const { return status_; }
    bool headless() const { return headless_ != nullptr; }
    // Opens the sound device when the platform left it for later.
    void openSound() {
        if (window_) window_->openSound();
    }
    double gameSeconds() const { return engine_ ? engine_->world().time() : 0; }
    eng::Engine* engine() { return engine_.get(); }
    // The JSON summary line printed by finish(), empty when none was.
    const std::string& summaryLine() const { return summaryLine_; }

private:
    Args args;
    std::optional<eng::RunReplay> replay_;
    std::unique_ptr<eng::Platform> platform_;
    eng::HeadlessPlatform* headless_ = nullptr;
    eng::SdlPlatform* window_ = nullptr;
    std::unique_ptr<eng::RunRecorder> recorder_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<pizza::AutoPlayer> player_;
    std::unique_ptr<pizza::Monkey> monkey_;
    double limit_ = 0;
    double heldSeconds_ = 0;  // frames the world stood still under a question
    int status_ = 0;
    bool over_ = false;
    std::string summaryLine_;

    // A bad asset or scene met while loading: one message, status 2.
    template <class F>
    bool guarded(F&& f) {
        try {
            f();
            return true;
        } catch (const eng::AssetError& e) {
            std::fprintf(stderr, "pizza-counter: bad asset: %s\n", e.what());
        } catch (const eng::UnknownScene& e) {
            std::fprintf(stderr, "pizza-counter: --scene: %s\n", e.what());
        }
        status_ = 2;
        over_ = true;
        return false;
    }
};

bool GameRun::open() {
    eng::Log::get().setInfoOnStderr(args.logStderr);

    if (!args.replay.empty()) {
        try {
            replay_ = eng::RunReplay::load(args.replay);
        } catch (const eng::RecordError& e) {
            fail(std::string("bad run record: ") + e.what());
        }
        takeFromRecord(args, replay_->header());
        replayFolder = args.settingsDir = replaySettingsFolder(replay_->header());
    }
    pizza::AdsCallingScript::enabled = args.adsPanel;

    try {
        if (args.headless) {
            eng::HeadlessOptions o;
            o.assetRoot = args.assets;
            o.settingsDir = args.settingsDir;
            o.width = args.width;
            o.height = args.height;
            o.frameTime = 1.0 / args.fps;
            auto h = std::make_unique<eng::HeadlessPlatform>(o);
            headless_ = h.get();
            platform_ = std::move(h);
        } else {
            eng::SdlPlatformOptions o;
            o.assetRoot = args.assets;
            o.settingsDir = args.settingsDir;
            o.width = args.width;
            o.height = args.height;
#ifndef __EMSCRIPTEN__
            o.windowIcon = "icons/pizza-counter.svg";  // a page shows its manifest's icons
#endif
            o.app = "pizza-counter";  // ~/.config/pizza-counter/, ~/.local/state/pizza-counter/
            // Earlier versions kept the settings in ~/.local/share/PizzaCounter/pizza-counter/:
            // keep the name, or the settings there are not found and moved.
            o.org = "PizzaCounter";
            o.openRendererLater = true;  // opened once the first scene's art is on its way
            if (!kThreads) {
                // A page: pictures made on the one thread, art made ahead in
                // slices of the frames; the sound device opens after the
                // first frame and a clip is decoded when first played.
                o.rasterThreads = eng::RasterThreads::DrawingThread;
                o.sound.openLater = true;
                o.sound.decodeWhenPlayed = true;
            }
#ifdef __EMSCRIPTEN__
            o.assetsComing = [] { return pizzaFilesComing() != 0; };
#endif
            auto s = std::make_unique<eng::SdlPlatform>(o);
            window_ = s.get();
            platform_ = std::move(s);
        }
    } catch (const std::exception& ex) {
        fail(ex.what());
    }
    // The rolling log goes to a file of the game's, a few runs kept. A page's
    // log has no file: its lines are kept in memory and are in the browser's
    // console, and the browser's storage keeps the settings alone.
#ifndef __EMSCRIPTEN__
    const std::string logFolder = platform_->statePath();
    if (!eng::Log::get().openFile(logFolder + "logs/pizza-counter.log"))
        eng::logWarning("cannot write the log file in " + logFolder + "logs/");
#endif

    eng::EngineOptions eo;
    eo.settingsFile = settingsFile(*platform_);
    eo.seed = args.seed;
    eo.fixedFrameTime = args.headless;
    eo.fixedStep = 1.f / float(args.fps);
    // So that a windowed run replays exactly; without threads the ads always
    // keep game time (their events come in the frame, not from a worker).
    eo.adsInGameTime = replay_ || !args.record.empty() || !kThreads;
    eo.adsWorker = kThreads;
    eo.firstScene = args.scene;
    eo.adsMode = args.ads;
    eo.assetRoot = std::filesystem::absolute(args.assets).string();
    eo.stats = args.stats;
    eo.keepParsedScenes = args.headless;
    eo.processStart = kProcessStart;

    if (!args.record.empty()) {
        eng::RunHeader h;
        h.seed = args.seed;
        h.fps = args.headless ? args.fps : 0;
        h.width = platform_->width();
        h.height = platform_->height();
        h.settings = readText(eo.settingsFile);
        h.options = pizza::recordedOptions(args);
        try {
            recorder_ = std::make_unique<eng::RunRecorder>(args.record, h);
        } catch (const eng::RecordError& e) {
            fail(e.what());
        }
    }

    pizza::startNewRun();  // the run state of this start of the game
    engine_ = std::make_unique<eng::Engine>(*platform_, eo);
    eng::Engine& engine = *engine_;
    pizza::registerComponents();
    pizza::registerPlays();
    return guarded([&] {
        engine.scenes().readBuildList();
        if (!args.scene.empty() && engine.scenes().buildIndexOf(args.scene) < 0)
            fail("no scene \"" + args.scene + "\" in the build list (assets/scenes/build.json)");
        engine.start();
        if (window_) {
            try {
                window_->openRenderer();
            } catch (const std::exception& ex) {  // no renderer, or no font: as if the window had failed
                fail(ex.what());
            }
        }
        if (args.autoplay || !args.screenshots.empty()) {
            pizza::AutoPlayerOptions po;
            po.play = args.autoplay;
            po.seed = args.seed;
            po.mistakes = args.mistakes;
            po.disturbed = args.disturbed;
            po.screenshotDir = args.screenshots;
            if (headless_) po.setDrawing = [h = headless_](bool on) { h->setDrawing(on); };
            player_ = std::make_unique<pizza::AutoPlayer>(engine, po);
        }
        if (args.monkey) monkey_ = std::make_unique<pizza::Monkey>(engine, args.seed, args.scene);
        if (args.monkeyRules || args.disturbed) pizza::Monkey::keepGoing(engine, args.scene);
        if (recorder_) recorder_->attach(engine);
        if (replay_)
            replay_->attach(engine, [h = headless_](int w, int hh) {
                if (h) h->resize(w, hh);
            });
        limit_ = args.seconds.value_or(args.headless ? 60.0 : 1e12);
        // A question holds the world's clock still, so --seconds of game time would
        // never come while nobody answers it: the run also ends once the world has
        // stood still that long.
        engine.onFrameTime([this, &engine](uint64_t, float& dt) {
            if (engine.held()) heldSeconds_ += dt;
        });
    });
}

bool GameRun::frame() {
    if (over_) return false;
    eng::Engine& engine = *engine_;
    const bool timeUp = engine.world().time() >= limit_ || heldSeconds_ >= limit_;
    if (!engine.waitingForFiles() && (engine.quitRequested() || (replay_ ? replay_->finished(engine) : timeUp))) {
        over_ = true;
        return false;
    }
    if (!guarded([&] { engine.step(); })) return false;
    if (engine.waitingForFiles()) return true;  // the frame ends once they are in
    if (recorder_) recorder_->frameEnded(engine);
    if (replay_) replay_->frameEnded(engine);
    // A scene that is not built yet ends a headless run: there is nothing more to play.
    if (args.headless && args.autoplay && !engine.scenes().lastMissing().empty() && !engine.scenes().loadPending())
        over_ = true;
    if (player_ && player_->stuck()) over_ = true;
    return !over_;
}

int GameRun::finish() {
    if (engine_) {
        eng::Engine& engine = *engine_;
        if (status_ == 0 && (args.autoplay || args.monkey || replay_ || recorder_ || args.stats)) {
            nlohmann::json s = summary(engine);
            if (recorder_) {
                try {
                    recorder_->finish(engine, s);
                } catch (const eng::RecordError& e) {
                    std::fprintf(stderr, "pizza-counter: %s\n", e.what());
                    status_ = 2;
                }
            }
            nlohmann::json shown = s;
            if (player_ && args.disturbed)
                shown["disturbed"] = {{"events", player_->eventsGiven()}, {"random_gestures", player_->disturbances()}};
            if (engine.frameStats()) shown["stats"] = statsOf(*engine.frameStats());
            summaryLine_ = shown.dump();
            std::printf("%s\n", summaryLine_.c_str());
            std::fflush(stdout);
            if (player_ && player_->stuck()) {
                std::fprintf(stderr, "pizza-counter: %s\n", player_->stuckReason().c_str());
                status_ = 1;
            }
            if (replay_)
                if (auto verdict = replayVerdict(*replay_, engine, s)) {
                    std::fprintf(stderr, "pizza-counter: %s\n", verdict->c_str());
                    status_ = 1;
                }
        }
        monkey_.reset();
        player_.reset();
        engine_.reset();
    }
    if (platform_) platform_->processEnds();
    eng::Log::get().closeFile();
    removeReplayFolder();
    return status_;
}

}  // namespace

#ifdef __EMSCRIPTEN__
#include "WebLoop.h"
#endif

int main(int argc, char** argv) {
    static GameRun* run = new GameRun(parse(argc, argv));  // the browser keeps it past main()
#ifdef __EMSCRIPTEN__
    return runInBrowser(*run);
#else
    if (run->open())
        while (run->frame()) {
        }
    int status = run->finish();
    delete run;
    return status;
#endif
}
