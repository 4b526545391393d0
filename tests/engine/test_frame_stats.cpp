// Frame times kept in bins: the figures --stats prints (median, p99 and worst)
// read within 0.05% of what they would from every time kept, and the bins stay
// as few however long the run.
#include <algorithm>
#include <cmath>
#include <random>
#include <thread>

#include <time.h>
#include <vector>

#include <gtest/gtest.h>

#include "core/FrameStats.h"

namespace {

double exactQuantile(std::vector<double> v, double q) {
    size_t k = std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5));
    std::nth_element(v.begin(), v.begin() + long(k), v.end());
    return v[k];
}

TEST(FrameTimes, TheFiguresReadAsFromEveryTime) {
    struct Case {
        const char* what;
        double lo, hi;         // most frames, uniform between
        double spikeEvery;     // one frame in so many is a spike
        double spikeLo, spikeHi;
    } cases[] = {
        {"headless frames", 0.002, 0.05, 0, 0, 0},
        {"drawn frames with spikes after loads", 2, 20, 50, 40, 95},
        {"a few single frames", 5, 5.5, 0, 0, 0},
        {"stalls of seconds", 3, 9, 20, 150, 20000},
        {"no time at all", 0, 0, 0, 0, 0},
        {"a stall past the last bin", 3, 9, 4000, 2e5, 3e5},
    };
    for (const Case& c : cases) {
        for (int n : {1, 2, 7, 5000}) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << n << " frames");
            std::mt19937 rng{uint32_t(n)};
            std::uniform_real_distribution<double> most(c.lo, c.hi), spike(c.spikeLo, c.spikeHi);
            eng::TimeHistogram h;
            std::vector<double> all;
            for (int i = 0; i < n; ++i) {
                double ms = c.spikeEvery > 0 && i % int(c.spikeEvery) == 3 ? spike(rng) : most(rng);
                h.add(ms);
                all.push_back(ms);
            }
            EXPECT_EQ(h.count(), uint64_t(n));
            EXPECT_EQ(h.max(), *std::max_element(all.begin(), all.end()));
            for (double q : {0.5, 0.99}) {
                double want = exactQuantile(all, q);
                EXPECT_NEAR(h.quantile(q), want, 5e-4 * want) << "q " << q;
            }
        }
    }
    EXPECT_EQ(eng::TimeHistogram().quantile(0.5), 0);
}

// Ten hours of frames at 60 a second hold no more than a minute's.
TEST(FrameTimes, TheBinsDoNotGrowWithTheRun) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ms(0.5, 30);
    eng::TimeHistogram minute, hours;
    for (int i = 0; i < 3600; ++i) minute.add(ms(rng));
    for (int i = 0; i < 36000 * 60; ++i) hours.add(ms(rng));
    EXPECT_LE(hours.bins(), minute.bins() + 10);
}

}  // namespace

// The drawing thread's CPU time a frame, per scene: what the frame itself
// works, not the time it waits, and not the load behind the curtain in it.
TEST(FrameTimes, AFramesCpuTimeLeavesOutItsWaitsAndItsLoad) {
    auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    auto work = [&](double ms) {
        const double until = cpuMs() + ms;
        while (cpuMs() < until) {}
    };
    eng::FrameStats fs;
    fs.loadBegin();
    fs.loadEnd("busy", false);
    for (int i = 0; i < 5; ++i) {
        fs.frameBegin();
        work(3);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        fs.frameEnd(nullptr);
    }
    // A frame with a load in it: the loaded scene's frame does not count the load.
    fs.frameBegin();
    fs.loadBegin();
    work(20);
    fs.loadEnd("loaded");
    work(1);
    fs.frameEnd(nullptr);
    fs.frameBegin();
    fs.loadBegin();
    fs.loadEnd("after");
    fs.frameEnd(nullptr);
    const auto s = fs.summary();
    ASSERT_EQ(s.cpuMedianMs.count("busy"), 1u);
    EXPECT_NEAR(s.cpuMedianMs.at("busy"), 3, 1);
    EXPECT_NEAR(s.cpuMedianMs.at("loaded"), 1, 0.9);
}
