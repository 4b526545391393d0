// Stored settings: tolerant reading and atomic writing (POSIX: temporary file in
// the same folder, fflush + fsync, rename over the old file, fsync the folder),
// so that a crash at any moment leaves either the old or the new file whole.
#include "settings/Settings.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "core/Log.h"

namespace eng {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Holds a map of int and text values in memory, with a JSON file behind it. The constructor
// creates the folder, clears unfinished saves and loads the file; trouble there ends in a warning
// and default values. Reads are answered from the map alone. Each set, and each delete that
// removes something, rewrites the whole file through save(), which records the outcome in
// lastWriteOk_.
std::string folderOf(const std::string& path) {
    fs::path p(path);
    // A bare file name has no parent path and so belongs to the current folder.
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

std::string describe(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "true or false";
        case Json::value_t::number_float: return "a fraction";
        // parse takes integers that fit an int, so an integer entry described here is one that did
        // not fit.
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "a number out of range";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "an unusable value";
    }
}

// Reads the whole file; false when it does not exist (errno ENOENT) or cannot be read.
enum class ReadResult { Ok, Missing, TooBig, Unreadable };
ReadResult readFile(const std::string& path, std::string& out, std::string& why) {
    // Non-blocking: a pipe put at the path must not hold up the start.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        why = std::strerror(errno);
        return ReadResult::Unreadable;
    }
    struct stat st {};
    // Asks the open descriptor and not the path, so the file tested is the very one read below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "not a regular file";
        return ReadResult::Unreadable;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);  // a regular file: read it plainly
    // Refuses by the stated size before reading anything; a file of exactly kMaxFileBytes still
    // passes.
    if (size_t(st.st_size) > Settings::kMaxFileBytes) {
        ::close(fd);
        why = "file too large (" + std::to_string(st.st_size) + " bytes)";
        return ReadResult::TooBig;
    }
    out.clear();
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the call before any data came: try again.
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            ::close(fd);
            return ReadResult::Unreadable;
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
        if (out.size() > Settings::kMaxFileBytes) {  // grew while we read
            ::close(fd);
            why = "file too large";
            return ReadResult::TooBig;
        }
    }
    ::close(fd);
    return ReadResult::Ok;
}

// write() may take only part of the data, so the loop goes on from where it stopped: if 8192 of
// 10000 bytes went out, the next call offers the remaining 1808. On false, errno still holds the
// cause for the caller's message.
bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// A number too large for a double (1e400) stops the JSON reader for the whole
// file. Such a number is swapped, before the file is read, for a text that no
// setting holds, so that only its own entry is dropped: every other value is
// kept. Strings are stepped over whole, escapes included.
const char kOverflowMark[] = "\x01number out of range";

std::string markOverflows(const std::string& bytes, bool& any) {
    any = false;
    std::string out;
    size_t copied = 0;
    bool inString = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) continue;
        size_t end = i;
        while (end < bytes.size() && std::strchr("0123456789+-.eE", bytes[end]) && bytes[end] != '\0') ++end;
        std::string token = bytes.substr(i, end - i);
        errno = 0;
        char* stop = nullptr;
        double v = std::strtod(token.c_str(), &stop);
        bool whole = stop == token.c_str() + token.size();
        if (whole && std::isinf(v)) {
            out.append(bytes, copied, i - copied);
            out += '"';
            out += "\\u0001number out of range";
            out += '"';
            copied = end;
            any = true;
        }
        i = end - 1;
    }
    if (!any) return bytes;
    out.append(bytes, copied, std::string::npos);
    return out;
}

}  // namespace

// ---------------------------------------------------------------- reading

bool Settings::parse(const std::string& bytes, std::map<std::string, Value>& out, std::string& skipped,
                     std::string& problem) {
    out.clear();
    skipped.clear();
    if (bytes.size() > kMaxFileBytes) {
        problem = "file too large (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) {
        problem = "the file is empty";
        return false;
    }
    try {
        bool overflows = false;
        Json doc = Json::parse(markOverflows(bytes, overflows));
        if (!doc.is_object()) {
            problem = "expected an object of settings, found " + describe(doc);
            return false;
        }
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const Json& v = it.value();
            if (v.is_number_integer() && !v.is_number_unsigned() && v.get<int64_t>() >= INT_MIN &&
                v.get<int64_t>() <= INT_MAX) {
                out[it.key()] = int(v.get<int64_t>());
            } else if (v.is_number_unsigned() && v.get<uint64_t>() <= uint64_t(INT_MAX)) {
                out[it.key()] = int(v.get<uint64_t>());
            } else if (overflows && v.is_string() && v.get_ref<const std::string&>() == kOverflowMark) {
                if (!skipped.empty()) skipped += ", ";
                skipped += "\"" + it.key() + "\" (a number out of range)";
            } else if (v.is_string()) {
                out[it.key()] = v.get<std::string>();
            } else {
                if (!skipped.empty()) skipped += ", ";
                skipped += "\"" + it.key() + "\" (" + describe(v) + ")";
            }
        }
        return true;
    } catch (const std::exception& e) {
        problem = std::string("not valid JSON: ") + e.what();
    } catch (...) {
        problem = "not valid JSON";
    }
    out.clear();
    skipped.clear();
    return false;
}

