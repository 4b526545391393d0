// The command line: values read exactly as written, and every bad value refused
// with a message that names its flag -- a number with anything after it, out of
// range, or an empty name.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CommandLine.h"

namespace fs = std::filesystem;
using pizza::Args;
using pizza::BadArgument;
using pizza::parseArguments;

namespace {

// Pins down how a command line becomes an Args and when it is refused. parseArguments takes the
// strings without a program name and either returns the filled Args or throws BadArgument, whose
// text must contain the flag at fault. Checks that need the disk come second: a parsed Args goes
// to checkFolders, which throws the same BadArgument for a path it cannot use and creates the
// settings and screenshots folders it finds absent.
TEST(CommandLine, ReadsEachValueExactly) {
    Args a = parseArguments({"--headless", "--seed", "18446744073709551615", "--seconds", "1.25", "--fps", "144",
                             "--size", "1680x720", "--scene", "4.Slicing", "--ads", "slow", "--autoplay-mistakes"});
    EXPECT_TRUE(a.headless);
    // The seed given is 2^64 - 1, the largest a uint64_t holds. A parser going through double or a
    // signed type would lose it; the next number up, ending in 616, is in the refused table below.
    EXPECT_EQ(a.seed, UINT64_MAX);
    EXPECT_DOUBLE_EQ(*a.seconds, 1.25);
    EXPECT_EQ(a.fps, 144);
    EXPECT_EQ(a.width, 1680);
    EXPECT_EQ(a.height, 720);
    EXPECT_EQ(a.scene, "4.Slicing");
    EXPECT_EQ(a.ads, "slow");
    EXPECT_TRUE(a.autoplay && a.mistakes);
    EXPECT_DOUBLE_EQ(*parseArguments({"--seconds", "200"}).seconds, 200);
    // Digits are needed before the point but not after it: "3." is 3, while ".5" is refused below.
    EXPECT_DOUBLE_EQ(*parseArguments({"--seconds", "3."}).seconds, 3);
    EXPECT_TRUE(parseArguments({"--help", "--no-such-flag"}).help);  // help answers before the rest is read
}

TEST(CommandLine, TakesAValueAfterAnEqualsSignAndEndsAtTwoDashes) {
    Args a = parseArguments({"--seed=3", "--scene=4.Slicing", "--headless", "--fps=144", "--size=1680x720",
                             "--settings=/tmp/a=b", "--"});
    EXPECT_EQ(a.seed, 3u);
    EXPECT_EQ(a.scene, "4.Slicing");
    EXPECT_EQ(a.fps, 144);
    EXPECT_EQ(a.width, 1680);
    EXPECT_EQ(a.settingsDir, "/tmp/a=b");  // only the first '=' parts flag and value
    EXPECT_EQ(parseArguments({"--seed", "3", "--"}).seed, 3u);
    EXPECT_EQ(parseArguments({"--scene", "--seed=3"}).scene, "--seed=3");  // a value as given, even with '='
}

TEST(CommandLine, RefusesEveryBadValueNamingItsFlag) {
    struct Case {
        std::vector<std::string> args;
        // Text the message must contain. For "--fast=1" that is the part before '=', but "-seed=3"
        // has a single dash and is named whole.
        const char* named;
    };
    // The range cases for --fps, 9 and 1001, also pass --headless. Without it they would be
    // refused for running in a window, as the bare "--fps 60" case is, and the limits would go
    // untested.
    const std::vector<Case> cases = {
        {{"--seconds", "1.2.3"}, "--seconds"},
        {{"--seconds", "0"}, "--seconds"},
        {{"--seconds", ".5"}, "--seconds"},
        {{"--seconds", "1e3"}, "--seconds"},
        {{"--seconds", "0x10"}, "--seconds"},
        {{"--seconds", "inf"}, "--seconds"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--seconds", "-5"}, "--seconds"},
        {{"--seconds", "5 "}, "--seconds"},
        {{"--seconds", "99999999"}, "--seconds"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "+1"}, "--seed"},
        {{"--seed", "12abc"}, "--seed"},
        {{"--seed", ""}, "--seed"},
        {{"--headless", "--fps", "9"}, "--fps"},
        {{"--headless", "--fps", "1001"}, "--fps"},
        {{"--headless", "--fps", "60.5"}, "--fps"},
        {{"--fps", "60"}, "--fps"},  // a window's frames follow the display
        {{"--size", "1280x720x3"}, "--size"},
        {{"--size", " 1280x720"}, "--size"},
        {{"--size", "+1280x720"}, "--size"},
        {{"--size", "1280 x720"}, "--size"},
        {{"--size", "720x1280"}, "--size"},
        {{"--size", "10000000000x720"}, "--size"},
        {{"--scene", ""}, "--scene"},
        {{"--settings", ""}, "--settings"},
        {{"--replay", ""}, "--replay"},
        {{"--ads", "sometimes"}, "--ads"},
        {{"--seed"}, "--seed"},
        {{"--record", "a", "--replay", "b"}, "--record"},
        {{"--replay", "a", "--monkey"}, "--replay"},
        {{"--fast"}, "--fast"},
        {{"--fast=1"}, "--fast"},
        {{"--headless=1"}, "--headless"},
        {{"--seed="}, "--seed"},
        {{"--scene="}, "--scene"},
        {{"--size=1280"}, "--size"},
        {{"--", "--seed", "3"}, "--seed"},  // nothing is read after the end of the flags
        {{"-seed=3"}, "-seed=3"},
    };
    for (const Case& c : cases) {
        std::string all;
        for (auto& s : c.args) all += s + " ";
        try {
            parseArguments(c.args);
            // Reached only if nothing was thrown. ADD_FAILURE does not end the test, so the
            // remaining cases still run.
            ADD_FAILURE() << all << ": accepted";
        } catch (const BadArgument& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << all << ": " << e.what();
        }
    }
}

TEST(CommandLine, AFileWhereTheRunWantsAFolderIsRefused) {
    fs::path dir = fs::temp_directory_path() / ("pc_cli_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, so that "new" below
    // really is absent.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is on disk before
    // checkFolders looks.
    std::ofstream(dir / "a-file") << "not a folder";
    for (const char* flag : {"--settings", "--screenshots"}) {
        Args a = parseArguments({flag, (dir / "a-file").string()});
        EXPECT_THROW(pizza::checkFolders(a, dir.string()), BadArgument) << flag;
        // The flag doubles as a folder name, giving <dir>/new/--settings. On the first round both
        // levels are missing, so parents have to be created too.
        Args made = parseArguments({flag, (dir / "new" / flag).string()});
        EXPECT_NO_THROW(pizza::checkFolders(made, dir.string())) << flag;
        EXPECT_TRUE(fs::is_directory(dir / "new" / flag)) << flag;
    }
    // Assets are there to be read, so a missing folder is an error here and not something to
    // create.
    Args noAssets = parseArguments({"--assets", (dir / "nowhere").string()});
    EXPECT_THROW(pizza::checkFolders(noAssets, dir.string()), BadArgument);
    fs::remove_all(dir);
}

}  // namespace
