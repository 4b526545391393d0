// The in-memory log keeps the newest lines, oldest first, however many came.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Log.h"

// Sends more lines through the shared log than it keeps, then checks which remain and that
// clearing starts it afresh.
TEST(Log, KeepsTheNewestLinesInOrder) {
    eng::Log& log = eng::Log::get();
    log.setQuiet(true);
    log.clear();
    const int total = 4096 * 2 + 123;
    for (int i = 0; i < total; ++i) eng::logInfo("line " + std::to_string(i));
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 4096u);
    for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i].text, "line " + std::to_string(total - 4096 + int(i)));
    EXPECT_FALSE(log.contains("line 0"));
    EXPECT_EQ(log.count("line " + std::to_string(total - 1)), 1u);
    log.clear();
    eng::logWarning("after clear");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Warning);
}

// A long run's log file rolls over when full: the newest lines are kept across
// the files in order, and the files never grow past their cap.
TEST(Log, TheFileRollsOverWhenFull) {
    namespace fs = std::filesystem;
    eng::Log& log = eng::Log::get();
    log.setQuiet(true);
    fs::path dir = fs::temp_directory_path() / ("pc_log_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string path = (dir / "game.log").string();
    ASSERT_TRUE(log.openFile(path, 3, 1000));
    for (int i = 0; i < 5000; ++i) eng::logInfo("line " + std::to_string(i) + std::string(size_t(i % 7), '.'));
    log.closeFile();
    std::vector<std::string> lines;  // oldest file first
    for (const char* suffix : {".2", ".1", ""}) {
        ASSERT_TRUE(fs::exists(path + suffix)) << suffix;
        EXPECT_LE(fs::file_size(path + suffix), 1000u) << suffix;
        std::ifstream in(path + suffix);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    EXPECT_FALSE(fs::exists(path + ".3"));
    ASSERT_FALSE(lines.empty());
    auto line = [](int i) { return "line " + std::to_string(i) + std::string(size_t(i % 7), '.'); };
    EXPECT_EQ(lines.back(), line(4999));
    int first = std::stoi(lines.front().substr(5));
    for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], line(first + int(i)));
    fs::remove_all(dir);
}
