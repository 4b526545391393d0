// In-memory log (a ring of the newest lines), the log file and stderr.
#include "core/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace eng {

// Keeps the newest lines in a fixed ring and mirrors each written line to an optional file and to
// stderr. One mutex guards the ring and the file state. The public methods take it themselves,
// while openLocked and eachLine expect it to be held already. A file that fills up is replaced
// from inside write, through the same openLocked that openFile uses.
Log& Log::get() {
    static Log log;
    return log;
}

void Log::write(LogLevel level, const std::string& text) {
    std::lock_guard<std::mutex> lock(mu_);
    if (ring_.size() < kKept) {
        ring_.push_back({level, text});
    } else {
        // In a full ring next_ is the oldest line, so that one is overwritten: the 4097th line
        // lands in slot 0 and next_ becomes 1.
        ring_[next_] = {level, text};
        next_ = (next_ + 1) % kKept;
    }
    const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    if (file_) {
        size_t bytes = std::strlen(tag) + text.size() + 1;
        // An empty file never rolls over, so a line longer than maxBytes_ is still written whole.
        if (fileBytes_ > 0 && fileBytes_ + bytes > maxBytes_) openLocked();  // full: roll over
        if (file_) {
            std::fprintf(file_, "%s%s\n", tag, text.c_str());
            std::fflush(file_);
            fileBytes_ += bytes;
        }
    }
    if (!quiet_ && (level != LogLevel::Info || infoOnStderr_)) std::fprintf(stderr, "%s%s\n", tag, text.c_str());
}

bool Log::openFile(const std::string& path, int keep, size_t maxBytes) {
    // closeFile takes the mutex, which is not recursive, so it has to return before the lock
    // below.
    closeFile();
    std::lock_guard<std::mutex> lock(mu_);
    path_ = path;
    keep_ = std::max(1, keep);
    maxBytes_ = std::max<size_t>(maxBytes, 1);
    return openLocked();
}

bool Log::openLocked() {
    namespace fs = std::filesystem;
    if (file_) std::fclose(file_);
    file_ = nullptr;
    fileBytes_ = 0;
    std::error_code ec;
    fs::create_directories(fs::path(path_).parent_path(), ec);
    // The oldest goes, the others move one along: path -> path.1 -> path.2 ...
    for (int i = keep_ - 1; i >= 1; --i) {
        // Highest number first, so no log is overwritten before it has moved: with keep_ 3, path.1
        // becomes path.2, then path becomes path.1.
        fs::path from = i == 1 ? fs::path(path_) : fs::path(path_ + "." + std::to_string(i - 1));
        if (fs::exists(from, ec)) fs::rename(from, path_ + "." + std::to_string(i), ec);
    }
    file_ = std::fopen(path_.c_str(), "w");
    return file_ != nullptr;
}

void Log::closeFile() {
    std::lock_guard<std::mutex> lock(mu_);
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

Log::~Log() { closeFile(); }

template <class F>
void Log::eachLine(F&& f) const {
    for (size_t i = 0; i < ring_.size(); ++i) f(ring_[(next_ + i) % ring_.size()]);
}

std::vector<LogLine> Log::lines() const {
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<LogLine> out;
    out.reserve(ring_.size());
    eachLine([&](const LogLine& l) { out.push_back(l); });
    return out;
}

bool Log::contains(const std::string& text) const { return count(text) > 0; }

size_t Log::count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mu_);
    return size_t(std::count_if(ring_.begin(), ring_.end(), [&](const LogLine& l) { return l.text == text; }));
}

void Log::clear() {
    std::lock_guard<std::mutex> lock(mu_);
    ring_.clear();
    // The ring refills from slot 0, and a leftover next_ would make eachLine start in the middle.
    next_ = 0;
}

}  // namespace eng
