// The in-memory log keeps the newest lines, oldest first, however many came.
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
