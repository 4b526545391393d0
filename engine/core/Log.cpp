// In-memory log with a bounded history.
#include "core/Log.h"

#include <algorithm>
#include <cstdio>

namespace eng {

Log& Log::get() {
    static Log log;
    return log;
}

void Log::write(LogLevel level, const std::string& text) {
    std::lock_guard<std::mutex> lock(mu_);
    if (lines_.size() >= 4096) lines_.erase(lines_.begin(), lines_.begin() + 1024);
    lines_.push_back({level, text});
    if (!quiet_) {
        const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
        std::fprintf(stderr, "%s%s\n", tag, text.c_str());
    }
}

std::vector<LogLine> Log::lines() const {
    std::lock_guard<std::mutex> lock(mu_);
    return lines_;
}

bool Log::contains(const std::string& text) const { return count(text) > 0; }

size_t Log::count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mu_);
    return size_t(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

void Log::clear() {
    std::lock_guard<std::mutex> lock(mu_);
    lines_.clear();
}

}  // namespace eng
