// The command line's flags, their help, and reading them strictly.
#include "CommandLine.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "ads/AdsSdk.h"
#include "core/Parse.h"

namespace pizza {

// Keeps one table of flags, from which the usage lines, the help text and the manual page are all
// built, and turns a list of arguments into Args. Parsing consults the table only to split and
// check "--flag=value"; what a flag does is decided by a separate chain of comparisons in
// parseArguments, so a new flag needs both a row and a branch. Refusals leave through bad() as
// BadArgument. checkFolders comes after parsing and is the step that touches the disk.
// recordedOptions and takeRecordedOptions are a pair: one writes the JSON keys that the other
// reads back.
const std::vector<Flag>& flags() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The order of the rows is the order in which usage, help and manual page print them.
    static const std::vector<Flag> list = {
        {"--headless", nullptr, "no window, no audio device; fixed frames as fast as the CPU allows (60 s unless --seconds)"},
        {"--autoplay", nullptr, "the built-in player plays through input events; prints a JSON summary at exit"},
        {"--autoplay-mistakes", nullptr, "the same, now and then making a mistake a player makes (seeded)"},
        {"--autoplay-disturbed", nullptr, "the built-in player, disturbed now and then by a random press, drag or back key (seeded)"},
        {"--monkey", nullptr, "seeded random presses, drags and back keys; prints the summary"},
        {"--seed", "N", "seeds the game's random numbers: the same seed and input give the same run"},
        {"--seconds", "S", "stops after S seconds of game time"},
        {"--fps", "N", "headless: fixed frames of 1/N s (10 to 1000; default 60)"},
        {"--settings", "DIR", "keeps the stored settings and the logs in DIR instead of the player's folders (below)"},
        {"--scene", "NAME", "starts in that scene of the build list"},
        {"--screenshots", "DIR", "writes PNGs at set moments of each scene (headless too)"},
        {"--ads", "MODE", "the simulated ads: fill, nofill, offline or slow"},
        {"--ads-test-panel", nullptr, "shows the ads test panel on the menu"},
        {"--assets", "DIR", "reads the assets from DIR"},
        {"--size", "WxH", "the window's first size, or the headless screen (default 1280x720)"},
        {"--record", "FILE", "writes what drives this run (seed, settings, every input event) to FILE"},
        {"--replay", "FILE", "plays a recorded run back and checks that it ends the same"},
        {"--stats", nullptr, "adds frame times (and per scene the drawing thread's CPU time a frame), the frames after each load, load times, rasters and peak memory to the summary"},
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
        // Each item brings its own leading space, so the sum is the true width. " [--seed N]" is
        // 11 characters: after 89 it still fits in 100, after 92 it starts the next line.
        if (line.size() + item.size() > 100) {
            out += line + "\n";
            line = "                    ";
        }
        line += item;
    }
    // The loop moves a line to `out` only when the next item overflows it, so the last line is
    // still waiting here.
    return out + line + "\n";
}

namespace {

const char* kAbout = "Pizza Counter: make the pizza the customer ordered and get paid.";

// Said by --help and the man page alike.
const char* kFiles =
    "Settings: $XDG_CONFIG_HOME/pizza-counter/settings.json (~/.config/pizza-counter/ by default).\n"
    "The logs of the last three runs: $XDG_STATE_HOME/pizza-counter/logs/ (~/.local/state/pizza-counter/logs/).\n"
    "--settings DIR keeps both in DIR.";
const char* kExitStatus =
    "Exit status: 0 for a normal end; 1 when a replay parts from its record or the built-in player\n"
    "gets stuck (no input for 30 s of game time in one scene); 2 for a bad argument, a bad asset, or\n"
    "no display to open a window on, with one message.";

std::string flagWithValue(const Flag& f) { return std::string(f.name) + (f.value ? std::string(" ") + f.value : ""); }

}  // namespace

std::string help() {
    std::string out = std::string(kAbout) + "\n\n" + usage() + "\n";
    for (const Flag& f : flags()) {
        char row[256];
        // snprintf cuts a row that does not fit, and the newline at its end would be lost first.
        // With a flag of at most 22 characters, 229 bytes are left for the help text; longer help
        // needs a larger buffer.
        std::snprintf(row, sizeof row, "  %-22s %s\n", flagWithValue(f).c_str(), f.help);
        out += row;
    }
    out += "\nA flag's value may also follow it after '=' (--seed=3); -- ends the flags.\n";
    out += std::string("\n") + kFiles + "\n\n" + kExitStatus + "\n";
    return out;
}