// Leaves a usable object even when the disk does not cooperate. A folder that cannot be created is
// only logged, since save() tries again.
Settings::Settings(std::string filePath) : path_(std::move(filePath)) {
    try {
        std::error_code ec;
        fs::create_directories(folderOf(path_), ec);
        if (ec) logWarning("Stored settings: cannot create the folder of '" + path_ + "': " + ec.message());
        removeStaleTemporaries();
        load();
    } catch (...) {
        // Out of memory or a filesystem surprise: start from defaults.
        values_.clear();
        logWarning("Stored settings '" + path_ + "': could not be read; using defaults");
    }
}

// A save killed between making its temporary file and the rename leaves the
// temporary behind ("<name>.tmpXXXXXX"); the game is the only writer, so any
// found at start is stale.
void Settings::removeStaleTemporaries() {
    fs::path file(path_);
    std::string prefix = file.filename().string() + ".tmp";
    std::error_code ec;
    // The error_code forms do not throw on filesystem errors; a folder that cannot be listed just
    // ends the loop.
    for (fs::directory_iterator it(fs::path(folderOf(path_)), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // mkstemp fills in exactly six characters, so the length must match as well as the prefix:
        // "a.json.tmpQ1w2E3" qualifies, "a.json.tmp" does not.
        if (name.size() != prefix.size() + 6 || name.rfind(prefix, 0) != 0) continue;
        std::error_code typeEc;
        // is_regular_file follows links, so a link to a regular file has to be ruled out
        // separately.
        if (!it->is_regular_file(typeEc) || it->is_symlink(typeEc)) continue;
        std::error_code rmEc;
        if (fs::remove(it->path(), rmEc)) logInfo("Stored settings: removed the unfinished save '" + it->path().string() + "'");
    }
}

// Sorts the outcomes: a missing file is silent, an unreadable one is left where it is, and a
// damaged or oversized one is moved aside.
void Settings::load() {
    std::string bytes, why;
    ReadResult r = readFile(path_, bytes, why);
    if (r == ReadResult::Missing) return;  // first run: defaults, nothing to say
    if (r == ReadResult::Unreadable) {
        logWarning("Stored settings '" + path_ + "' cannot be read (" + why + "); using defaults");
        return;
    }
    std::string skipped, problem;
    // An oversized file is not parsed; its reason comes from readFile, in why.
    if (r == ReadResult::TooBig || !parse(bytes, values_, skipped, problem)) {
        if (r == ReadResult::TooBig) problem = why;
        values_.clear();
        std::string aside = path_ + ".damaged";
        std::error_code ec;
        // Moved away so that the next save does not replace it. A ".damaged" file from an earlier
        // time is overwritten.
        fs::rename(path_, aside, ec);
        logWarning("Stored settings '" + path_ + "' are damaged (" + problem + "); using defaults" +
                   (ec ? ", and the damaged file could not be moved aside: " + ec.message()
                       : ", damaged file kept as '" + aside + "'"));
        return;
    }
    if (!skipped.empty())
        logWarning("Stored settings '" + path_ + "': skipped entries of the wrong type: " + skipped);
}

// ---------------------------------------------------------------- access

bool Settings::hasKey(const std::string& key) const { return values_.count(key) > 0; }

// An entry of the other type counts as absent. Nothing is converted: the text "5" read as an int
// gives the fallback.
int Settings::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return fallback;
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return fallback;
}

// A value set to what it already holds writes nothing (unless the last write
// failed: then the file is tried again).
void Settings::setInt(const std::string& key, int value) {
    if (auto it = values_.find(key); lastWriteOk_ && it != values_.end() && it->second == Value(value)) return;
    try {
        values_[key] = value;
    } catch (...) {
        return;
    }
    save();
}

void Settings::setString(const std::string& key, const std::string& value) {
    if (auto it = values_.find(key); lastWriteOk_ && it != values_.end() && it->second == Value(value)) return;
    try {
        values_[key] = value;
    } catch (...) {
        return;
    }
    save();
}

