// Stored settings: what survives a new instance, what a write leaves on disk,
// and how every kind of damaged file is met (defaults, one log line, a copy kept).
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "settings/Settings.h"

namespace fs = std::filesystem;
using eng::Log;
using eng::Settings;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("pc_settings_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "settings.json").string();
        Log::get().setQuiet(true);
        Log::get().clear();
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string& bytes) {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    size_t warnings() const {
        size_t n = 0;
        for (auto& l : Log::get().lines())
            if (l.level == eng::LogLevel::Warning) ++n;
        return n;
    }
    std::vector<std::string> filesInDir() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir;
    std::string file;
};

TEST_F(SettingsTest, ValuesSurviveANewInstanceAndMissingFileIsSilent) {
    {
        Settings s(file);
        EXPECT_FALSE(s.hasKey("Music"));
        EXPECT_EQ(s.getInt("Music", 7), 7);
        s.setInt("Music", 1);
        s.setInt("Volume", -3);
        s.setInt("Big", 2147483647);
        s.setString("Privacy", "file:///privacy-policy.html");
        s.setInt("Gone", 5);
        s.deleteKey("Gone");
        s.setInt("Music", 0);  // overwritten, not added twice
    }
    Settings t(file);
    EXPECT_TRUE(t.hasKey("Music"));
    EXPECT_EQ(t.getInt("Music", 9), 0);
    EXPECT_EQ(t.getInt("Volume"), -3);
    EXPECT_EQ(t.getInt("Big"), 2147483647);
    EXPECT_EQ(t.getString("Privacy"), "file:///privacy-policy.html");
    EXPECT_FALSE(t.hasKey("Gone"));
    // A text is not a number and a number is not a text: the fallbacks answer.
    EXPECT_EQ(t.getInt("Privacy", 4), 4);
    EXPECT_EQ(t.getString("Music", "none"), "none");
    EXPECT_EQ(warnings(), 0u);  // the first instance found no file: nothing to say
}

TEST_F(SettingsTest, WriteIsAtomicAndLeavesOnlyTheFile) {
    Settings s(file);
    for (int i = 0; i < 20; ++i) s.setInt(std::string("k").append(std::to_string(i)), i);  // (not "k" + ...: GCC 12 warns falsely)
    EXPECT_TRUE(s.lastWriteOk());
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.json"});  // no temporary left behind
    // What is on disk is whole JSON holding every key.
    auto doc = nlohmann::json::parse(read(file));
    EXPECT_EQ(doc.size(), 20u);
    EXPECT_EQ(doc["k19"], 19);
}

TEST_F(SettingsTest, ASetToTheValueHeldWritesNothing) {
    Settings s(file);
    s.setInt("Music", 1);
    s.setString("Privacy", "file:///privacy-policy.html");
    fs::remove(file);  // any write from here on makes it again
    s.setInt("Music", 1);
    s.setString("Privacy", "file:///privacy-policy.html");
    EXPECT_FALSE(fs::exists(file));
    // A change writes the whole file, a number where a text was included.
    s.setInt("Privacy", 1);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(nlohmann::json::parse(read(file)), nlohmann::json({{"Music", 1}, {"Privacy", 1}}));
}

TEST_F(SettingsTest, MissingFoldersAreCreated) {
    std::string deep = (dir / "a" / "b" / "settings.json").string();
    Settings s(deep);
    s.setInt("IsFirstTime", 1);
    EXPECT_TRUE(fs::exists(deep));
    EXPECT_EQ(Settings(deep).getInt("IsFirstTime"), 1);
}

