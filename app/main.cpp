// pizza-counter: reads the command line, picks the window or the headless
// backend, and runs the game's frame loop. With --autoplay or --monkey it ends
// by printing a one-line JSON summary of the run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine.h"
#include "RegisterComponents.h"
#include "ads/AdsSdk.h"
#include "ads/ConsentPanels.h"
#include "backend/headless/HeadlessPlatform.h"
#include "backend/sdl/SdlPlatform.h"
#include "core/Log.h"
#include "frame/GameManager.h"
#include "play/AutoPlayer.h"
#include "play/Monkey.h"
#include "play/Stats.h"
#include "scene/SceneManager.h"
#include "scene/WorldHash.h"

namespace {

struct Args {
    bool headless = false, autoplay = false, monkey = false, mistakes = false, adsPanel = false;
    uint64_t seed = 1;
    int width = 1280, height = 720;
    std::optional<double> seconds;
    std::string settingsDir, scene, screenshots, ads = "fill", assets;
};

const char* kUsage =
    "usage: pizza-counter [--headless] [--autoplay] [--autoplay-mistakes] [--monkey] [--seed N]\n"
    "                     [--seconds S] [--settings DIR] [--scene NAME] [--screenshots DIR]\n"
    "                     [--ads fill|nofill|offline|slow] [--ads-test-panel] [--assets DIR] [--size WxH]\n";

[[noreturn]] void badArgument(const std::string& what) {
    std::fprintf(stderr, "pizza-counter: %s\n%s", what.c_str(), kUsage);
    std::exit(2);
}

std::string defaultAssets();

Args parse(int argc, char** argv) {
    Args a;
    auto value = [&](int& i, const std::string& flag) -> std::string {
        if (i + 1 >= argc) badArgument(flag + " needs a value");
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        std::string f = argv[i];
        if (f == "--headless") a.headless = true;
        else if (f == "--autoplay") a.autoplay = true;
        else if (f == "--autoplay-mistakes") a.autoplay = a.mistakes = true;
        else if (f == "--monkey") a.monkey = true;
        else if (f == "--ads-test-panel") a.adsPanel = true;
        else if (f == "--seed") {
            std::string v = value(i, f);
            char* end = nullptr;
            unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || *end || v[0] == '-') badArgument("--seed takes a whole number, not \"" + v + "\"");
            a.seed = n;
        } else if (f == "--seconds") {
            std::string v = value(i, f);
            char* end = nullptr;
            double s = std::strtod(v.c_str(), &end);
            if (v.empty() || *end || !(s > 0) || s > 1e7) badArgument("--seconds takes a positive number, not \"" + v + "\"");
            a.seconds = s;
        } else if (f == "--size") {
            std::string v = value(i, f);
            int w = 0, h = 0;
            char x = 0, rest = 0;
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 320 || h < 240 ||
                w > 7680 || h > 4320 || w < h)
                badArgument("--size takes a landscape WIDTHxHEIGHT such as 1280x720, not \"" + v + "\"");
            a.width = w;
            a.height = h;
        } else if (f == "--settings") a.settingsDir = value(i, f);
        else if (f == "--scene") a.scene = value(i, f);
        else if (f == "--screenshots") a.screenshots = value(i, f);
        else if (f == "--assets") a.assets = value(i, f);
        else if (f == "--ads") {
            a.ads = value(i, f);
            if (!eng::AdsSdk::parseMode(a.ads)) badArgument("--ads takes fill, nofill, offline or slow, not \"" + a.ads + "\"");
        } else if (f == "--help" || f == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else badArgument("unknown argument \"" + f + "\"");
    }
    if (a.assets.empty()) a.assets = defaultAssets();
    if (!std::filesystem::is_directory(a.assets)) badArgument("no asset folder at \"" + a.assets + "\"");
    if (!a.screenshots.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(a.screenshots, ec);
        if (ec) badArgument("cannot make the screenshot folder \"" + a.screenshots + "\": " + ec.message());
    }
    return a;
}

