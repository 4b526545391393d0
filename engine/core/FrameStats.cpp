// Frame timing and its summary.
#include "core/FrameStats.h"

#include <time.h>

#include <algorithm>
#include <cmath>

#include "platform/Platform.h"

namespace eng {

namespace {

// Times frames and scene loads and sums them up on request. Times are counted in logarithmic bins,
// and a quantile is found by counting up from the shortest. A frame runs from frameBegin to
// frameEnd, and a shown load between them is taken out of its time. loadEnd also switches the
// per-scene pointers, so the frame a load falls in already counts for the new scene. Draw calls,
// rasters and fill arrive as running totals and are charged as differences from the last reading.
double msBetween(FrameStats::Clock::time_point a, FrameStats::Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The calling thread's CPU time; negative where it cannot be read (a page).
double threadCpuMs() {
#ifdef __EMSCRIPTEN__
    return -1;
#else
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return -1;
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
#endif
}

}  // namespace

// ---------------------------------------------------------------- time bins

static double perBin() {
    static const double p = std::log(TimeHistogram::kWidth);
    return p;
}
static int topBin() {
    // kMostMs itself falls in bin 20734 (log 1e9 / log 1.001 is about 20733.6), so the + 2 puts
    // the catch-all bin just past it.
    static const int t = int(std::log(TimeHistogram::kMostMs / TimeHistogram::kLeastMs) / perBin()) + 2;
    return t;
}

// Bin 0 also keeps zero away from the logarithm. Example: 1 ms is 10000 times kLeastMs, about
// 9214.9 bin widths up, so it lands in bin 9215.
int TimeHistogram::binOf(double ms) {
    if (ms <= kLeastMs) return 0;
    return std::min(topBin(), int(std::log(ms / kLeastMs) / perBin()) + 1);
}

void TimeHistogram::add(double ms) {
    ms = std::max(0.0, ms);
    min_ = count_ == 0 ? ms : std::min(min_, ms);
    max_ = std::max(max_, ms);
    ++count_;
    const int k = binOf(ms);
    if (counts_.empty()) first_ = k;
    // A bin below the kept range moves its start: with first_ at 10 and k at 7, three zeros go in
    // front, so the older counts still match their bins.
    if (k < first_) {
        counts_.insert(counts_.begin(), size_t(first_ - k), 0);
        first_ = k;
    }
    if (size_t(k - first_) >= counts_.size()) counts_.resize(size_t(k - first_) + 1);
    ++counts_[size_t(k - first_)];
}

double TimeHistogram::quantile(double q) const {
    if (count_ == 0) return 0;
    // The rank counts from 0: 100 times at q = 0.99 give 98.01 + 0.5, cut to 98, the second
    // longest. The loop stops at the first bin whose running count passes k.
    const uint64_t k = std::min(count_ - 1, uint64_t(q * double(count_ - 1) + 0.5));
    uint64_t seen = 0;
    size_t i = 0;
    while (i + 1 < counts_.size() && (seen += counts_[i]) <= k) ++i;
    // Bin b (1 to the top one) spans kLeastMs * kWidth^(b - 1) to kLeastMs * kWidth^b;
    // the top one holds everything longer.
    const int b = first_ + int(i);
    if (b == topBin()) return max_;
    const double middle = b == 0 ? kLeastMs / 2 : kLeastMs * std::pow(kWidth, double(b) - 0.5);
    // A bin's middle can lie outside the times added; the clamp makes a lone time read back
    // exactly.
    return std::clamp(middle, min_, max_);
}

// ---------------------------------------------------------------- frames and loads

FrameStats::FrameStats(Clock::time_point processStart) : processStart_(processStart) {}

void FrameStats::frameBegin() {
    frameStart_ = Clock::now();
    cpuStart_ = threadCpuMs();
    loadMsThisFrame_ = loadCpuThisFrame_ = 0;
}

void FrameStats::loadBegin() {
    loadStart_ = Clock::now();
    loadCpuStart_ = threadCpuMs();
}

void FrameStats::loadEnd(const std::string& scene, bool shown, const RenderCounters* c) {
    // Moves only the after-load baselines. lastRasters_ stays, so the load's rasters still enter
    // the run's totals at the next frameEnd with counters.
    if (c) {
        afterRasters_ = c->rasters;
        afterTextRasters_ = c->textRasters;
        afterUploads_ = c->pixelUploads;
    }
    double ms = msBetween(loadStart_, Clock::now());
    const double cpu = threadCpuMs() - loadCpuStart_;
    Load l;
    l.scene = scene;
    l.ms = ms;
    l.shown = shown;
    l.firstFrame = drawnFrames_;
    loads_.push_back(l);
    // Map entries keep their address as other scenes are added, so these pointers stay valid; a
    // scene loaded again adds to its old entry.
    sceneNow_ = &sceneFrames_[scene];
    cpuNow_ = &sceneCpu_[scene];
    fillNow_ = &sceneFill_[scene];
    cachesNow_ = &sceneCaches_[scene];
    if (c) lastScreensFilled_ = c->screensFilled;
    if (!shown) return;
    // Summed, as a frame may hold several loads. A 250 ms frame with a 240 ms load counts as 10
    // ms.
    loadMsThisFrame_ += ms;
    loadCpuThisFrame_ += cpu;
    afterLoad_ = kAfterLoadFrames;
}

void FrameStats::frameEnd(const RenderCounters* c) {
    auto now = Clock::now();
    // The load is counted on its own: the curtain is closed while it runs.
    double ms = std::max(0.0, msBetween(frameStart_, now) - loadMsThisFrame_);
    frames_.add(ms);
    if (sceneNow_) sceneNow_->add(ms);
    if (const double cpu = threadCpuMs(); cpuNow_ && cpu >= 0 && cpuStart_ >= 0)
        cpuNow_->add(std::max(0.0, cpu - cpuStart_ - loadCpuThisFrame_));
    Load* after = afterLoad_ > 0 && !loads_.empty() ? &loads_.back() : nullptr;
    if (after) {
        worstAfterLoadMs_ = std::max(worstAfterLoadMs_, ms);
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
        uint64_t calls = c->drawCalls - lastDrawCalls_, rasters = c->rasters - lastRasters_;
        lastDrawCalls_ = c->drawCalls;
        if (fillNow_) {
            const double screens = c->screensFilled - lastScreensFilled_;
            fillNow_->total += screens;
            fillNow_->most = std::max(fillNow_->most, screens);
            ++fillNow_->frames;
        }
        lastScreensFilled_ = c->screensFilled;
        if (cachesNow_) {
            cachesNow_->art = std::max(cachesNow_->art, c->artBytes);
            cachesNow_->artAhead = std::max(cachesNow_->artAhead, c->artAheadBytes);
            cachesNow_->text = std::max(cachesNow_->text, c->textBytes);
        }
        lastRasters_ = c->rasters;
        drawCalls_ += calls;
        rasters_ += rasters;
        // The first drawn frame is left out: its difference takes in everything rastered before
        // it, the first load's work included.
        if (drawnFrames_ > 0) rastersAfterStart_ += rasters;
        maxRasters_ = std::max(maxRasters_, rasters);
        ++drawnFrames_;
    }
}

FrameStats::Summary FrameStats::summary() const {
    Summary s;
    s.frames = frames_.count();
    s.medianMs = frames_.quantile(0.5);
    s.p99Ms = frames_.quantile(0.99);
    s.worstMs = frames_.max();
    s.worstAfterLoadMs = worstAfterLoadMs_;
    s.firstFrameMs = firstFrameMs_;
    if (drawnFrames_ > 0) {
        s.drawCallsPerFrame = double(drawCalls_) / double(drawnFrames_);
        s.rastersPerFrame = double(rasters_) / double(drawnFrames_);
    }
    s.rasters = rasters_;
    s.rastersAfterStart = rastersAfterStart_;
    s.maxRastersInAFrame = maxRasters_;
    s.loads = loads_;
    for (const auto& [scene, fill] : sceneFill_)
        if (fill.frames > 0) s.fill[scene] = fill;
    for (const auto& [scene, cpu] : sceneCpu_)
        if (cpu.count() > 0) s.cpuMedianMs[scene] = cpu.quantile(0.5);
    // Caches has no frame count, so the fill's stands in: both are updated by the same frames.
    for (const auto& [scene, caches] : sceneCaches_)
        if (sceneFill_.count(scene) && sceneFill_.at(scene).frames > 0) s.caches[scene] = caches;
    // Each scene's median over all its frames, every visit.
    double worstRatio = -1;
    for (size_t i = 0; i < s.loads.size(); ++i) {
        Load& l = s.loads[i];
        auto scene = sceneFrames_.find(l.scene);
        l.sceneMedianMs = scene == sceneFrames_.end() ? 0 : scene->second.quantile(0.5);
        // Starting from -1 lets a shown load with ratio 0 be picked, and the earliest of equals
        // wins. A 30 ms worst over a 10 ms median (3) beats 50 over 25 (2).
        if (l.shown && l.ratio() > worstRatio) {
            worstRatio = l.ratio();
            s.worstLoad = int(i);
        }
    }
    return s;
}

}  // namespace eng