namespace {

// Text for a man page line: backslashes kept, a leading dot or quote not read as a request.
std::string roff(const std::string& text) {
    std::string out;
    bool lineStart = true;
    for (char c : text) {
        // "\&" is roff's zero-width character: with it in front, ".5" is printed as text instead
        // of being run as a request.
        if (lineStart && (c == '.' || c == '\'')) out += "\\&";
        if (c == '\\') out += "\\e";
        else if (c == '\n') out += ' ';  // the page is filled by the reader
        else out += c;
        // Newlines in the text come out as spaces, so only the first character can stand at the
        // start of an output line.
        lineStart = false;
    }
    return out;
}

// A flag's name as typed: its hyphens are minus signs.
std::string roffFlag(const std::string& name) {
    std::string out;
    // "--log-stderr" becomes "\-\-log\-stderr", which keeps the hyphens real minus signs that can
    // be copied from the page and searched for.
    for (char c : name) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

}  // namespace

std::string manPage(const std::string& version, const std::string& date) {
    std::string m;
    // Version and date go between the quotes unescaped, so neither may hold a double quote or a
    // newline.
    m += ".TH PIZZA-COUNTER 6 \"" + date + "\" \"pizza-counter " + version + "\" \"Games\"\n";
    // This line has its own lower-case wording of the phrase in kAbout; a change to one has to be
    // repeated in the other.
    m += ".SH NAME\npizza-counter \\- make the pizza the customer ordered and get paid\n";
    m += ".SH SYNOPSIS\n.B pizza-counter\n";
    for (const Flag& f : flags()) {
        m += "[\\fB" + roffFlag(f.name) + "\\fR";
        if (f.value) m += std::string(" \\fI") + f.value + "\\fR";
        m += "]\n";
    }
    m += ".SH DESCRIPTION\n" + roff(kAbout) + "\n.PP\n"
         "A customer walks up to the counter and orders a pizza of one of four shapes. Make it in the dough "
         "kitchen, slice the tomatoes, put on the sauce, cheese and toppings, bake it, pack it and throw forks "
         "at the bonus wheel; then hand the box over and collect the notes, with a tip when the shape is right. "
         "A hand shows each step. Mouse and touch both work; Escape is the back key.\n"
         ".PP\nWithout flags the game opens a window. The other ways to run it are for tests, demonstrations "
         "and measurements.\n";
    m += ".SH OPTIONS\n";
    for (const Flag& f : flags()) {
        // .TP takes the next line as the tag and what follows as its indented text, so the flag
        // and its value must share one line and the help must start a new one.
        m += ".TP\n\\fB" + roffFlag(f.name) + "\\fR";
        if (f.value) m += std::string(" \\fI") + f.value + "\\fR";
        m += '\n';
        m += roff(f.help);
        m += '\n';
    }
    m += ".PP\nA flag's value may also follow it after an equals sign, as in \\fB\\-\\-seed=3\\fR; "
         "\\fB\\-\\-\\fR ends the flags.\n";
    m += ".SH FILES\n" + roff(kFiles) + "\n";
    m += ".SH ENVIRONMENT\n.TP\n.B XDG_CONFIG_HOME\nwhere the settings folder is made\n"
         ".TP\n.B XDG_STATE_HOME\nwhere the log folder is made\n";
    // The section heading replaces the words "Exit status: ", which are cut off by length alone:
    // kExitStatus must go on starting with exactly that text.
    m += ".SH EXIT STATUS\n" + roff(std::string(kExitStatus).substr(std::string("Exit status: ").size())) + "\n";
    return m;
}

namespace {

// Never returns, which lets callers use a value right after its check without another branch.
[[noreturn]] void bad(const std::string& what) { throw BadArgument(what); }

uint64_t whole(const std::string& flag, const std::string& v, uint64_t max) {
    auto n = eng::parseWhole(v, max);
    if (!n) bad(flag + " takes a whole number up to " + std::to_string(max) + ", not \"" + v + "\"");
    return *n;
}

}  // namespace

Args parseArguments(const std::vector<std::string>& argv) {
    // Starts from the defaults in Args, and each flag overwrites its field, so the last of a
    // repeated flag wins: "--seed 1 --seed 2" leaves 2.
    Args a;
    size_t i = 0;
    std::optional<std::string> given;  // the value of --flag=value
    // Hands out the value after '=' if there is one, else steps `i` on to the next argument. That
    // argument is taken whatever it looks like: "--scene --stats" asks for a scene named
    // "--stats". Since a call can consume an argument, each branch calls this once and keeps the
    // result.
    auto value = [&](const std::string& flag) -> const std::string& {
        if (given) return *given;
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
        std::string f = argv[i];
        // Without this, the value of an earlier "--flag=value" would be handed to the next flag
        // that asks for one.
        given.reset();
        if (f == "--") {  // the end of the flags; the game takes nothing after them
            if (i + 1 < argv.size()) bad("unexpected argument \"" + argv[i + 1] + "\" after --");
            break;
        }
        // Splits at the first '=', so a value may hold more of them: "--record=a=b" gives
        // "--record" and "a=b". An unknown flag is left whole and is quoted in full by the last
        // branch below.
        if (size_t eq = f.find('='); f.rfind("--", 0) == 0 && eq != std::string::npos) {
            const std::string flag = f.substr(0, eq);
            for (const Flag& known : flags())
                if (flag == known.name) {
                    // Refused here because the switches' branches below never look at `given`, and
                    // the value would be dropped without a word.
                    if (!known.value) bad(flag + " takes no value, not \"" + f.substr(eq + 1) + "\"");
                    given = f.substr(eq + 1);
                    f = flag;
                }
        }
        if (f == "--headless") a.headless = true;
        else if (f == "--autoplay") a.autoplay = true;
        else if (f == "--autoplay-mistakes") a.autoplay = a.mistakes = true;
        else if (f == "--autoplay-disturbed") a.autoplay = a.disturbed = true;
        else if (f == "--monkey") a.monkey = true;
        else if (f == "--ads-test-panel") a.adsPanel = true;
        else if (f == "--log-stderr") a.logStderr = true;
        else if (f == "--stats") a.stats = true;
        else if (f == "--seed") a.seed = whole(f, value(f), UINT64_MAX);
        else if (f == "--fps") {
            const std::string& v = value(f);
            auto n = eng::parseWhole(v, 1000);
            // The upper limit went to parseWhole; the lower one is checked here, so 10 and 1000
            // pass and 9 does not.
            if (!n || *n < 10) bad("--fps takes 10 to 1000 frames per second, not \"" + v + "\"");
            a.fps = int(*n);
            a.fpsGiven = true;
        } else if (f == "--seconds") {
            const std::string& v = value(f);
            auto s = eng::parseDecimal(v);
            // Written as !(x > 0) rather than x <= 0 so that a NaN, for which both comparisons are
            // false, is refused as well.
            if (!s || !(*s > 0) || *s > 1e7)
                bad("--seconds takes a positive number of seconds (such as 90 or 1.5), not \"" + v + "\"");
            a.seconds = *s;
        } else if (f == "--size") {
            const std::string& v = value(f);
            auto s = eng::parseSize(v, 7680);
            // A square passes, since only a width below the height is refused: 500x500 is taken,
            // 480x640 is not.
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
            // Returns at once, so later arguments are not read and the checks on combinations are
            // skipped: "--help --nonsense" gives the help, "--nonsense --help" is refused.
            a.help = true;
            return a;
        } else if (f == "--version") {
            a.version = true;
            return a;
        } else bad("unknown argument \"" + f + "\"");
    }
    // Combinations are checked after the loop so that the order of the flags does not matter.
    // fpsGiven is needed because a typed "--fps 60" looks the same as the default.
    if (a.fpsGiven && !a.headless) bad("--fps is for headless runs: a window's frames follow the display");
    if (!a.record.empty() && !a.replay.empty()) bad("--record and --replay do not go together");
    // The mistakes and disturbed variants are caught too, as both set `autoplay`.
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
    // Makes missing parent folders too, and an existing folder is no error. The call sets `ec`
    // anew, so the test below sees this step's result and not that of exists().
    fs::create_directories(path, ec);
    if (ec) bad(flag + ": cannot make the " + what + " folder \"" + path + "\": " + ec.message());
}

}  // namespace

