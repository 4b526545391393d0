// Stored settings: whole numbers and texts by text key, kept in one small JSON
// file ({"Music": 1, "PrivacyUrl": "..."}). Every change is written at once and
// atomically; a missing file means defaults, a damaged one means defaults, one
// log line and the damaged copy kept beside it as "<name>.damaged". Temporary
// files of a save that never finished are removed at start. Written in the
// background (writeInBackground), a change is written the same way on a thread
// of its own, so that a frame never waits for the disk; the latest values win.
// Main thread only (but for that writer). Depends on nlohmann-json and core/Log.h.
#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace eng {

class Settings {
public:
    // `filePath` is the full path of the file; its folder is created if missing.
    explicit Settings(std::string filePath);
    // Writes what is still to be written first.
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // From now on each change is written on a thread of its own: the caller
    // does not wait for the disk (two syncs, milliseconds on a busy one).
    // Changes made while a write is under way are written once it is done,
    // together. Not where threads cannot be started.
    void writeInBackground();
    // Waits until every change made so far is on the disk (or failed, logged).
    void flush();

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
    // Writes the file's bytes atomically; false with `why` set when it failed.
    bool writeFile(const std::string& data, std::string& why) const;

    std::string path_;
    std::map<std::string, Value> values_;
    std::atomic<bool> lastWriteOk_{true};
    struct Writer;
    std::unique_ptr<Writer> writer_;
};

}  // namespace eng
