// What a run's frames cost, for --stats and the benchmarks: the time of every
// frame, the frames right after each scene load, the loads themselves, and
// the renderer's draw calls and rasters. Only observes: nothing in the game
// reads it, so a run with it is the same run as one without.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct RenderCounters;

class FrameStats {
public:
    using Clock = std::chrono::steady_clock;

    explicit FrameStats(Clock::time_point processStart = Clock::now());

    void frameBegin();
    void loadBegin();
    // `shown`: the frames after it show the scene first (false for the one
    // loaded before the first frame, which counts in the start time instead).
    // `counters`: the renderer's at the end of the load, so that what the
    // frames after it make is told apart from what the load made ahead.
    void loadEnd(const std::string& scene, bool shown = true, const RenderCounters* counters = nullptr);
    // After the frame is drawn and shown (before any wait for the display).
    void frameEnd(const RenderCounters* counters);

    // A scene load and the frames that first show it (none for the load
    // before the first frame): the worst of them against the scene's own
    // median frame (all its frames, every visit), and what they made.
    struct Load {
        std::string scene;
        double ms = 0;
        bool shown = false;
        double worstAfterMs = 0, sceneMedianMs = 0;
        uint64_t rastersAfter = 0, textRastersAfter = 0, pixelUploadsAfter = 0;
        double ratio() const { return sceneMedianMs > 0 ? worstAfterMs / sceneMedianMs : 0; }
    };
    struct Summary {
        double medianMs = 0, p99Ms = 0, worstMs = 0;
        double worstAfterLoadMs = 0;  // the frames that first show a loaded scene
        // The load whose worst frame after it is the most over its scene's median; -1: none shown.
        int worstLoad = -1;
        double firstFrameMs = 0;      // from the process start to the first frame shown
        double drawCallsPerFrame = 0, rastersPerFrame = 0;
        uint64_t rasters = 0, rastersAfterStart = 0, maxRastersInAFrame = 0;
        uint64_t frames = 0;
        std::vector<Load> loads;
    };
    Summary summary() const;

    // Frames after a load that count as "right after" it (the load's own frame included).
    static constexpr int kAfterLoadFrames = 3;

private:
    Clock::time_point processStart_, frameStart_, loadStart_;
    double loadMsThisFrame_ = 0;
    int afterLoad_ = 0;
    bool firstShown_ = false;
    double firstFrameMs_ = 0;
    std::vector<float> frameMs_;
    std::vector<float> afterLoadMs_;
    // Loads in order; each one's frames run from its first frame to the next's.
    std::vector<Load> loads_;
    std::vector<size_t> loadFirstFrame_;
    // The renderer's counters as the last frame (or load) left them.
    uint64_t afterRasters_ = 0, afterTextRasters_ = 0, afterUploads_ = 0;
    uint64_t lastDrawCalls_ = 0, lastRasters_ = 0, drawCalls_ = 0, rasters_ = 0, rastersAfterStart_ = 0;
    uint64_t maxRasters_ = 0, drawnFrames_ = 0;
};

}  // namespace eng
