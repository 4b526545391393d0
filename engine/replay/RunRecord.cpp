// Run records: writing them while a run plays, reading them back and feeding
// them to the engine.
#include "replay/RunRecord.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Engine.h"
#include "core/JsonNumbers.h"
#include "scene/WorldHash.h"

namespace eng {

namespace {

// Stores a run as one JSON object per line and plays it back through the same engine callbacks.
// The recorder writes a header, then timing, size changes and input by frame, batches of world
// hashes, periodic snapshots and an end line. Reading checks the whole record before a RunReplay
// is returned. On replay, recorded input replaces the live input and world hashes are compared
// until the first mismatch, which a snapshot then explains. Both sides need attach before the
// first frame and frameEnded after each one; the recorder also needs finish.
constexpr const char* kFormat = "pizza-counter run";
constexpr int kVersion = 1;
constexpr size_t kHashesPerLine = 60;

using Json = nlohmann::json;
using Kind = InputEvent::Kind;

// These words are part of the file format: kindFrom looks them up here, so changing one makes
// earlier records unreadable.
const char* kindName(Kind k) {
    switch (k) {
        case Kind::PointerDown: return "down";
        case Kind::PointerMove: return "move";
        case Kind::PointerUp: return "up";
        case Kind::Back: return "back";
        case Kind::Quit: return "quit";
        case Kind::Resumed: return "resumed";
    }
    return "?";
}

std::optional<Kind> kindFrom(const std::string& s) {
    // A kind left out of this list would be written by kindName but refused on reading.
    for (Kind k : {Kind::PointerDown, Kind::PointerMove, Kind::PointerUp, Kind::Back, Kind::Quit, Kind::Resumed})
        if (s == kindName(k)) return k;
    return std::nullopt;
}

// ---------------------------------------------------------------- reading

// Reads one record file line by line; every problem names the line, and the
// field when one is to blame.
class Reader {
public:
    explicit Reader(std::string path) : path_(std::move(path)) {}
    [[noreturn]] void fail(const std::string& what) const {
        throw RecordError(path_ + (line_ ? ":" + std::to_string(line_) : std::string()) + ": " + what);
    }
    void setLine(size_t n) { line_ = n; }

    const Json& field(const Json& j, const char* key, const char* what) const {
        auto it = j.find(key);
        if (it == j.end()) fail(std::string("no \"") + key + "\" (" + what + ")");
        return *it;
    }
    int64_t whole(const Json& j, const char* key, int64_t lo, int64_t hi, const char* what) const {
        auto v = jsonWhole(field(j, key, what), lo, hi);
        if (!v) fail(std::string("\"") + key + "\" is not " + what);
        return *v;
    }
    std::string text(const Json& j, const char* key, const char* what) const {
        const Json& v = field(j, key, what);
        if (!v.is_string()) fail(std::string("\"") + key + "\" is not " + what);
        return v.get<std::string>();
    }
    uint64_t frame(const Json& j, const char* key) const {
        auto v = jsonWhole(field(j, key, "a frame number"), 0, kMaxFrame);
        if (!v) fail(std::string("\"") + key + "\" is not a frame number");
        return uint64_t(*v);
    }
    std::pair<int, int> size(const Json& j) const {
        const Json& s = field(j, "size", "[width, height]");
        std::optional<int64_t> w, h;
        if (s.is_array() && s.size() == 2) {
            w = jsonWhole(s[0], 1, kMaxSide);
            h = jsonWhole(s[1], 1, kMaxSide);
        }
        if (!w || !h) fail("\"size\" is not a screen size [width, height] of 1 to " + std::to_string(kMaxSide) + " pixels");
        return {int(*w), int(*h)};
    }

