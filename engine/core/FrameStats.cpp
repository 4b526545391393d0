// Frame timing and its summary.
#include "core/FrameStats.h"

#include <algorithm>

#include "platform/Platform.h"

namespace eng {

namespace {

// Times frames and scene loads and sums up what they cost. A frame runs from frameBegin() to
// frameEnd(), with loadBegin() and loadEnd() between them when a scene loads; a shown load's time
// is taken off its frame. The renderer's counters are read as running totals, so a cost is the
// difference from the values kept at an earlier frame or load. summary() computes its figures from
// the stored times and changes none of them.
double msBetween(FrameStats::Clock::time_point a, FrameStats::Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Nearest rank, without interpolation: of 10 values, q 0.5 gives index 5 and q 0.99 index 9, the
// largest. The vector is a copy because nth_element reorders it, and the frame times must stay in
// order.
double quantile(std::vector<float> v, double q) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5));
    std::nth_element(v.begin(), v.begin() + long(k), v.end());
    return v[k];
}

}  // namespace

FrameStats::FrameStats(Clock::time_point processStart) : processStart_(processStart) {
    frameMs_.reserve(1 << 16);
}

void FrameStats::frameBegin() {
    frameStart_ = Clock::now();
    loadMsThisFrame_ = 0;
}

void FrameStats::loadBegin() { loadStart_ = Clock::now(); }

void FrameStats::loadEnd(const std::string& scene, bool shown, const RenderCounters* c) {
    if (c) {
        afterRasters_ = c->rasters;
        afterTextRasters_ = c->textRasters;
        afterUploads_ = c->pixelUploads;
    }
    double ms = msBetween(loadStart_, Clock::now());
    Load l;
    l.scene = scene;
    l.ms = ms;
    l.shown = shown;
    loads_.push_back(l);
    // The frame that runs the load is not stored yet, so this is its index and it counts for the
    // new scene.
    loadFirstFrame_.push_back(frameMs_.size());
    if (!shown) return;
    loadMsThisFrame_ += ms;
    afterLoad_ = kAfterLoadFrames;
}

void FrameStats::frameEnd(const RenderCounters* c) {
    auto now = Clock::now();
    // The load is counted on its own: the curtain is closed while it runs.
    double ms = std::max(0.0, msBetween(frameStart_, now) - loadMsThisFrame_);
    frameMs_.push_back(float(ms));
    Load* after = afterLoad_ > 0 && !loads_.empty() ? &loads_.back() : nullptr;
    if (after) {
        afterLoadMs_.push_back(float(ms));
        after->worstAfterMs = std::max(after->worstAfterMs, ms);
        --afterLoad_;
    }
    if (c) {
        if (after) {
            after->rastersAfter += c->rasters - afterRasters_;
            after->textRastersAfter += c->textRasters - afterTextRasters_;
            after->pixelUploadsAfter += c->pixelUploads - afterUploads_;
        }
        afterRasters_ = c->rasters;
        afterTextRasters_ = c->textRasters;
        afterUploads_ = c->pixelUploads;
        if (!firstShown_) {
            firstShown_ = true;
            firstFrameMs_ = msBetween(processStart_, now);
        }
        // These baselines move only here, not in loadEnd(), so rasters made during a load count in
        // its frame's totals though not in the load's rastersAfter.
        uint64_t calls = c->drawCalls - lastDrawCalls_, rasters = c->rasters - lastRasters_;
        lastDrawCalls_ = c->drawCalls;
        lastRasters_ = c->rasters;
        drawCalls_ += calls;
        rasters_ += rasters;
        // The first drawn frame is left out: its difference holds everything made since the start.
        if (drawnFrames_ > 0) rastersAfterStart_ += rasters;
        maxRasters_ = std::max(maxRasters_, rasters);
        ++drawnFrames_;
    }
}

FrameStats::Summary FrameStats::summary() const {
    Summary s;
    s.frames = frameMs_.size();
    s.medianMs = quantile(frameMs_, 0.5);
    s.p99Ms = quantile(frameMs_, 0.99);
    s.worstMs = frameMs_.empty() ? 0 : *std::max_element(frameMs_.begin(), frameMs_.end());
    s.worstAfterLoadMs = afterLoadMs_.empty() ? 0 : *std::max_element(afterLoadMs_.begin(), afterLoadMs_.end());
    s.firstFrameMs = firstFrameMs_;
    if (drawnFrames_ > 0) {
        s.drawCallsPerFrame = double(drawCalls_) / double(drawnFrames_);
        s.rastersPerFrame = double(rasters_) / double(drawnFrames_);
    }
    s.rasters = rasters_;
    s.rastersAfterStart = rastersAfterStart_;
    s.maxRastersInAFrame = maxRasters_;
    s.loads = loads_;
    // Each scene's median over all its frames, every visit.
    std::vector<float> sceneFrames;
    // Below any ratio, so a shown load whose ratio is 0 can still be picked; on a tie the earlier
    // load stays.
    double worstRatio = -1;
    for (size_t i = 0; i < s.loads.size(); ++i) {
        Load& l = s.loads[i];
        sceneFrames.clear();
        for (size_t j = 0; j < loads_.size(); ++j) {
            if (loads_[j].scene != l.scene) continue;
            // With loads at frames 0 and 100 and 250 frames in all, the ranges are [0, 100) and
            // [100, 250). Two loads in one frame leave the first an empty range.
            size_t from = loadFirstFrame_[j], to = j + 1 < loads_.size() ? loadFirstFrame_[j + 1] : frameMs_.size();
            sceneFrames.insert(sceneFrames.end(), frameMs_.begin() + long(from), frameMs_.begin() + long(to));
        }
        l.sceneMedianMs = quantile(sceneFrames, 0.5);
        if (l.shown && l.ratio() > worstRatio) {
            worstRatio = l.ratio();
            s.worstLoad = int(i);
        }
    }
    return s;
}

}  // namespace eng
