// The player's folders on a Linux desktop: settings under XDG_CONFIG_HOME, logs
// under XDG_STATE_HOME, and what an earlier version kept in
// ~/.local/share/<org>/<app>/ moved there without losing or overwriting anything.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "backend/sdl/SdlFiles.h"
#include "core/Log.h"

namespace fs = std::filesystem;
using eng::PlayerFolders;

namespace {

// Runs playerFolders against a throwaway home and looks at what ends up on disk. The fixture
// points HOME there and unsets the XDG variables before each test; a test then sets variables or
// writes files in the old layout, calls playerFolders, and reads files back through the paths it
// returned. The environment is read during that call, so all of this has to come first. The tests
// themselves are built on Linux only.
std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    // A missing file puts nothing in the stream, so read returns "". The texts expected below are
    // all non-empty, so a lost file fails the comparison.
    s << in.rdbuf();
    return s.str();
}

void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The temporary stream closes with this statement, so the text is on disk before playerFolders
    // moves the file.
    std::ofstream(p) << text;
}

// A home of its own, the XDG variables as each case sets them.
class PlayerFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::get().setQuiet(true);
        home_ = fs::temp_directory_path() / ("pc_folders_" + std::to_string(::getpid()));
        fs::remove_all(home_);
        fs::create_directories(home_);
        // Keeps the run away from the real home of whoever starts it. The setting outlives the
        // test, so SetUp makes it afresh each time.
        setenv("HOME", home_.c_str(), 1);
        // A value inherited from the desktop session would win over the defaults under HOME.
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"}) unsetenv(v);
    }
    void TearDown() override {
        fs::remove_all(home_);
        eng::Log::get().setQuiet(false);
    }
    fs::path home_;
};

#if defined(__linux__)

TEST_F(PlayerFoldersTest, FollowTheXdgVariablesAndIgnoreRelativeOnes) {
    struct Case {
        const char* config;  // XDG_CONFIG_HOME (null: unset)
        const char* state;   // XDG_STATE_HOME
        std::string wantConfig, wantState;
    };
    const std::string h = home_.string();
    const Case cases[] = {
        {nullptr, nullptr, h + "/.config/pizza-counter/", h + "/.local/state/pizza-counter/"},
        {"CFG", nullptr, h + "/CFG/pizza-counter/", h + "/.local/state/pizza-counter/"},
        {"CFG", "ST", h + "/CFG/pizza-counter/", h + "/ST/pizza-counter/"},
        {"relative/config", "", h + "/.config/pizza-counter/", h + "/.local/state/pizza-counter/"},
    };
    // Each round sets or unsets both variables, so nothing carries over from the case before.
    for (const Case& c : cases) {
        // An absolute value is the home's folder of that name; anything else is left as given.
        auto set = [&](const char* var, const char* v) {
            if (!v) return (void)unsetenv(var);
            // "CFG" becomes <home>/CFG, while "relative/config" has a slash and "" is empty, so
            // both go in unchanged; the expected result for those is the default folder.
            std::string value = std::string(v).empty() || std::string(v).find('/') != std::string::npos ? v : h + "/" + v;
            setenv(var, value.c_str(), 1);
        };
        set("XDG_CONFIG_HOME", c.config);
        set("XDG_STATE_HOME", c.state);
        PlayerFolders f = eng::playerFolders("PizzaCounter", "pizza-counter");
        EXPECT_EQ(f.config, c.wantConfig) << (c.config ? c.config : "unset");
        EXPECT_EQ(f.state, c.wantState) << (c.state ? c.state : "unset");
        EXPECT_TRUE(fs::is_directory(f.config) && fs::is_directory(f.state));
    }
}

TEST_F(PlayerFoldersTest, AnEarlierVersionsFilesMoveToTheNewFolders) {
    const fs::path old = home_ / ".local/share/PizzaCounter/pizza-counter";
    write(old / "settings.json", "{\"Music\": 0}");
    write(old / "logs/pizza-counter.log", "old log");
    // A neighbour in the same share folder: clearing up the emptied folders must stop below the
    // level they have in common.
    write(home_ / ".local/share/other-game/keep", "not ours");

    PlayerFolders f = eng::playerFolders("PizzaCounter", "pizza-counter");
    EXPECT_EQ(read(fs::path(f.config) / "settings.json"), "{\"Music\": 0}");
    EXPECT_EQ(read(fs::path(f.state) / "logs/pizza-counter.log"), "old log");
    // Looks one level above old, so the application's folder and the one around it must both be
    // gone.
    EXPECT_FALSE(fs::exists(home_ / ".local/share/PizzaCounter")) << "the emptied old folders are left behind";
    EXPECT_TRUE(fs::exists(home_ / ".local/share/other-game/keep"));

    // Once moved, a later start finds them where they are.
    PlayerFolders again = eng::playerFolders("PizzaCounter", "pizza-counter");
    EXPECT_EQ(read(fs::path(again.config) / "settings.json"), "{\"Music\": 0}");
}

TEST_F(PlayerFoldersTest, TheNewPlacesFilesAreNeverOverwritten) {
    const fs::path old = home_ / ".local/share/PizzaCounter/pizza-counter";
    write(old / "settings.json", "{\"Music\": 0}");
    // Has no counterpart in the new place, so it shows that a clash over settings.json does not
    // keep the other files from moving.
    write(old / "notes.txt", "moved");
    write(home_ / ".config/pizza-counter/settings.json", "{\"Music\": 1}");

    PlayerFolders f = eng::playerFolders("PizzaCounter", "pizza-counter");
    EXPECT_EQ(read(fs::path(f.config) / "settings.json"), "{\"Music\": 1}");
    EXPECT_EQ(read(fs::path(f.config) / "notes.txt"), "moved");
    EXPECT_EQ(read(old / "settings.json"), "{\"Music\": 0}") << "the old copy stays where it was, not lost";
}

#endif

}  // namespace
