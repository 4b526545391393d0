// Stored settings: whole numbers and texts by text key, kept in one small JSON
// file ({"Music": 1, "PrivacyUrl": "..."}). Every change is written at once and
// atomically; a missing file means defaults, a damaged one means defaults, one
// log line and the damaged copy kept beside it as "<name>.damaged". Temporary
// files of a save that never finished are removed at start.
// Main thread only. Depends on nlohmann-json and core/Log.h.
#pragma once
#include <map>
#include <string>
#include <variant>

namespace eng {

class Settings {
public:
    // `filePath` is the full path of the file; its folder is created if missing.
    explicit Settings(std::string filePath);

    bool hasKey(const std::string& key) const;
    // The stored number, or `fallback` when the key is absent or holds a text.
    int getInt(const std::string& key, int fallback = 0) const;
    void setInt(const std::string& key, int value);
    // The stored text, or `fallback` when the key is absent or holds a number.
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    void setString(const std::string& key, const std::string& value);
    void deleteKey(const std::string& key);

    const std::string& path() const { return path_; }
    // False when the last write failed (logged); the values stay in memory.
    bool lastWriteOk() const { return lastWriteOk_; }

    // The largest file read; anything bigger is taken as damaged.
    static constexpr size_t kMaxFileBytes = 1 << 20;

    using Value = std::variant<int, std::string>;

    // Parses a file's bytes. Returns false with `problem` set when the whole file
    // is unusable; otherwise fills `out` and lists wrong-typed entries in `skipped`.
    // Never throws. Shared with the fuzz target.
    static bool parse(const std::string& bytes, std::map<std::string, Value>& out, std::string& skipped,
                      std::string& problem);

private:
    void removeStaleTemporaries();
    void load();
    void save();

    std::string path_;
    std::map<std::string, Value> values_;
    bool lastWriteOk_ = true;
};

}  // namespace eng
