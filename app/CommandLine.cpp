// The command line's flags, their help, and reading them strictly.
#include "CommandLine.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "ads/AdsSdk.h"
#include "core/Parse.h"

namespace pizza {

const std::vector<Flag>& flags() {
    static const std::vector<Flag> list = {
        {"--headless", nullptr, "no window, no audio device; fixed frames as fast as the CPU allows (60 s unless --seconds)"},
        {"--autoplay", nullptr, "the built-in player plays through input events; prints a JSON summary at exit"},
        {"--autoplay-mistakes", nullptr, "the same, now and then making a mistake a player makes (seeded)"},
        {"--monkey", nullptr, "seeded random presses, drags and back keys; prints the summary"},
        {"--seed", "N", "seeds the game's random numbers: the same seed and input give the same run"},
        {"--seconds", "S", "stops after S seconds of game time"},
        {"--fps", "N", "headless: fixed frames of 1/N s (10 to 1000; default 60)"},
        {"--settings", "DIR", "keeps the stored settings (and the log) in DIR instead of the preferences folder"},
        {"--scene", "NAME", "starts in that scene of the build list"},
        {"--screenshots", "DIR", "writes PNGs at set moments of each scene (headless too)"},
        {"--ads", "MODE", "the simulated ads: fill, nofill, offline or slow"},
        {"--ads-test-panel", nullptr, "shows the ads test panel on the menu"},
        {"--assets", "DIR", "reads the assets from DIR"},
        {"--size", "WxH", "the window's first size, or the headless screen (default 1280x720)"},
        {"--record", "FILE", "writes what drives this run (seed, settings, every input event) to FILE"},
        {"--replay", "FILE", "plays a recorded run back and checks that it ends the same"},
        {"--stats", nullptr, "adds frame times, the frames after each load, load times, rasters and peak memory to the summary"},
        {"--log-stderr", nullptr, "writes every log line to stderr too, not only warnings and errors"},
        {"--version", nullptr, "prints the game's version and exits"},
        {"--help", nullptr, "prints this help and exits"},
    };
    return list;
}

std::string usage() {
    std::string line = "usage: pizza-counter", out;
    for (const Flag& f : flags()) {
        std::string item = std::string(" [") + f.name + (f.value ? std::string(" ") + f.value : "") + "]";
        if (line.size() + item.size() > 100) {
            out += line + "\n";
            line = "                    ";
        }
        line += item;
    }
    return out + line + "\n";
}

std::string help() {
    std::string out = "Pizza Counter: make the pizza the customer ordered and get paid.\n\n" + usage() + "\n";
    for (const Flag& f : flags()) {
        std::string name = std::string(f.name) + (f.value ? std::string(" ") + f.value : "");
        char row[256];
        std::snprintf(row, sizeof row, "  %-22s %s\n", name.c_str(), f.help);
        out += row;
    }
    out += "\nExit status: 0 for a normal end; 1 when a replay parts from its record or the built-in\n"
           "player gets stuck (no input for 30 s of game time in one scene); 2 for a bad argument or a\n"
           "bad asset, with one message.\n";
    return out;
}

namespace {

[[noreturn]] void bad(const std::string& what) { throw BadArgument(what); }

uint64_t whole(const std::string& flag, const std::string& v, uint64_t max) {
    auto n = eng::parseWhole(v, max);
    if (!n) bad(flag + " takes a whole number up to " + std::to_string(max) + ", not \"" + v + "\"");
    return *n;
}

}  // namespace

Args parseArguments(const std::vector<std::string>& argv) {
    Args a;
    size_t i = 0;
    auto value = [&](const std::string& flag) -> const std::string& {
        if (i + 1 >= argv.size()) bad(flag + " needs a value");
        return argv[++i];
    };
    // A name of a file, a folder or a scene: never empty.
    auto name = [&](const std::string& flag) -> const std::string& {
        const std::string& v = value(flag);
        if (v.empty()) bad(flag + " needs a value, not an empty one");
        return v;
    };
    for (; i < argv.size(); ++i) {
        const std::string& f = argv[i];
        if (f == "--headless") a.headless = true;
        else if (f == "--autoplay") a.autoplay = true;
        else if (f == "--autoplay-mistakes") a.autoplay = a.mistakes = true;
        else if (f == "--monkey") a.monkey = true;
        else if (f == "--ads-test-panel") a.adsPanel = true;
        else if (f == "--log-stderr") a.logStderr = true;
        else if (f == "--stats") a.stats = true;
        else if (f == "--seed") a.seed = whole(f, value(f), UINT64_MAX);
        else if (f == "--fps") {
            const std::string& v = value(f);
            auto n = eng::parseWhole(v, 1000);
            if (!n || *n < 10) bad("--fps takes 10 to 1000 frames per second, not \"" + v + "\"");
            a.fps = int(*n);
            a.fpsGiven = true;
        } else if (f == "--seconds") {
            const std::string& v = value(f);
            auto s = eng::parseDecimal(v);
            if (!s || !(*s > 0) || *s > 1e7)
                bad("--seconds takes a positive number of seconds (such as 90 or 1.5), not \"" + v + "\"");
            a.seconds = *s;
        } else if (f == "--size") {
            const std::string& v = value(f);
            auto s = eng::parseSize(v, 7680);
            if (!s || s->first < 320 || s->second < 240 || s->second > 4320 || s->first < s->second)
                bad("--size takes a landscape WIDTHxHEIGHT such as 1280x720, not \"" + v + "\"");
            a.width = int(s->first);
            a.height = int(s->second);
        } else if (f == "--settings") a.settingsDir = name(f);
        else if (f == "--scene") a.scene = name(f);
        else if (f == "--screenshots") a.screenshots = name(f);
        else if (f == "--assets") a.assets = name(f);
        else if (f == "--record") a.record = name(f);
        else if (f == "--replay") a.replay = name(f);
        else if (f == "--ads") {
            a.ads = value(f);
            if (!eng::AdsSdk::parseMode(a.ads)) bad("--ads takes fill, nofill, offline or slow, not \"" + a.ads + "\"");
        } else if (f == "--help" || f == "-h") {
            a.help = true;
            return a;
        } else if (f == "--version") {
            a.version = true;
            return a;
        } else bad("unknown argument \"" + f + "\"");
    }
    if (a.fpsGiven && !a.headless) bad("--fps is for headless runs: a window's frames follow the display");
    if (!a.record.empty() && !a.replay.empty()) bad("--record and --replay do not go together");
    if (!a.replay.empty() && (a.autoplay || a.monkey))
        bad("--replay plays the recorded input: no --autoplay or --monkey with it");
    return a;
}

namespace {

// A folder the run writes to: made when missing; a file at the path is refused.
void writableFolder(const std::string& flag, const std::string& path, const char* what) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(path, ec) && !fs::is_directory(path, ec))
        bad(flag + " names the " + what + " folder, and \"" + path + "\" is not a folder");
    fs::create_directories(path, ec);
    if (ec) bad(flag + ": cannot make the " + what + " folder \"" + path + "\": " + ec.message());
}

}  // namespace

