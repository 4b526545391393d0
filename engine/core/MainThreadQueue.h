// Work posted from other threads (the ads SDK's worker) and run on the main
// thread once per frame, in the order it was posted.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
public:
    void post(std::function<void()> f) {
        std::lock_guard<std::mutex> lock(mu_);
        pending_.push_back(std::move(f));
        posted_.store(true, std::memory_order_release);
    }
    // Runs what was posted before this call; work posted meanwhile waits a frame.
    // Most frames nothing was posted: that is told without taking the lock.
    void drain() {
        if (!posted_.load(std::memory_order_acquire)) return;
        std::vector<std::function<void()>> now;
        {
            std::lock_guard<std::mutex> lock(mu_);
            now.swap(pending_);
            posted_.store(false, std::memory_order_relaxed);
        }
        for (auto& f : now) f();
    }
    bool empty() const {
        std::lock_guard<std::mutex> lock(mu_);
        return pending_.empty();
    }

private:
    mutable std::mutex mu_;
    std::vector<std::function<void()>> pending_;
    std::atomic<bool> posted_{false};  // set with each post, cleared as the posts are taken
};

}  // namespace eng
