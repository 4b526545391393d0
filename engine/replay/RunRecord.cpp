// Run records: writing them while a run plays, reading them back and feeding
// them to the engine.
#include "replay/RunRecord.h"

#include <algorithm>

#include "Engine.h"
#include "scene/WorldHash.h"

namespace eng {

namespace {

// Writes a run as lines of JSON and plays such a file back through the engine. The recorder's
// hooks gather a frame's timing and input in pending_, and frameEnded() writes them with the
// world's hash and, at intervals, a snapshot. load() checks the whole file before a replay exists;
// the replay's hooks then put the recorded values in place of the live ones, and its frameEnded()
// compares hashes to find where the two runs part. Both frameEnded() methods must run once after
// each frame, since a hash is known by its position.
constexpr const char* kFormat = "pizza-counter run";
constexpr int kVersion = 1;
constexpr size_t kHashesPerLine = 60;

using Json = nlohmann::json;
using Kind = InputEvent::Kind;

// These words are part of the file format: changing one makes records already written unreadable.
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

// Searches through kindName(), so reading and writing cannot disagree on a word. A new kind must
// join this list as well as the switch, or it is written but refused on reading.
std::optional<Kind> kindFrom(const std::string& s) {
    for (Kind k : {Kind::PointerDown, Kind::PointerMove, Kind::PointerUp, Kind::Back, Kind::Quit, Kind::Resumed})
        if (s == kindName(k)) return k;
    return std::nullopt;
}

// ---------------------------------------------------------------- reading

// Reads one record file line by line; every problem names the line.
class Reader {
public:
    explicit Reader(std::string path) : path_(std::move(path)) {}
    [[noreturn]] void fail(const std::string& what) const {
        throw RecordError(path_ + (line_ ? ":" + std::to_string(line_) : std::string()) + ": " + what);
    }
    const std::string& path() const { return path_; }
    void setLine(size_t n) { line_ = n; }

