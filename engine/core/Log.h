// The engine's log: information, warning and error lines, written to stderr
// (unless quiet) and kept in memory so tests can read what was said.
#pragma once
#include <mutex>
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static Log& get();
    void write(LogLevel level, const std::string& text);
    std::vector<LogLine> lines() const;
    bool contains(const std::string& text) const;  // some line equals text
    size_t count(const std::string& text) const;
    void clear();
    void setQuiet(bool q) { quiet_ = q; }  // tests keep stderr clean

private:
    mutable std::mutex mu_;  // lines may come from the ads worker's thread
    std::vector<LogLine> lines_;
    bool quiet_ = false;
};

inline void logInfo(const std::string& t) { Log::get().write(LogLevel::Info, t); }
inline void logWarning(const std::string& t) { Log::get().write(LogLevel::Warning, t); }
inline void logError(const std::string& t) { Log::get().write(LogLevel::Error, t); }

}  // namespace eng