// The assets beside an installed binary (bin/../share/pizza-counter/assets),
// else the folder set at build time.
std::string defaultAssets() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto installed = exe.parent_path().parent_path() / "share" / "pizza-counter" / "assets";
        if (std::filesystem::is_directory(installed / "scenes", ec)) return installed.string();
    }
    return PIZZA_ASSET_DIR;
}

std::string settingsFile(eng::Platform& p) { return p.prefPath() + "settings.json"; }

nlohmann::json summary(eng::Engine& e) {
    nlohmann::json j;
    j["scenes"] = e.scenes().history();
    j["requested"] = e.scenes().lastMissing().empty() ? nlohmann::json(nullptr) : nlohmann::json(e.scenes().lastMissing());
    j["orders"] = pizza::Stats::ordersPaid;
    j["frames"] = e.frameCount();
    j["sim_seconds"] = e.world().time();
    j["hash"] = eng::worldHashText(e.world());
    return j;
}

}  // namespace

int main(int argc, char** argv) {
    Args args = parse(argc, argv);
    pizza::AdsCallingScript::enabled = args.adsPanel;

    std::unique_ptr<eng::Platform> platform;
    eng::HeadlessPlatform* headless = nullptr;
    try {
        if (args.headless) {
            eng::HeadlessOptions o;
            o.assetRoot = args.assets;
            o.settingsDir = args.settingsDir;
            o.width = args.width;
            o.height = args.height;
            auto h = std::make_unique<eng::HeadlessPlatform>(o);
            headless = h.get();
            platform = std::move(h);
        } else {
            eng::SdlPlatformOptions o;
            o.assetRoot = args.assets;
            o.settingsDir = args.settingsDir;
            o.width = args.width;
            o.height = args.height;
            platform = std::make_unique<eng::SdlPlatform>(o);
        }
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "pizza-counter: %s\n", ex.what());
        return 2;
    }

    eng::EngineOptions eo;
    eo.settingsFile = settingsFile(*platform);
    eo.seed = args.seed;
    eo.fixedFrameTime = args.headless;
    eo.firstScene = args.scene;
    eo.adsMode = args.ads;
    eo.assetRoot = std::filesystem::absolute(args.assets).string();
    int status = 0;
    {
        eng::Engine engine(*platform, eo);
        pizza::registerComponents();
        pizza::registerPlays();
        std::unique_ptr<pizza::AutoPlayer> player;
        std::unique_ptr<pizza::Monkey> monkey;
        try {
            engine.start();
            if (!args.scene.empty() && engine.scenes().current() != args.scene)
                badArgument("no scene \"" + args.scene + "\" to start in");
            if (args.autoplay || !args.screenshots.empty()) {
                pizza::AutoPlayerOptions po;
                po.play = args.autoplay;
                po.seed = args.seed;
                po.mistakes = args.mistakes;
                po.screenshotDir = args.screenshots;
                if (headless) po.setDrawing = [headless](bool on) { headless->setDrawing(on); };
                player = std::make_unique<pizza::AutoPlayer>(engine, po);
            }
            if (args.monkey) monkey = std::make_unique<pizza::Monkey>(engine, args.seed);
            double limit = args.seconds.value_or(args.headless ? 60.0 : 1e12);
            while (!engine.quitRequested() && engine.world().time() < limit) {
                engine.step();
                // A scene that is not built yet ends a headless run: there is nothing more to play.
                if (args.headless && args.autoplay && !engine.scenes().lastMissing().empty() && !engine.scenes().loadPending()) break;
            }
        } catch (const eng::AssetError& e) {
            std::fprintf(stderr, "pizza-counter: bad asset: %s\n", e.what());
            status = 2;
        }
        if (status == 0 && (args.autoplay || args.monkey)) std::printf("%s\n", summary(engine).dump().c_str());
    }
    return status;
}