void Settings::deleteKey(const std::string& key) {
    // Removing an absent key changes nothing, so the disk is left alone.
    if (values_.erase(key)) save();
}

// ---------------------------------------------------------------- writing

// The thread that writes the file in the background, and the bytes waiting for it.
struct Settings::Writer {
    std::mutex mutex;
    std::condition_variable wake, written;
    std::optional<std::string> waiting;  // the latest values' bytes, not yet taken
    bool writing = false, done = false;
    std::thread thread;
};

Settings::~Settings() {
    if (!writer_) return;
    {
        std::lock_guard<std::mutex> lock(writer_->mutex);
        writer_->done = true;
    }
    writer_->wake.notify_one();
    writer_->thread.join();  // it writes what waits before it ends
}

void Settings::writeInBackground() {
    if (writer_) return;
    auto w = std::make_unique<Writer>();
    Writer* writer = w.get();
    try {
        w->thread = std::thread([this, writer] {
            std::unique_lock<std::mutex> lock(writer->mutex);
            while (true) {
                writer->wake.wait(lock, [writer] { return writer->done || writer->waiting; });
                if (!writer->waiting) break;  // done, and nothing left
                std::string data = std::move(*writer->waiting);
                writer->waiting.reset();
                writer->writing = true;
                lock.unlock();
                std::string why;
                const bool ok = writeFile(data, why);
                lastWriteOk_ = ok;
                if (!ok) logWarning("Stored settings '" + path_ + "' could not be written (" + why + ")");
                lock.lock();
                writer->writing = false;
                writer->written.notify_all();
            }
        });
    } catch (const std::system_error&) {
        return;  // no thread to be had: written at once, as before
    }
    writer_ = std::move(w);
}

void Settings::flush() {
    if (!writer_) return;
    std::unique_lock<std::mutex> lock(writer_->mutex);
    writer_->written.wait(lock, [this] { return !writer_->waiting && !writer_->writing; });
}

void Settings::save() {
    std::string data;
    try {
        Json doc = Json::object();
        for (auto& [k, v] : values_) {
            if (const int* i = std::get_if<int>(&v)) doc[k] = *i;
            else doc[k] = std::get<std::string>(v);
        }
        // Invalid UTF-8 in a text is replaced rather than thrown on.
        data = doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    } catch (const std::exception& e) {
        lastWriteOk_ = false;
        logWarning("Stored settings '" + path_ + "' could not be written (" + e.what() + ")");
        return;
    }
    if (writer_) {
        {
            std::lock_guard<std::mutex> lock(writer_->mutex);
            writer_->waiting = std::move(data);
        }
        writer_->wake.notify_one();
        return;
    }
    std::string why;
    lastWriteOk_ = writeFile(data, why);
    if (!lastWriteOk_) logWarning("Stored settings '" + path_ + "' could not be written (" + why + ")");
}

bool Settings::writeFile(const std::string& data, std::string& why) const {
    std::string tmp;
    int fd = -1;
    auto fail = [&](const std::string& what) {
        if (fd >= 0) ::close(fd);
        if (!tmp.empty()) ::unlink(tmp.c_str());
        why = what;
        return false;
    };
    try {
        std::error_code ec;
        fs::create_directories(folderOf(path_), ec);  // the folder may have been removed meanwhile
        std::string pattern = path_ + ".tmpXXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        fd = ::mkstemp(name.data());
        if (fd < 0) return fail(std::string("temporary file: ") + std::strerror(errno));
        tmp = name.data();
        ::fchmod(fd, 0644);
        // write() to the descriptor is unbuffered, so there is nothing to fflush;
        // fsync puts the bytes on the disk before the rename makes them the file.
        if (!writeAll(fd, data)) return fail(std::strerror(errno));
        if (::fsync(fd) != 0) return fail(std::string("fsync: ") + std::strerror(errno));
        if (::close(fd) != 0) {
            fd = -1;
            return fail(std::string("close: ") + std::strerror(errno));
        }
        fd = -1;
        if (::rename(tmp.c_str(), path_.c_str()) != 0) return fail(std::string("rename: ") + std::strerror(errno));
        tmp.clear();
        // The rename lives in the folder: sync it so it survives a power cut.
        int dir = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
#ifdef __EMSCRIPTEN__
        // In a browser the folder lives in memory: the page copies it into the
        // browser's storage now that the new file is whole.
        EM_ASM({ if (Module.persistFiles) Module.persistFiles(); });
#endif
        return true;
    } catch (const std::exception& e) {
        return fail(e.what());
    } catch (...) {
        return fail("unexpected failure");
    }
}

}  // namespace eng
