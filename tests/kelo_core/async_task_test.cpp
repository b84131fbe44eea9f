#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/base/director.h"
#include "engine/base/ref.h"
#include "engine/base/scheduler.h"
#include "kelo/core/async_task.h"
#include "kelo/core/base/singleton.h"
#include "tests/support/gate.h"

namespace {

using kelo::AsyncTask;
using kelo::AsyncTaskRequest;

using test_support::Gate;

// What every request saw, shared by the test and the requests.
struct Log {
    std::mutex m;
    std::vector<int> processed;
    std::vector<int> readied;
    std::vector<std::thread::id> process_threads;
    std::vector<std::thread::id> ready_threads;
    std::vector<uint64_t> ready_frames;
    std::vector<int> deleted;
    std::atomic<int> processed_count{0};
};

class Recording : public AsyncTaskRequest {
public:
    static Recording* create(Log& log, int id, Gate* gate = nullptr) {
        auto* r = new Recording(log, id, gate);
        r->autorelease();
        return r;
    }
    ~Recording() override {
        std::lock_guard<std::mutex> lock(_log.m);
        _log.deleted.push_back(_id);
    }
    void process() override {
        if (_gate) {
            _gate->pass();
        }
        if (_throws) throw std::runtime_error("bad request");
        std::lock_guard<std::mutex> lock(_log.m);
        _log.processed.push_back(_id);
        _log.process_threads.push_back(std::this_thread::get_id());
        _log.processed_count.fetch_add(1);
    }
    void ready() override {
        std::lock_guard<std::mutex> lock(_log.m);
        _log.readied.push_back(_id);
        _log.ready_threads.push_back(std::this_thread::get_id());
        _log.ready_frames.push_back(engine::Director::getInstance()->getTotalFrames());
    }
    void cancel() override { _cancelled.store(true); }
    bool isCancelled() const override { return _cancelled.load(); }
    void set_throws() { _throws = true; }

private:
    Recording(Log& log, int id, Gate* gate) : _log(log), _id(id), _gate(gate) {}
    Log& _log;
    int _id;
    Gate* _gate;
    bool _throws = false;
    std::atomic<bool> _cancelled{false};
};

class AsyncTaskThreaded : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        main_thread = std::this_thread::get_id();
        worker = t_singleton<AsyncTask>::i();
    }
    void TearDown() override {
        t_singleton<AsyncTask>::destroy();
        engine::Director::destroyInstance();
        t_singletons::destroy_all();
    }
    void frame() { engine::Director::getInstance()->mainLoop(1.0f / 60); }
    // Waits (without running frames) until the worker has processed n requests.
    bool wait_processed(int n) {
        return wait_for([&] { return log.processed_count.load() >= n; });
    }
    // Bounded: gives up after 10 s.
    static bool wait_for(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::yield();
        }
        return true;
    }
    // Waits until n results sit in the finished queue since the last frame (each one queues a
    // resume of the hand-back for the main thread).
    bool wait_finished(size_t n) {
        return wait_for([&] {
            return engine::Director::getInstance()->getScheduler()->pendingMainThreadFunctions() >=
                   n;
        });
    }
    bool paused() const {
        return engine::Director::getInstance()->getScheduler()->isTargetPaused(worker);
    }
    std::vector<int> readied() {
        std::lock_guard<std::mutex> lock(log.m);
        return log.readied;
    }
    std::vector<int> deleted() {
        std::lock_guard<std::mutex> lock(log.m);
        return log.deleted;
    }

    Log log;
    AsyncTask* worker = nullptr;
    std::thread::id main_thread;
};

