/*
 * Checks when delayed callbacks fire, counted in frames, and that their captures are released
 * afterwards. A test schedules through kelo::delayer, then calls step(), which advances the
 * fixture's frame counter and runs the Director's main loop. Callbacks record the frame they ran
 * in, so one comparison of a vector proves both the moment and that there was no second call.
 */
#include "kelo/core/delayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/base/director.h"
#include "kelo/core/base/singleton.h"

namespace {

class Delayer : public ::testing::Test {
protected:
    // A fresh Director leaves no delay pending from an earlier test.
    void SetUp() override { engine::Director::destroyInstance(); }
    void TearDown() override {
        engine::Director::destroyInstance();
        t_singletons::destroy_all();
    }

    // Frames are numbered from 1; frame() inside a callback is the frame running it.
    void step(int frames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) {
            ++_frame;
            engine::Director::getInstance()->mainLoop(dt);
        }
    }
    int frame() const { return _frame; }

    int _frame = 0;
};

}  // namespace

TEST_F(Delayer, TwoTickDelaysFireOnceEachThreeFramesAfterTheirCall) {
    std::vector<int> a;
    std::vector<int> b;
    kelo::delayer::delay_by_ticks([&, this] { a.push_back(frame()); }, 3);
    const int a_called = frame();
    step(1);
    kelo::delayer::delay_by_ticks([&, this] { b.push_back(frame()); }, 3);
    const int b_called = frame();
    // The first delay is called at frame 0 and fires in frame 3, the second at frame 1 and fires
    // in frame 4. The spare frames would expose a repeat.
    step(10);
    EXPECT_EQ(a, (std::vector<int>{a_called + 3}));
    EXPECT_EQ(b, (std::vector<int>{b_called + 3}));
}

TEST_F(Delayer, TickCountsBelowOneMeanTheNextFrame) {
    struct Case {
        int n;
        int fires_after;
    };
    const Case cases[] = {{1, 1}, {0, 1}, {-5, 1}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // The callback holds this vector by reference, so the delay has to fire within the five
        // steps below, before the vector goes out of scope.
        std::vector<int> fired;
        const int called = frame();
        kelo::delayer::delay_by_ticks([&, this] { fired.push_back(frame()); }, c.n);
        step(5);
        EXPECT_EQ(fired, (std::vector<int>{called + c.fires_after}));
    }
}

TEST_F(Delayer, TimeDelayFiresOnceAfterItsSeconds) {
    std::vector<int> fired;
    const int called = frame();
    kelo::delayer::delay_by_time([&, this] { fired.push_back(frame()); }, 0.5f);
    step(1, 0.25f);
    EXPECT_TRUE(fired.empty());
    // The second quarter second brings the total to exactly 0.5, so the delay fires in that frame;
    // the other five must add nothing.
    step(6, 0.25f);
    EXPECT_EQ(fired, (std::vector<int>{called + 2}));

    fired.clear();
    const int now = frame();
    kelo::delayer::delay_by_time([&, this] { fired.push_back(frame()); }, 0.0f);
    step(3, 0.25f);
    // A zero delay still waits for the next frame and does not run inside the call.
    EXPECT_EQ(fired, (std::vector<int>{now + 1}));
}

TEST_F(Delayer, DelaysStartedInsideADelayAndTheirCapturesAreReleased) {
    auto token = std::make_shared<int>(0);
    std::vector<int> fired;
    kelo::delayer::delay_by_ticks(
        [&, this, token] {
            fired.push_back(frame());
            // Scheduled while the outer delay is running in frame 1, so its two ticks end in frame
            // 3.
            kelo::delayer::delay_by_ticks([&, this, token] { fired.push_back(frame()); }, 2);
        },
        1);
    EXPECT_GT(token.use_count(), 1);
    step(5);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[1], fired[0] + 2);
    EXPECT_EQ(token.use_count(), 1);  // nothing kept once fired

    kelo::delayer::delay_by_time([token] {}, 100.0f);
    kelo::delayer::delay_by_ticks([token] {}, 100);
    // Three owners: the test's own pointer and one capture in each pending delay.
    EXPECT_EQ(token.use_count(), 3);
    engine::Director::destroyInstance();  // pending delays go with their scheduler
    EXPECT_EQ(token.use_count(), 1);
}
