// Recording a run and playing it back. A record holds what drives a run (the
// seed and options, the stored settings at the start, every frame's input
// events, its length when the clock is real, the screen size) and what the run
// looked like (the world hash after every frame, a snapshot every
// kSnapshotEvery frames and at the end), as JSON lines; the README describes
// the format. A replay feeds the recorded input to the engine, frame by frame,
// and says at which frame the world first looks different, with the first
// object and field that differ. Depends on Engine and replay/WorldState.
#pragma once
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Platform.h"
#include "replay/WorldState.h"

namespace eng {

class Engine;

// A record file that cannot be read: names the file, the line and the problem.
struct RecordError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct RunHeader {
    uint64_t seed = 1;
    int fps = 60;                // 0: frames of the real clock, each length recorded
    int width = 1280, height = 720;
    std::optional<std::string> settings;  // the stored-settings file's text at the start
    nlohmann::json options = nlohmann::json::object();  // the program's own choices (opaque here)
};

inline constexpr uint64_t kSnapshotEvery = 300;

class RunRecorder {
public:
    // Throws RecordError when the file cannot be written.
    RunRecorder(const std::string& path, const RunHeader& header);
    // Hooks into the engine's frames; call once, before the first step.
    void attach(Engine& engine);
    // After each step: the frame's hash, and a snapshot now and then.
    void frameEnded(Engine& engine);
    // The last line: frame count, final hash and the run's summary.
    void finish(Engine& engine, const nlohmann::json& summary);

private:
    void writeFrame(uint64_t frame);
    void flushHashes();
    std::string path_;
    std::ofstream out_;
    nlohmann::json pending_;  // this frame's line, written once the frame's input is known
    uint64_t pendingFrame_ = 0;
    std::vector<std::string> hashes_;
    uint64_t hashesFrom_ = 0;
    int lastW_ = -1, lastH_ = -1;
    bool realClock_ = false;
};

class RunReplay {
public:
    // Reads and checks the whole file; throws RecordError.
    static RunReplay load(const std::string& path);
    // The same from a record's text; `name` stands for the file in messages.
    static RunReplay fromText(const std::string& text, const std::string& name);

    const RunHeader& header() const { return header_; }
    uint64_t frames() const { return frames_; }
    const nlohmann::json& summary() const { return summary_; }
    const std::string& finalHash() const { return finalHash_; }

    // Feeds the recorded input, frame lengths and sizes (through `resize`) to the
    // engine in place of what the platform gives; a real Quit still quits.
    void attach(Engine& engine, std::function<void(int, int)> resize);
    // After each step: compares the frame's hash with the recorded one.
    void frameEnded(Engine& engine);
    bool finished(const Engine& engine) const;
    // Once the run has parted from the record: one line saying where.
    std::optional<std::string> divergence() const { return divergence_; }

private:
    friend struct RecordReading;
    struct Frame {
        std::optional<float> dt;
        std::optional<std::pair<int, int>> size;
        std::vector<InputEvent> events;
    };
    RunHeader header_;
    std::map<uint64_t, Frame> input_;
    std::vector<uint64_t> hashes_;  // by frame
    std::map<uint64_t, std::vector<ObjectState>> snapshots_;
    uint64_t frames_ = 0;
    std::string finalHash_;
    nlohmann::json summary_;
    std::optional<uint64_t> partedAt_;
    std::optional<std::string> divergence_;
};

}  // namespace eng
