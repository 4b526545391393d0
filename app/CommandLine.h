// The command line: every flag with its help line, and a strict reading of the
// arguments into Args. A bad argument is a BadArgument whose text names the flag
// and what it takes; nothing here prints or exits, so any front end (the
// desktop's main, a page's query) can read its flags the same way.
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pizza {

struct Args {
    bool headless = false, autoplay = false, monkey = false, mistakes = false, disturbed = false;
    bool adsPanel = false, logStderr = false, stats = false;
    bool monkeyRules = false;  // a replay of a monkey run
    bool help = false, version = false;
    uint64_t seed = 1;
    int width = 1280, height = 720;
    int fps = 60;
    bool fpsGiven = false;
    std::optional<double> seconds;
    std::string settingsDir, scene, screenshots, ads = "fill", assets, record, replay;
};

struct BadArgument : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Flag {
    const char* name;
    const char* value;  // null: a switch
    const char* help;
};
const std::vector<Flag>& flags();

std::string usage();
std::string help();
// The manual page (section 6, roff) of the same flags and texts as help().
std::string manPage(const std::string& version, const std::string& date);

// Reads the arguments (without the program's name): "--flag value" or
// "--flag=value"; "--" ends them. Throws BadArgument.
// --help and --version only set their fields: the caller prints.
Args parseArguments(const std::vector<std::string>& args);

// Checks the folders the arguments name, making the ones the run writes to
// (screenshots, settings) when missing; `assets` defaults to `defaultAssets`.
// Throws BadArgument.
void checkFolders(Args& a, const std::string& defaultAssets);

// What of the command line shapes a run beyond its input, as a run record keeps it.
nlohmann::json recordedOptions(const Args& a);
// A record's options taken back into `a`, each checked by name: a BadArgument
// names the field ("options.ads") when one is of the wrong kind or unknown.
void takeRecordedOptions(Args& a, const nlohmann::json& options);

}  // namespace pizza