    static constexpr int64_t kMaxSide = 16384;
    static constexpr int64_t kMaxFrame = int64_t(1) << 40;

private:
    std::string path_;
    size_t line_ = 0;
};

RunHeader readHeader(const Json& j, const Reader& r) {
    auto format = j.find("format");
    if (format == j.end() || !format->is_string() || format->get<std::string>() != kFormat)
        r.fail("not a run record (its first line names no \"format\": \"pizza-counter run\")");
    auto version = j.find("version");
    // An empty result also compares unequal to kVersion, so a version of the wrong type ends here
    // too.
    if (version == j.end() || jsonWhole(*version, kVersion, kVersion) != kVersion)
        r.fail("\"version\" is not " + std::to_string(kVersion) + ": a run record of another version, or none");
    RunHeader h;
    const Json& seed = r.field(j, "seed", "a whole number");
    // Read as unsigned rather than through whole, whose int64_t range would refuse the upper half
    // of the seeds.
    if (!seed.is_number_unsigned()) r.fail("\"seed\" is not a whole number from 0");
    h.seed = seed.get<uint64_t>();
    h.fps = int(r.whole(j, "fps", 0, 1000, "a number of frames per second from 0 (real clock) to 1000"));
    std::tie(h.width, h.height) = r.size(j);
    // The recorder writes null for a run without settings; null and a missing key are treated
    // alike.
    if (auto it = j.find("settings"); it != j.end() && !it->is_null()) {
        if (!it->is_string()) r.fail("\"settings\" is not the settings file's text");
        h.settings = it->get<std::string>();
    }
    if (auto it = j.find("options"); it != j.end()) {
        if (!it->is_object()) r.fail("\"options\" is not an object");
        h.options = *it;
    }
    return h;
}

// Screen positions: far off the screen is still a place a finger can be, but
// not a number a float cannot hold.
constexpr double kMaxCoordinate = 1e7;

InputEvent readEvent(const Json& e, const Reader& r) {
    std::optional<double> x, y;
    std::optional<int64_t> finger;
    // The shape is tested before any other element is read, so e[0] is known to be a string by the
    // time kindFrom gets it.
    if (e.is_array() && e.size() == 4 && e[0].is_string()) {
        x = jsonNumber(e[1], -kMaxCoordinate, kMaxCoordinate);
        y = jsonNumber(e[2], -kMaxCoordinate, kMaxCoordinate);
        finger = jsonWhole(e[3], INT64_MIN, INT64_MAX);
    }
    if (!x || !y || !finger) r.fail("an input event of \"e\" is not [kind, x, y, finger]");
    auto kind = kindFrom(e[0].get<std::string>());
    if (!kind) r.fail("unknown input event \"" + e[0].get<std::string>() + "\" in \"e\"");
    InputEvent ev;
    ev.kind = *kind;
    ev.pos = {float(*x), float(*y)};
    ev.finger = *finger;
    return ev;
}

// The lines of a file, each read with a bound: a file without line breaks, or
// one that never ends, is refused once a line or the whole has read too much.
// A record's text given whole is read with the same bounds.
class LineSource {
public:
    static constexpr size_t kMaxLine = 16u << 20;
    static constexpr size_t kMaxFile = 256u << 20;

    // Only a regular file: a pipe, a device or a folder is refused before any
    // read (a pipe would wait for a writer for ever, a device never ends).
    LineSource(const std::string& path, const Reader& r) : r_(r) {
        // O_NONBLOCK lets opening a pipe return at once instead of waiting for a writer; it is
        // taken off again once the file is known to be regular.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd_ < 0) r.fail(std::string("cannot read the run record (") + std::strerror(errno) + ")");
        struct stat st {};
        // fstat asks about the open descriptor, so the file checked is the file read, whatever
        // happens to the path meanwhile.
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
            r.fail(S_ISDIR(st.st_mode) ? "a folder, not a run record" : "not a regular file: a run record is a file");
        if (uint64_t(st.st_size) > kMaxFile)
            r.fail("larger than " + std::to_string(kMaxFile >> 20) + " MB: not a run record");
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    }
    // Marks a string as content; without it this constructor could not be told from the one taking
    // a path. The bytes are copied into buf_, so they need not outlive the construction.
    struct Text {
        const std::string& bytes;
    };
    LineSource(Text text, const Reader& r) : r_(r), buf_(text.bytes) {
        if (buf_.size() > kMaxFile) r.fail("larger than " + std::to_string(kMaxFile >> 20) + " MB: not a run record");
    }
    ~LineSource() {
        if (fd_ >= 0) ::close(fd_);
    }
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;

