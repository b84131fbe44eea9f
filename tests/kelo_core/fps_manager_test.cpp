// Frame limiter: when the slow loop is entered and left, with the stop event's delay, and the
// renderer calls made from two threads staying in step with the flag.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/director.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/fps_manager.h"
#include "kelo/core/native/native.h"

namespace {

class FpsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        fps = t_singleton<kelo::FpsManager>::i();
        fps->set_slow_loop([this](bool slow) {
            std::lock_guard<std::mutex> lock(mutex);
            calls.push_back(slow);
        });
    }
    void TearDown() override {
        t_singletons::destroy_all();
        engine::Director::destroyInstance();
    }
    // Runs frames of 10 ms for `seconds`.
    void run(float seconds) {
        engine::Director::getInstance()->stepFrames(static_cast<int>(seconds * 100 + 0.5f), 0.01f);
    }
    std::vector<bool> taken() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<bool> out;
        out.swap(calls);
        return out;
    }

    kelo::FpsManager* fps = nullptr;
    std::mutex mutex;
    std::vector<bool> calls;
    int a = 0, b = 0;  // two animating objects
};

using Calls = std::vector<bool>;

class FpsManagerThreaded : public FpsManagerTest {};

}  // namespace

TEST_F(FpsManagerTest, SlowOnlyAStopDelayAfterTheLastOneEnds) {
    fps->setEnabled(true);
    EXPECT_EQ(taken(), Calls{true});  // nothing runs: slow at once

    fps->add(&a);  // the first one leaves the slow loop
    fps->add(&b);
    fps->add(&b);
    EXPECT_EQ(taken(), Calls{false});
    fps->remove(&a);
    run(0.3f);
    EXPECT_TRUE(taken().empty());

    fps->remove(&b);
    run(0.05f);
    EXPECT_TRUE(taken().empty());
    run(0.1f);
    EXPECT_EQ(taken(), Calls{true});
    EXPECT_TRUE(fps->isSlow());

    fps->remove(&b);  // not registered: no second stop event
    run(0.3f);
    EXPECT_TRUE(taken().empty());
}

TEST_F(FpsManagerTest, SomethingStartingWithinTheDelayKeepsTheNormalLoop) {
    fps->setEnabled(true);
    fps->add(&a);
    fps->remove(&a);
    taken();
    run(0.05f);
    fps->add(&b);
    run(0.3f);
    EXPECT_TRUE(taken().empty());
    EXPECT_FALSE(fps->isSlow());
}

TEST_F(FpsManagerTest, EnablingAndDisabling) {
    fps->setEnabled(true);
    fps->setEnabled(true);
    fps->setEnabled(false);
    fps->setEnabled(false);
    EXPECT_EQ(taken(), (Calls{true, false}));

    // Disabled: the last remove dispatches nothing and the loop stays normal.
    fps->add(&a);
    fps->remove(&a);
    run(0.3f);
    EXPECT_TRUE(taken().empty());

    // Enabled while something runs: no change until it ends.
    fps->add(&a);
    fps->setEnabled(true);
    EXPECT_TRUE(taken().empty());
    fps->remove(&a);
    run(0.2f);
    EXPECT_EQ(taken(), Calls{true});
    fps->resume();
    fps->resume();
    EXPECT_EQ(taken(), Calls{false});
}

TEST_F(FpsManagerTest, StopEventIsTheBusEvent) {
    fps->setEnabled(true);
    fps->resume();
    taken();
    t_singleton<kelo::EventManager>::i()->dispatch_event(kelo::FpsManager::FPS_MANAGER_STOP_ID);
    run(0.02f);
    EXPECT_EQ(taken(), Calls{true});
    EXPECT_EQ(kelo::FpsManager::FPS_MANAGER_STOP_ID, "fps_manager_stop_id");
}

TEST_F(FpsManagerTest, ConfigurationChangeLeavesTheSlowLoop) {
    fps->setEnabled(true);
    ASSERT_TRUE(fps->isSlow());
    std::thread java([] { native::onConfigurationChanged(); });
    java.join();
    EXPECT_FALSE(fps->isSlow());
    EXPECT_EQ(taken(), (Calls{true, false}));
}

TEST_F(FpsManagerThreaded, ResumeFromAnotherThreadStaysInStep) {
    fps->setEnabled(true);
    std::atomic<bool> done{false};
    std::thread java([&] {
        for (int i = 0; i < 2000; ++i) fps->resume();
        done = true;
    });
    for (int i = 0; i < 2000 && !done; ++i) fps->pause();
    java.join();
    std::vector<bool> seen = taken();
    // Every call changes the state: the calls alternate, and the last one is the flag.
    for (size_t i = 1; i < seen.size(); ++i) ASSERT_NE(seen[i], seen[i - 1]) << "call " << i;
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), fps->isSlow());
}