void checkFolders(Args& a, const std::string& defaultAssets) {
    // Empty can stand for "not given" because parseArguments refuses an empty folder name.
    if (a.assets.empty()) a.assets = defaultAssets;
    std::error_code ec;
    // The asset folder is only read, so it must exist already. It is checked before the others are
    // made: a wrong --assets leaves no new folders behind.
    if (!std::filesystem::is_directory(a.assets, ec)) bad("no asset folder at \"" + a.assets + "\"");
    if (!a.screenshots.empty()) writableFolder("--screenshots", a.screenshots, "screenshot");
    if (!a.settingsDir.empty()) writableFolder("--settings", a.settingsDir, "settings");
}

nlohmann::json recordedOptions(const Args& a) {
    // A disturbed player's run keeps the monkey's rules too: the exit question's Yes starts again.
    return {{"ads", a.ads}, {"scene", a.scene}, {"ads_test_panel", a.adsPanel}, {"monkey", a.monkey || a.disturbed}};
}

void takeRecordedOptions(Args& a, const nlohmann::json& options) {
    // find() on a JSON value that is not an object finds nothing, so without this check a list
    // would pass as a record with every option left out.
    if (!options.is_object()) bad("\"options\" is not an object");
    auto text = [&](const char* key, const std::string& fallback) {
        auto it = options.find(key);
        if (it == options.end()) return fallback;
        if (!it->is_string()) bad(std::string("\"options.") + key + "\" is not a text");
        return it->get<std::string>();
    };
    auto flag = [&](const char* key) {
        // A missing key counts as false and only a wrong type is refused, so a record without this
        // option can still be read.
        auto it = options.find(key);
        if (it == options.end()) return false;
        if (!it->is_boolean()) bad(std::string("\"options.") + key + "\" is not true or false");
        return it->get<bool>();
    };
    // Overwrites what the command line set, even when the key is missing: with --replay, an --ads
    // or --scene typed beside it has no effect. The fallbacks equal the defaults in Args.
    a.ads = text("ads", "fill");
    a.scene = text("scene", "");
    a.adsPanel = flag("ads_test_panel");
    a.monkeyRules = flag("monkey");  // the monkey's rules of play, without its input
    // Checked after the fields are set, so when this throws `a` is already changed and should not
    // be used further.
    if (!eng::AdsSdk::parseMode(a.ads)) bad("the ads mode \"" + a.ads + "\" is unknown (\"options.ads\")");
}

}  // namespace pizza