    // The next line without its '\n'; false at the end.
    bool next(std::string& line) {
        line.clear();
        // A line may span several fills: with "ab" at the end of one and "c" plus a line break at
        // the start of the next, line grows from "ab" to "abc".
        for (;;) {
            size_t nl = buf_.find('\n', at_);
            size_t upTo = nl == std::string::npos ? buf_.size() : nl;
            // Checked before appending, so line never grows past kMaxLine; it already holds what
            // earlier fills gave.
            if (upTo - at_ > kMaxLine || line.size() + (upTo - at_) > kMaxLine)
                r_.fail("a line longer than " + std::to_string(kMaxLine >> 20) + " MB");
            line.append(buf_, at_, upTo - at_);
            if (nl != std::string::npos) {
                at_ = nl + 1;
                return true;
            }
            buf_.clear();
            at_ = 0;
            // Text after the last line break still counts as a line, while a file ending in a line
            // break gives no extra empty one.
            if (!fill()) return !line.empty();
        }
    }

private:
    bool fill() {
        if (fd_ < 0) return false;
        buf_.resize(1 << 16);
        for (;;) {
            ssize_t n = ::read(fd_, buf_.data(), buf_.size());
            // A signal can interrupt the read before any byte came; that is no error, so it is
            // tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) r_.fail(std::string("cannot read the run record (") + std::strerror(errno) + ")");
            buf_.resize(size_t(n));
            total_ += size_t(n);
            // The size was tested at opening, but the file can still grow while it is read.
            if (total_ > kMaxFile) r_.fail("larger than " + std::to_string(kMaxFile >> 20) + " MB: not a run record");
            return n > 0;
        }
    }
    const Reader& r_;
    int fd_ = -1;
    std::string buf_;
    size_t at_ = 0;
    size_t total_ = 0;
};

}  // namespace

// ---------------------------------------------------------------- recording

RunRecorder::RunRecorder(const std::string& path, const RunHeader& header) : path_(path), out_(path, std::ios::trunc) {
    if (!out_) throw RecordError(path + ": cannot write the run record here");
    Json h = {{"format", kFormat},     {"version", kVersion},
              {"seed", header.seed},   {"fps", header.fps},
              {"size", {header.width, header.height}},
              {"settings", header.settings ? Json(*header.settings) : Json(nullptr)},
              {"options", header.options}};
    out_ << h.dump() << '\n';
    // An fps of 0 is the real clock, where frame lengths vary and each dt has to be recorded.
    realClock_ = header.fps == 0;
}

// The frame-time callback starts a new pending_ line, the input callback adds to it and frameEnded
// writes it, so they must run in that order. The callbacks hold the recorder and the engine by
// address; both must stay in place while frames run.
void RunRecorder::attach(Engine& engine) {
    engine.onFrameTime([this, &engine](uint64_t frame, float& dt) {
        pending_ = Json{{"f", frame}};
        pendingFrame_ = frame;
        if (realClock_) pending_["dt"] = dt;
        int w = engine.platform().width(), h = engine.platform().height();
        if (w != lastW_ || h != lastH_) {
            // At frame 0 the first size seen is left out, as the header carries the starting size;
            // later changes are written.
            if (frame > 0 || lastW_ >= 0) pending_["size"] = {w, h};
            lastW_ = w;
            lastH_ = h;
        }
    });
    engine.onInput([this](uint64_t, std::vector<InputEvent>& events) {
        if (events.empty()) return;
        Json list = Json::array();
        for (const InputEvent& e : events) list.push_back({kindName(e.kind), e.pos.x, e.pos.y, e.finger});
        pending_["e"] = std::move(list);
    });
}

void RunRecorder::frameEnded(Engine& engine) {
    // A line holding only "f" says nothing, so it is skipped; the replay takes a missing frame as
    // one without input.
    if (pending_.size() > 1) out_ << pending_.dump() << '\n';
    pending_ = Json();
    // The engine has already counted the frame that just ended, so a frameCount() of 1 means frame
    // 0.
    uint64_t frame = engine.frameCount() - 1;
    if (hashes_.empty()) hashesFrom_ = frame;
    hashes_.push_back(worldHashText(engine.world()));
    if (hashes_.size() == kHashesPerLine) flushHashes();
    // Falls on the last frame of each block: were kSnapshotEvery 100, on frames 99, 199 and so on.
    if (frame % kSnapshotEvery == kSnapshotEvery - 1)
        out_ << Json{{"snap", frame}, {"objects", toJson(snapshot(engine.world()))}}.dump() << '\n';
}

void RunRecorder::flushHashes() {
    if (hashes_.empty()) return;
    // The first line has "h" 0 and covers frames 0 to 59, the next has "h" 60; the reader demands
    // that each starts where the last ended.
    out_ << Json{{"h", hashesFrom_}, {"v", hashes_}}.dump() << '\n';
    hashes_.clear();
}

void RunRecorder::finish(Engine& engine, const nlohmann::json& summary) {
    flushHashes();
    uint64_t frames = engine.frameCount();
    // The final frame gets a snapshot too, unless frameEnded just wrote one, so a replay that
    // parts late still finds something to compare. With no frames, frames - 1 would wrap.
    if (frames > 0 && (frames - 1) % kSnapshotEvery != kSnapshotEvery - 1)
        out_ << Json{{"snap", frames - 1}, {"objects", toJson(snapshot(engine.world()))}}.dump() << '\n';
    out_ << Json{{"end", frames}, {"hash", worldHashText(engine.world())}, {"summary", summary}}.dump() << '\n';
    out_.flush();
    // Stream errors stick, so this one test after the flush also catches writes that failed
    // earlier in the run.
    if (!out_) throw RecordError(path_ + ": the run record could not be written whole");
}

// ---------------------------------------------------------------- replaying

// One reading of a record's lines, from a file or from a text.
struct RecordReading {
    static RunReplay read(LineSource& in, Reader& r);
};

RunReplay RunReplay::load(const std::string& path) {
    Reader r(path);
    LineSource in(path, r);
    return RecordReading::read(in, r);
}

RunReplay RunReplay::fromText(const std::string& text, const std::string& name) {
    Reader r(name);
    LineSource in(LineSource::Text{text}, r);
    return RecordReading::read(in, r);
}

RunReplay RecordReading::read(LineSource& in, Reader& r) {
    RunReplay rp;
    std::string text;
    size_t n = 0;
    bool ended = false;
    uint64_t lastFrame = 0;
    bool anyFrame = false;
    for (;;) {
        r.setLine(n + 1);  // a line too long is refused while it is read
        if (!in.next(text)) break;
        ++n;
        if (ended) r.fail("more after the end line");
        // The false turns off exceptions: a bad line comes back as discarded and is reported with
        // its line number.
        Json j = Json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) r.fail("not a JSON object");
        if (n == 1) {
            rp.header_ = readHeader(j, r);
            continue;
        }
        if (j.contains("f")) {
            uint64_t f = r.frame(j, "f");
            // Gaps are allowed, as quiet frames have no line; repeats and steps back are not.
            if (anyFrame && f <= lastFrame) r.fail("frames out of order");
            anyFrame = true;
            lastFrame = f;
            RunReplay::Frame fr;
            if (auto it = j.find("dt"); it != j.end()) {
                auto dt = jsonNumber(*it, 0, 1);
                if (!dt) r.fail("\"dt\" is not a frame length of 0 to 1 s");
                fr.dt = float(*dt);
            }
            if (j.contains("size")) fr.size = r.size(j);
            if (auto it = j.find("e"); it != j.end()) {
                if (!it->is_array()) r.fail("\"e\" is not a list of input events");
                for (const auto& e : *it) fr.events.push_back(readEvent(e, r));
            }
            rp.input_[f] = std::move(fr);
        } else if (j.contains("h")) {
            uint64_t from = r.frame(j, "h");
            // A batch must start at the count read so far: after 60 hashes only "h" 60 will do.
            if (from != rp.hashes_.size()) r.fail("the frame hashes are not in one run from frame 0");
            const Json& v = r.field(j, "v", "a list of hashes");
            if (!v.is_array()) r.fail("\"v\" is not a list of hashes");
            for (const Json& one : v) {
                std::string h = one.is_string() ? one.get<std::string>() : std::string();
                // Sixteen hex digits fill exactly 64 bits, so stoull below can neither overflow
                // nor stop early.
                if (h.size() != 16 || h.find_first_not_of("0123456789abcdef") != std::string::npos)
                    r.fail("\"v\" holds " + one.dump() + ", which is not a hash of 16 hex digits");
                rp.hashes_.push_back(std::stoull(h, nullptr, 16));
            }
        } else if (j.contains("snap")) {
            uint64_t f = r.frame(j, "snap");
            const Json& objects = r.field(j, "objects", "the snapshot's objects");
            try {
                rp.snapshots_[f] = snapshotFromJson(objects);
            } catch (const std::exception& e) {
                r.fail(std::string("\"objects\": ") + e.what());
            }
        } else if (j.contains("end")) {
            rp.frames_ = r.frame(j, "end");
            rp.finalHash_ = r.text(j, "hash", "the final world hash");
            rp.summary_ = j.value("summary", Json(nullptr));
            ended = true;
        } else {
            r.fail("a line that is no header, frame, hash list, snapshot or end");
        }
    }
    // Problems from here on concern the whole file, so their messages drop the line number.
    r.setLine(0);
    if (n == 0) r.fail("empty: not a run record");
    if (!ended) r.fail("no end line: the recorded run was cut short");
    if (anyFrame && lastFrame >= rp.frames_) r.fail("input for a frame after the end");
    if (rp.hashes_.size() != rp.frames_) r.fail("the frame hashes do not cover every frame");
    return rp;
}