void checkFolders(Args& a, const std::string& defaultAssets) {
    if (a.assets.empty()) a.assets = defaultAssets;
    std::error_code ec;
    if (!std::filesystem::is_directory(a.assets, ec)) bad("no asset folder at \"" + a.assets + "\"");
    if (!a.screenshots.empty()) writableFolder("--screenshots", a.screenshots, "screenshot");
    if (!a.settingsDir.empty()) writableFolder("--settings", a.settingsDir, "settings");
}

nlohmann::json recordedOptions(const Args& a) {
    return {{"ads", a.ads}, {"scene", a.scene}, {"ads_test_panel", a.adsPanel}, {"monkey", a.monkey}};
}

void takeRecordedOptions(Args& a, const nlohmann::json& options) {
    if (!options.is_object()) bad("\"options\" is not an object");
    auto text = [&](const char* key, const std::string& fallback) {
        auto it = options.find(key);
        if (it == options.end()) return fallback;
        if (!it->is_string()) bad(std::string("\"options.") + key + "\" is not a text");
        return it->get<std::string>();
    };
    auto flag = [&](const char* key) {
        auto it = options.find(key);
        if (it == options.end()) return false;
        if (!it->is_boolean()) bad(std::string("\"options.") + key + "\" is not true or false");
        return it->get<bool>();
    };
    a.ads = text("ads", "fill");
    a.scene = text("scene", "");
    a.adsPanel = flag("ads_test_panel");
    a.monkeyRules = flag("monkey");  // the monkey's rules of play, without its input
    if (!eng::AdsSdk::parseMode(a.ads)) bad("the ads mode \"" + a.ads + "\" is unknown (\"options.ads\")");
}

}  // namespace pizza
