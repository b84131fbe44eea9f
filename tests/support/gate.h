// Holding threads without wall-clock sleeps: a gate a worker waits at until the test opens it,
// and a bounded wait for a condition that another thread makes true. Standard library only.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace test_support {

// A thread calls pass(): it marks the gate entered and waits until open() (at most 10 s, so a
// broken test fails instead of hanging). The test waits for entered(), acts, then opens.
class Gate {
public:
    void open() {
        std::lock_guard<std::mutex> lock(_m);
        _open = true;
        _cv.notify_all();
    }
    void pass() {
        _entered.store(true);
        std::unique_lock<std::mutex> lock(_m);
        _cv.wait_for(lock, std::chrono::seconds(10), [this] { return _open; });
    }
    bool entered() const { return _entered.load(); }

private:
    std::mutex _m;
    std::condition_variable _cv;
    bool _open = false;
    std::atomic<bool> _entered{false};
};

// Yields until `done` holds; false after 10 s.
inline bool wait_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace test_support