void RunReplay::attach(Engine& engine, std::function<void(int, int)> resize) {
    // The starting size comes from the header, so it is applied here, ahead of the frame
    // callbacks.
    resize(header_.width, header_.height);
    engine.onFrameTime([this, resize](uint64_t frame, float& dt) {
        auto it = input_.find(frame);
        if (it == input_.end()) return;
        if (it->second.dt) dt = *it->second.dt;
        if (it->second.size) resize(it->second.size->first, it->second.size->second);
    });
    engine.onInput([this](uint64_t frame, std::vector<InputEvent>& events) {
        // Live input is thrown away so that recorded events drive the run, but a live Quit is
        // kept, as one event ahead of the recorded ones, so the replay can still be closed.
        bool quit = std::any_of(events.begin(), events.end(), [](const InputEvent& e) { return e.kind == Kind::Quit; });
        events.clear();
        if (quit) events.push_back(InputEvent{Kind::Quit, {}, 0});
        auto it = input_.find(frame);
        if (it != input_.end()) events.insert(events.end(), it->second.events.begin(), it->second.events.end());
    });
}

void RunReplay::frameEnded(Engine& engine) {
    uint64_t frame = engine.frameCount() - 1;
    // Set once, at the first mismatch; from then on hashes are no longer compared.
    if (!partedAt_ && frame < hashes_.size() && worldHash(engine.world()) != hashes_[frame]) partedAt_ = frame;
    if (!partedAt_ || divergence_) return;
    // The explanation waits for a frame with a snapshot: parted at frame 130 with snapshots at 99
    // and 199, it is written at 199. Objects may match again by then, hence the second message.
    auto snap = snapshots_.find(frame);
    if (snap == snapshots_.end()) return;
    std::string where = "the replay parts from the record at frame " + std::to_string(*partedAt_);
    if (auto d = firstDifference(snap->second, snapshot(engine.world())))
        divergence_ = where + "; at frame " + std::to_string(frame) + " " + d->describe();
    else
        divergence_ = where + "; at frame " + std::to_string(frame) + " every object looks as recorded again";
}

bool RunReplay::finished(const Engine& engine) const { return engine.frameCount() >= frames_; }

}  // namespace eng
