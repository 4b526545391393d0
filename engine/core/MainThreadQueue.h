// Work posted from other threads (the ads SDK's worker) and run on the main
// thread once per frame, in the order it was posted.
#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
public:
    void post(std::function<void()> f) {
        std::lock_guard<std::mutex> lock(mu_);
        pending_.push_back(std::move(f));
    }
    // Runs what was posted before this call; work posted meanwhile waits a frame.
    void drain() {
        std::vector<std::function<void()>> now;
        {
            std::lock_guard<std::mutex> lock(mu_);
            now.swap(pending_);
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
};

}  // namespace eng