TEST_F(AsyncTaskThreaded, RequestsRunInOrderAndComeBackTogetherOnTheMainThread) {
    for (int id = 1; id <= 3; ++id) worker->addRequest(Recording::create(log, id));
    ASSERT_TRUE(wait_finished(3));
    EXPECT_TRUE(readied().empty());  // nothing comes back outside the frame loop
    frame();
    EXPECT_EQ(log.processed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(log.readied, (std::vector<int>{1, 2, 3}));
    for (auto id : log.process_threads) EXPECT_NE(id, main_thread);
    for (auto id : log.ready_threads) EXPECT_EQ(id, main_thread);
    EXPECT_EQ(log.ready_frames[0], log.ready_frames[2]);  // one frame
    frame();
    EXPECT_EQ(deleted().size(), 3u);  // references released, deferred one drained
}

TEST_F(AsyncTaskThreaded, HandBackIsPausedWhileNoResultWaits) {
    EXPECT_TRUE(paused());
    frame();
    EXPECT_TRUE(paused());
    worker->addRequest(Recording::create(log, 1));
    ASSERT_TRUE(wait_finished(1));
    frame();
    EXPECT_EQ(readied(), std::vector<int>{1});
    EXPECT_TRUE(paused());
}

TEST_F(AsyncTaskThreaded, CancelledRequestNeverCallsBack) {
    Gate gate;
    auto* blocker = Recording::create(log, 1, &gate);
    auto* before = Recording::create(log, 2);  // cancelled before the worker reaches it
    auto* after = Recording::create(log, 3);   // cancelled after its work, before hand-back
    worker->addRequest(blocker);
    worker->addRequest(before);
    worker->addRequest(after);
    before->cancel();
    gate.open();
    ASSERT_TRUE(wait_finished(3));  // all three in the finished queue, the third processed
    after->cancel();
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(log.processed, (std::vector<int>{1, 3}));
    EXPECT_EQ(readied(), std::vector<int>{1});
    EXPECT_EQ(deleted().size(), 3u);
}

TEST_F(AsyncTaskThreaded, RequestRemovedWhilePendingIsDroppedAndReleased) {
    Gate gate;
    worker->addRequest(Recording::create(log, 1, &gate));
    auto* removed = Recording::create(log, 2);
    worker->addRequest(removed);
    worker->addRequest(Recording::create(log, 3));
    ASSERT_TRUE(wait_for([&] { return gate.entered(); }));
    EXPECT_EQ(removed->getReferenceCount(), 2u);  // the deferred one and the queue's
    worker->removeRequest(removed);
    EXPECT_EQ(removed->getReferenceCount(), 1u);
    worker->removeRequest(nullptr);
    gate.open();
    ASSERT_TRUE(wait_finished(2));
    frame();
    EXPECT_EQ(log.processed, (std::vector<int>{1, 3}));
    EXPECT_EQ(readied(), (std::vector<int>{1, 3}));
    EXPECT_EQ(deleted().size(), 3u);
}

TEST_F(AsyncTaskThreaded, RequestRemovedWhileProcessingIsStillHandedBack) {
    Gate gate;
    auto* busy = Recording::create(log, 1, &gate);
    worker->addRequest(busy);
    ASSERT_TRUE(wait_for([&] { return gate.entered(); }));
    worker->removeRequest(busy);
    gate.open();
    ASSERT_TRUE(wait_finished(1));
    frame();
    EXPECT_EQ(readied(), std::vector<int>{1});
}

TEST_F(AsyncTaskThreaded, RequestRemovedWhileItsResultWaitsIsNotHandedBack) {
    auto* done = Recording::create(log, 1);
    worker->addRequest(done);
    ASSERT_TRUE(wait_finished(1));
    worker->removeRequest(done);
    frame();
    frame();
    EXPECT_TRUE(readied().empty());
    EXPECT_EQ(deleted(), std::vector<int>{1});
}

TEST_F(AsyncTaskThreaded, RequestAddedAsTheWorkerFallsAsleepIsProcessed) {
    for (int i = 1; i <= 1000; ++i) {
        worker->addRequest(Recording::create(log, i));
        ASSERT_TRUE(wait_processed(i)) << "request " << i << " was never picked up";
        if (i % 100 == 0) frame();
    }
    EXPECT_TRUE(wait_for([&] {
        frame();
        return readied().size() == 1000u;
    }));
}

TEST_F(AsyncTaskThreaded, ShutdownWithRequestsInFlight) {
    Gate gate;
    worker->addRequest(Recording::create(log, 1));
    ASSERT_TRUE(wait_finished(1));  // finished, not yet handed back
    worker->addRequest(Recording::create(log, 2, &gate));
    for (int id = 3; id <= 6; ++id) worker->addRequest(Recording::create(log, id));
    ASSERT_TRUE(wait_for([&] { return gate.entered(); }));
    // The gate must open only after the destructor has set its stop flag, or the worker would
    // go on to request 3. No gate can be placed there: the flag is set inside ~AsyncTask, just
    // after destroy() has cleared the instance, and nothing the worker or the test can see
    // changes in between. So the opener waits for the instance to be cleared and then leaves a
    // margin for those few steps of the destructor.
    std::thread opener([&] {
        wait_for([] { return !t_singleton<AsyncTask>::exists(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        gate.open();
    });
    t_singleton<AsyncTask>::destroy();  // waits for request 2, then leaves the loop
    opener.join();
    frame();
    frame();
    EXPECT_EQ(log.processed, (std::vector<int>{1, 2}));
    EXPECT_TRUE(readied().empty());
    EXPECT_EQ(deleted().size(), 6u);
}

TEST_F(AsyncTaskThreaded, ThrowingRequestDoesNotStopTheWorker) {
    auto* bad = Recording::create(log, 1);
    bad->set_throws();
    worker->addRequest(bad);
    worker->addRequest(Recording::create(log, 2));
    ASSERT_TRUE(wait_finished(2));
    frame();
    EXPECT_EQ(readied(), (std::vector<int>{1, 2}));
}

TEST_F(AsyncTaskThreaded, PairRequestCarriesItsResultBack) {
    std::pair<int, int> got{-1, -1};
    std::thread::id work_thread;
    worker->addRequest(kelo::Pair_async_task_request::create(
        [&] {
            work_thread = std::this_thread::get_id();
            return std::make_pair(3, 7);
        },
        [&](const std::pair<int, int>& r) { got = r; }));
    bool ready_without_work = false;
    worker->addRequest(kelo::Pair_async_task_request::create(
        nullptr,
        [&](const std::pair<int, int>& r) { ready_without_work = r == std::make_pair(0, 0); }));
    worker->addRequest(kelo::Pair_async_task_request::create(nullptr, nullptr));
    auto* last = Recording::create(log, 1);
    worker->addRequest(last);
    ASSERT_TRUE(wait_finished(4));
    frame();
    EXPECT_EQ(got, std::make_pair(3, 7));
    EXPECT_NE(work_thread, main_thread);
    EXPECT_TRUE(ready_without_work);
    EXPECT_EQ(readied(), std::vector<int>{1});
}

}  // namespace
