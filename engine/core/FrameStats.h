// What a run's frames cost, for --stats and the benchmarks: frame times (kept
// as counts in bins, for the whole run and per scene, so a run of any length
// holds the same small amount), the frames right after each scene load, the
// loads themselves, and the renderer's draw calls and rasters. Only observes:
// nothing in the game reads it, so a run with it is the same run as one without.
#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace eng {

struct RenderCounters;

// Times in milliseconds, counted in bins each 0.1% wider than the one before,
// from 0.1 microsecond to 100 s (one more bin below, one above): a quantile
// reads within 0.05% of the one of the times themselves. Only the bins from
// the shortest time to the longest are kept, so its size is bounded by the
// spread of the times, not by how many were added; the largest time is kept
// as it was.
class TimeHistogram {
public:
    void add(double ms);
    // The time at quantile q (0 to 1) of those added, as the k-th smallest of
    // them with k = q * (n - 1) rounded (its bin's middle); 0 when none were added.
    double quantile(double q) const;
    double max() const { return max_; }
    uint64_t count() const { return count_; }
    size_t bins() const { return counts_.size(); }

    static constexpr double kLeastMs = 1e-4, kMostMs = 1e5, kWidth = 1.001;

private:
    static int binOf(double ms);
    std::vector<uint32_t> counts_;  // bins first_ on
    int first_ = 0;
    uint64_t count_ = 0;
    double min_ = 0, max_ = 0;
};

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
        uint64_t firstFrame = 0;  // the drawn frames before the first that shows it
        double ratio() const { return sceneMedianMs > 0 ? worstAfterMs / sceneMedianMs : 0; }
    };
    // The pixels a scene's drawn frames fill, in screens (every visit).
    struct Fill {
        double total = 0, most = 0;
        uint64_t frames = 0;
        double perFrame() const { return frames > 0 ? total / double(frames) : 0; }
    };
    // The most a scene's frames had the renderer's caches hold, in bytes.
    struct Caches {
        size_t art = 0, artAhead = 0, text = 0;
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
        std::map<std::string, Fill> fill;  // by scene
        std::map<std::string, Caches> caches;
        // By scene, the median of the drawing thread's own CPU time a frame
        // (every visit; none where it cannot be read). With software GL
        // drawing on that thread (LP_NUM_THREADS=0) it is the frame's work,
        // whatever else the machine is doing.
        std::map<std::string, double> cpuMedianMs;
    };
    Summary summary() const;

    // Frames after a load that count as "right after" it (the load's own frame included).
    static constexpr int kAfterLoadFrames = 3;

private:
    Clock::time_point processStart_, frameStart_, loadStart_;
    double loadMsThisFrame_ = 0;
    double cpuStart_ = -1, loadCpuStart_ = -1, loadCpuThisFrame_ = 0;  // the drawing thread's CPU ms
    std::map<std::string, TimeHistogram> sceneCpu_;
    TimeHistogram* cpuNow_ = nullptr;
    int afterLoad_ = 0;
    bool firstShown_ = false;
    double firstFrameMs_ = 0;
    TimeHistogram frames_;
    // Each scene's frames, every visit: a load's frames run from its first
    // frame to the next load's.
    std::map<std::string, TimeHistogram> sceneFrames_;
    TimeHistogram* sceneNow_ = nullptr;
    std::map<std::string, Fill> sceneFill_;
    Fill* fillNow_ = nullptr;
    std::map<std::string, Caches> sceneCaches_;
    Caches* cachesNow_ = nullptr;
    double lastScreensFilled_ = 0;
    double worstAfterLoadMs_ = 0;
    std::vector<Load> loads_;
    // The renderer's counters as the last frame (or load) left them.
    uint64_t afterRasters_ = 0, afterTextRasters_ = 0, afterUploads_ = 0;
    uint64_t lastDrawCalls_ = 0, lastRasters_ = 0, drawCalls_ = 0, rasters_ = 0, rastersAfterStart_ = 0;
    uint64_t maxRasters_ = 0, drawnFrames_ = 0;
};

}  // namespace eng