TEST_F(SettingsTest, DamagedFileGivesDefaultsOneLineAndIsKeptAside) {
    std::string junk;
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) junk.push_back(char(rng() & 0xff));
    junk[0] = '\x01';  // never valid JSON
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"not JSON", "Music=1\nVolume=0\n"},
        {"truncated", R"({"Music": 1, "Vol)"},
        {"binary junk", junk},
        {"empty", ""},
        {"a list, not an object", "[1, 2, 3]"},
        {"a bare number", "42"},
        {"huge", "{\"a\": \"" + std::string(Settings::kMaxFileBytes + 10, 'x') + "\"}"},
        {"bad UTF-8 in a text", "{\"Music\": \"\xff\xfe\"}"},
        {"trailing garbage", R"({"Music": 1} {"Music": 2})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file + ".damaged");
        Log::get().clear();
        write(c.bytes);
        Settings s(file);
        EXPECT_FALSE(s.hasKey("Music"));
        EXPECT_EQ(s.getInt("Music", 3), 3);
        ASSERT_EQ(warnings(), 1u);
        const std::string line = Log::get().lines().back().text;
        EXPECT_NE(line.find(file), std::string::npos) << line;  // names the file
        EXPECT_NE(line.find("damaged"), std::string::npos) << line;
        // Nothing is lost: the damaged bytes wait beside the file, and the settings work.
        EXPECT_EQ(read(file + ".damaged"), c.bytes);
        EXPECT_FALSE(fs::exists(file));
        s.setInt("Music", 1);
        EXPECT_EQ(Settings(file).getInt("Music"), 1);
        fs::remove(file);
    }
}

TEST_F(SettingsTest, EntriesOfTheWrongTypeAreSkippedGoodOnesKept) {
    // Numbers past a double's range too: the consent choice beside them is kept.
    write(R"({"Music": 1, "Volume": "loud", "Speed": 1.5, "Flag": true, "List": [1], "Obj": {"a": 1},
              "Null": null, "TooBig": 3000000000, "TooSmall": -3000000000, "PolicyOff": 100, "Url": "x",
              "Huge": 1e400, "HugeNegative": -2E+999, "Digits": 1)" + std::string(400, '7') + R"(,
              "In\"a text": "1e400", "ConsentSet": 1})");
    Settings s(file);
    EXPECT_EQ(s.getInt("Music"), 1);
    EXPECT_EQ(s.getInt("PolicyOff"), 100);
    EXPECT_EQ(s.getInt("ConsentSet"), 1);
    EXPECT_EQ(s.getString("Volume"), "loud");  // a text is a valid entry
    EXPECT_EQ(s.getString("Url"), "x");
    EXPECT_EQ(s.getString("In\"a text"), "1e400");
    for (const char* k : {"Speed", "Flag", "List", "Obj", "Null", "TooBig", "TooSmall", "Huge", "HugeNegative", "Digits"}) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(s.hasKey(k));
    }
    ASSERT_EQ(warnings(), 1u);
    const std::string line = Log::get().lines().back().text;
    EXPECT_NE(line.find(file), std::string::npos);
    EXPECT_NE(line.find("\"Speed\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"TooBig\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"Huge\" (a number out of range)"), std::string::npos) << line;
    EXPECT_FALSE(fs::exists(file + ".damaged"));  // the file itself was fine
}

TEST_F(SettingsTest, ADirectoryInPlaceOfTheFileIsReportedNotFatal) {
    fs::create_directories(file);
    Settings s(file);
    EXPECT_EQ(warnings(), 1u);
    s.setInt("Music", 1);  // rename over a directory fails: logged, kept in memory
    EXPECT_EQ(s.getInt("Music"), 1);
    EXPECT_FALSE(s.lastWriteOk());
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.json"});  // no temporary left behind
}

TEST_F(SettingsTest, WrittenInTheBackgroundTheLatestValuesReachTheFile) {
    {
        Settings s(file);
        s.writeInBackground();
        for (int i = 0; i < 50; ++i) s.setInt("Events", i);
        s.setString("Privacy", "file:///privacy-policy.html");
        s.flush();
        EXPECT_TRUE(s.lastWriteOk());
        EXPECT_EQ(nlohmann::json::parse(read(file)),
                  nlohmann::json({{"Events", 49}, {"Privacy", "file:///privacy-policy.html"}}));
        EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.json"});
        s.setInt("Events", 50);  // not flushed: written before the instance goes
    }
    EXPECT_EQ(Settings(file).getInt("Events"), 50);
    EXPECT_EQ(warnings(), 0u);
}

TEST_F(SettingsTest, AFailedBackgroundWriteIsLoggedAndKeptInMemory) {
    fs::create_directories(file);  // rename over a directory fails
    Settings s(file);
    s.writeInBackground();
    Log::get().clear();
    s.setInt("Music", 1);
    s.flush();
    EXPECT_FALSE(s.lastWriteOk());
    EXPECT_EQ(warnings(), 1u);
    EXPECT_EQ(s.getInt("Music"), 1);
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.json"});
}

}  // namespace
