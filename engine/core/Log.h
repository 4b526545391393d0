// The engine's log: information, warning and error lines, kept in memory so
// tests can read what was said, written to the game's log file when one is
// open, and to stderr: warnings and errors always (unless quiet), information
// lines only when asked (--log-stderr).
#pragma once
#include <cstdio>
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
    void setInfoOnStderr(bool on) { infoOnStderr_ = on; }
    // Opens `path` for this run's lines, first moving the older runs' logs
    // along (path.1, path.2, ...; `keep` in all). False when it cannot be written.
    // A file that reaches `maxBytes` rolls over the same way, so a long run
    // keeps its newest lines and the logs never take more than keep x maxBytes.
    bool openFile(const std::string& path, int keep = 3, size_t maxBytes = kMaxFileBytes);
    static constexpr size_t kMaxFileBytes = 4u << 20;
    void closeFile();
    ~Log();

private:
    template <class F>
    void eachLine(F&& f) const;  // oldest first, under the lock

    static constexpr size_t kKept = 4096;  // the newest lines; older ones are overwritten
    mutable std::mutex mu_;  // lines may come from the ads worker's thread
    std::vector<LogLine> ring_;
    size_t next_ = 0;  // where the next line goes once the ring is full
    bool quiet_ = false;
    bool infoOnStderr_ = true;
    std::FILE* file_ = nullptr;
    std::string path_;
    int keep_ = 3;
    size_t maxBytes_ = kMaxFileBytes, fileBytes_ = 0;
    bool openLocked();  // moves the files along and opens a new one
};

inline void logInfo(const std::string& t) { Log::get().write(LogLevel::Info, t); }
inline void logWarning(const std::string& t) { Log::get().write(LogLevel::Warning, t); }
inline void logError(const std::string& t) { Log::get().write(LogLevel::Error, t); }

}  // namespace eng