    template <class T>
    T get(const Json& j, const char* key, const char* what) const {
        auto it = j.find(key);
        if (it == j.end()) fail(std::string("no \"") + key + "\" (" + what + ")");
        // A value of the wrong type makes the JSON library throw; it is turned into a RecordError
        // that names the key and the line.
        try {
            return it->get<T>();
        } catch (const std::exception&) {
            fail(std::string("\"") + key + "\" is not " + what);
        }
    }
    uint64_t frame(const Json& j, const char* key) const {
        auto it = j.find(key);
        // The type is tested first because get() would quietly convert -1 or 1.5 to some unsigned
        // number.
        if (it == j.end() || !it->is_number_unsigned()) fail(std::string("\"") + key + "\" is not a frame number");
        return it->get<uint64_t>();
    }

private:
    std::string path_;
    size_t line_ = 0;
};

RunHeader readHeader(const Json& j, const Reader& r) {
    if (!j.is_object() || j.value("format", "") != kFormat)
        r.fail("not a run record (its first line names no \"format\": \"pizza-counter run\")");
    if (j.value("version", 0) != kVersion) r.fail("a run record of another version than " + std::to_string(kVersion));
    RunHeader h;
    h.seed = r.get<uint64_t>(j, "seed", "a whole number");
    h.fps = r.get<int>(j, "fps", "a number of frames per second (0: real clock)");
    if (h.fps < 0 || h.fps > 1000) r.fail("\"fps\" is out of range");
    auto size = r.get<std::vector<int>>(j, "size", "[width, height]");
    if (size.size() != 2 || size[0] < 1 || size[1] < 1 || size[0] > 16384 || size[1] > 16384)
        r.fail("\"size\" is not a screen size");
    h.width = size[0];
    h.height = size[1];
    // A missing key and null both leave the settings unset, which is not the same as an empty
    // text.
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

InputEvent readEvent(const Json& e, const Reader& r) {
    // The shape is checked in full here so the conversions below cannot meet a wrong type. A valid
    // event looks like ["down", 120, 45.5, 0].
    if (!e.is_array() || e.size() != 4 || !e[0].is_string() || !e[1].is_number() || !e[2].is_number() ||
        !e[3].is_number_integer())
        r.fail("an input event is not [kind, x, y, finger]");
    auto kind = kindFrom(e[0].get<std::string>());
    if (!kind) r.fail("unknown input event \"" + e[0].get<std::string>() + "\"");
    InputEvent ev;
    ev.kind = *kind;
    ev.pos = {e[1].get<float>(), e[2].get<float>()};
    ev.finger = e[3].get<int64_t>();
    return ev;
}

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
    // With a fixed frame rate the header says enough; only a real clock needs each frame's length
    // written.
    realClock_ = header.fps == 0;
}

// The hooks hold this recorder and the engine by reference, so both must live as long as the hooks
// can be called.
void RunRecorder::attach(Engine& engine) {
    engine.onFrameTime([this, &engine](uint64_t frame, float& dt) {
        // Starts the frame's line afresh, so this hook has to run before the input hook adds to
        // it.
        pending_ = Json{{"f", frame}};
        pendingFrame_ = frame;
        if (realClock_) pending_["dt"] = dt;
        int w = engine.platform().width(), h = engine.platform().height();
        if (w != lastW_ || h != lastH_) {
            // In frame 0, while lastW_ is still negative, the size is only remembered: the header
            // already holds the starting size.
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
    // A size of 1 means the line holds nothing but its frame number, so it is skipped; the replay
    // takes an absent frame as one without input or changes.
    if (pending_.size() > 1) out_ << pending_.dump() << '\n';
    pending_ = Json();
    // frameCount() already includes the frame that just ended: a count of 1 means frame 0.
    uint64_t frame = engine.frameCount() - 1;
    if (hashes_.empty()) hashesFrom_ = frame;
    hashes_.push_back(worldHashText(engine.world()));
    if (hashes_.size() == kHashesPerLine) flushHashes();
    // Falls on the last frame of each interval: were the interval 100, on frames 99, 199 and so
    // on.
    if (frame % kSnapshotEvery == kSnapshotEvery - 1)
        out_ << Json{{"snap", frame}, {"objects", toJson(snapshot(engine.world()))}}.dump() << '\n';
}

// Writes the hashes gathered so far with the number of the first; the rest follow frame by frame.
// A run of 130 frames gives lines starting at 0, 60 and 120, the last one written by finish() with
// 10 hashes.
void RunRecorder::flushHashes() {
    if (hashes_.empty()) return;
    out_ << Json{{"h", hashesFrom_}, {"v", hashes_}}.dump() << '\n';
    hashes_.clear();
}

void RunRecorder::finish(Engine& engine, const nlohmann::json& summary) {
    // Must come before the end line, since load() refuses anything after it.
    flushHashes();
    uint64_t frames = engine.frameCount();
    // The last frame gets a snapshot too, unless frameEnded() has just written it. So wherever a
    // replay parts from the record, there is a snapshot at that frame or later to compare with.
    if (frames > 0 && (frames - 1) % kSnapshotEvery != kSnapshotEvery - 1)
        out_ << Json{{"snap", frames - 1}, {"objects", toJson(snapshot(engine.world()))}}.dump() << '\n';
    out_ << Json{{"end", frames}, {"hash", worldHashText(engine.world())}, {"summary", summary}}.dump() << '\n';
    // Flushing first brings out errors still hidden by the buffer. A failed stream stays failed,
    // so this one test also covers the earlier writes.
    out_.flush();
    if (!out_) throw RecordError(path_ + ": the run record could not be written whole");
}

// ---------------------------------------------------------------- replaying

RunReplay RunReplay::load(const std::string& path) {
    Reader r(path);
    std::ifstream in(path);
    if (!in) r.fail("cannot read the run record");
    RunReplay rp;
    std::string text;
    size_t n = 0;
    bool ended = false;
    uint64_t lastFrame = 0;
    bool anyFrame = false;
    while (std::getline(in, text)) {
        r.setLine(++n);
        if (text.size() > (64u << 20)) r.fail("a line longer than 64 MB");
        if (ended) r.fail("more after the end line");
        // Parsing without exceptions returns a discarded value for bad text, which the next line
        // reports with its line number.
        Json j = Json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) r.fail("not a JSON object");
        if (n == 1) {
            rp.header_ = readHeader(j, r);
            continue;
        }
        if (j.contains("f")) {
            uint64_t f = r.frame(j, "f");
            // Frame numbers must rise strictly, so a repeated frame is refused as well; gaps are
            // normal.
            if (anyFrame && f <= lastFrame) r.fail("frames out of order");
            anyFrame = true;
            lastFrame = f;
            Frame fr;
            if (j.contains("dt")) {
                float dt = r.get<float>(j, "dt", "a frame length");
                if (!(dt >= 0 && dt <= 1)) r.fail("\"dt\" is not a frame length");
                fr.dt = dt;
            }
            if (j.contains("size")) {
                auto s = r.get<std::vector<int>>(j, "size", "[width, height]");
                if (s.size() != 2 || s[0] < 1 || s[1] < 1 || s[0] > 16384 || s[1] > 16384) r.fail("\"size\" is not a screen size");
                fr.size = std::make_pair(s[0], s[1]);
            }
            if (auto it = j.find("e"); it != j.end()) {
                if (!it->is_array()) r.fail("\"e\" is not a list of input events");
                for (const auto& e : *it) fr.events.push_back(readEvent(e, r));
            }
            rp.input_[f] = std::move(fr);
        } else if (j.contains("h")) {
            uint64_t from = r.frame(j, "h");
            // Each list must begin where the previous one stopped, which makes the index in
            // hashes_ the frame number.
            if (from != rp.hashes_.size()) r.fail("the frame hashes are not in one run from frame 0");
            for (const auto& v : r.get<std::vector<std::string>>(j, "v", "a list of hashes")) {
                // Sixteen hex digits are exactly 64 bits, so after this check stoull can neither
                // fail nor overflow.
                if (v.size() != 16 || v.find_first_not_of("0123456789abcdef") != std::string::npos)
                    r.fail("\"" + v + "\" is not a hash");
                rp.hashes_.push_back(std::stoull(v, nullptr, 16));
            }
        } else if (j.contains("snap")) {
            uint64_t f = r.frame(j, "snap");
            auto it = j.find("objects");
            if (it == j.end()) r.fail("a snapshot without \"objects\"");
            try {
                rp.snapshots_[f] = snapshotFromJson(*it);
            } catch (const std::exception& e) {
                // Passes the snapshot reader's own message on with the path and line added.
                r.fail(e.what());
            }
        } else if (j.contains("end")) {
            rp.frames_ = r.frame(j, "end");
            rp.finalHash_ = r.get<std::string>(j, "hash", "a hash");
            rp.summary_ = j.value("summary", Json(nullptr));
            ended = true;
        } else {
            r.fail("a line that is no header, frame, hash list, snapshot or end");
        }
    }
    // What follows concerns the whole file, so the messages should not name its last line.
    r.setLine(0);
    if (n == 0) r.fail("empty: not a run record");
    if (!ended) r.fail("no end line: the recorded run was cut short");
    if (anyFrame && lastFrame >= rp.frames_) r.fail("input for a frame after the end");
    // Together with the check on each list's start, this gives every frame from 0 to the end
    // exactly one hash.
    if (rp.hashes_.size() != rp.frames_) r.fail("the frame hashes do not cover every frame");
    return rp;
}

// Sets the recorded starting size at once, before any frame, and keeps resize for the changes
// recorded later. The hooks point into this replay, so it must outlive their use.
void RunReplay::attach(Engine& engine, std::function<void(int, int)> resize) {
    resize(header_.width, header_.height);
    engine.onFrameTime([this, resize](uint64_t frame, float& dt) {
        auto it = input_.find(frame);
        // A frame without a line keeps the length the engine gave it.
        if (it == input_.end()) return;
        if (it->second.dt) dt = *it->second.dt;
        if (it->second.size) resize(it->second.size->first, it->second.size->second);
    });
    engine.onInput([this](uint64_t frame, std::vector<InputEvent>& events) {
        // Live input is thrown away so it cannot disturb the replay, except for a request to quit.
        // Several requests become one, placed ahead of the recorded events.
        bool quit = std::any_of(events.begin(), events.end(), [](const InputEvent& e) { return e.kind == Kind::Quit; });
        events.clear();
        if (quit) events.push_back(InputEvent{Kind::Quit, {}, 0});
        auto it = input_.find(frame);
        if (it != input_.end()) events.insert(events.end(), it->second.events.begin(), it->second.events.end());
    });
}

void RunReplay::frameEnded(Engine& engine) {
    uint64_t frame = engine.frameCount() - 1;
    // Only the first differing frame is kept, and from then on no hashes are computed. Frames
    // beyond the record are not compared.
    if (!partedAt_ && frame < hashes_.size() && worldHash(engine.world()) != hashes_[frame]) partedAt_ = frame;
    if (!partedAt_ || divergence_) return;
    // A hash tells that the worlds differ but not where, so the description waits for a frame with
    // a snapshot: parting at frame 130 with snapshots at 99 and 199, it is made at 199. The worlds
    // may look alike again by then, which gets its own message.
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
