/*
 * Steps the scheduler and the director by hand with chosen frame times, then compares what the
 * callbacks recorded with a worked-out result. The scheduler tests own a local Scheduler and pass
 * the address of a local int as the target, which acts purely as an identity for pausing and
 * cancelling. The tests that call Director::getInstance share one singleton and end with
 * destroyInstance, which keeps their timers, hooks and stopped state from reaching the next test.
 * Threads are joined before the main thread steps a frame or compares anything.
 */
#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

#include "engine/base/director.h"
#include "engine/base/ref.h"
#include "engine/base/scheduler.h"

namespace {

struct Firings {
    std::vector<int> frames;
};

// Steps a scheduler frame by frame at a fixed dt, recording the frame numbers of firings.
std::vector<int> fire_frames(float interval, unsigned repeat, float delay, int frames, float dt) {
    engine::Scheduler s;
    int frame = 0;
    std::vector<int> fired;
    int target = 0;
    s.schedule([&](float) { fired.push_back(frame); }, &target, interval, repeat, delay, false,
               "k");
    for (frame = 1; frame <= frames; ++frame) s.update(dt);
    return fired;
}

TEST(Scheduler, KeyedTimerTable) {
    // In the last row the first firing waits for 0.5 s, which is frame 5, and the two repeats
    // follow every 0.2 s, at frames 7 and 9.
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> expected;
    } cases[] = {
        {0.0f, 0, 0.0f, {1}},        // one-shot next frame
        {0.0f, 2, 0.0f, {1, 2, 3}},  // n repeats = n + 1 firings
        {0.3f, 1, 0.0f, {3, 6}},     // every 0.3 s at dt 0.1
        {0.0f, 0, 0.5f, {5}},        // one-shot after a delay
        {0.2f, 2, 0.5f, {5, 7, 9}},  // delay, then interval
    };
    for (const auto& c : cases) {
        // The extra 1e-6 per frame carries the summed time just past limits such as 0.3 or 0.5, so
        // float rounding cannot move a firing to the next frame. Running 20 frames, well beyond
        // the last expected 9, also exposes surplus firings.
        EXPECT_EQ(fire_frames(c.interval, c.repeat, c.delay, 20, 0.1f + 1e-6f), c.expected)
            << "interval " << c.interval << " repeat " << c.repeat << " delay " << c.delay;
    }
}

TEST(Scheduler, CancelPauseAndSelfRemoval) {
    engine::Scheduler s;
    int target = 0, count = 0;
    s.schedule([&](float) { ++count; }, &target, 0.0f, false, "k");
    s.update(0.1f);
    s.pauseTarget(&target);
    s.update(0.1f);
    EXPECT_EQ(count, 1);
    s.resumeTarget(&target);
    s.update(0.1f);
    EXPECT_EQ(count, 2);
    s.unschedule("k", &target);
    s.update(0.1f);
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(s.isScheduled("k", &target));

    // A timer that removes itself from inside its callback.
    s.schedule(
        [&](float) {
            ++count;
            // Unscheduling here happens while the scheduler is still running this very timer. The
            // count goes from 2 to 3 in the first update and must stay there in the second.
            s.unschedule("self", &target);
        },
        &target, 0.0f, false, "self");
    s.update(0.1f);
    s.update(0.1f);
    EXPECT_EQ(count, 3);
}

TEST(SchedulerThreaded, FunctionsQueuedFromOtherThreadsRunOnNextFrame) {
    engine::Scheduler s;
    int ran = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            // The queued functions bump a plain int without a lock, because they run in update on
            // the main thread, after the joins. Only the queue itself is used by 8 threads at
            // once.
            for (int i = 0; i < 100; ++i) s.performFunctionInMainThread([&] { ++ran; });
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(ran, 0);
    s.update(0.016f);
    EXPECT_EQ(ran, 800);
}

struct Counted : engine::Ref {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    bool init() { return true; }
};
int Counted::alive = 0;

TEST(Director, DeferredReleaseDrainsAtEndOfFrame) {
    auto* d = engine::Director::getInstance();
    auto* obj = engine::create<Counted>();
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(Counted::alive, 1);
    // Two objects are alive from here. Nothing holds obj, so the end of the frame destroys it,
    // while the RefPtr carries the second one past that point until reset destroys it at once,
    // with no further frame.
    engine::RefPtr<Counted> kept = engine::create<Counted>();
    d->mainLoop(0.016f);
    EXPECT_EQ(Counted::alive, 1);  // only the retained one is left
    kept.reset();
    EXPECT_EQ(Counted::alive, 0);
    engine::Director::destroyInstance();
}

TEST(Scheduler, PausedTargetsKeepTheirTimeAndReplacedKeysFireOnce) {
    engine::Scheduler s;
    int target = 0;
    std::vector<int> fired;
    int frame = 0;
    // Made paused (as a hand-back step waits for work), every 0.3 s at dt 0.1.
    s.schedule([&](float) { fired.push_back(frame); }, &target, 0.3f + 1e-4f,
               engine::Scheduler::REPEAT_FOREVER, 0.0f, true, "step");
    for (frame = 1; frame <= 5; ++frame) s.update(0.1f);
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(s.isTargetPaused(&target));
    s.resumeTarget(&target);
    // Frame is 6 when this loop starts. Time gathers to about 0.4 by frame 9, which passes 0.3001;
    // the 0.0999 left over is carried on, so three more frames reach 0.3999 and fire at 12.
    // Dropping the remainder would delay the second firing to 13.
    for (; frame <= 12; ++frame) s.update(0.1f);
    EXPECT_EQ(fired, (std::vector<int>{9, 12}));  // paused frames did not count

    // Scheduling a key again replaces the timer: only the new callback runs.
    int old_runs = 0, new_runs = 0;
    s.schedule([&](float) { ++old_runs; }, &target, 0.0f, false, "k");
    s.schedule([&](float) { ++new_runs; }, &target, 0.0f, false, "k");
    s.update(0.1f);
    EXPECT_EQ(old_runs, 0);
    EXPECT_EQ(new_runs, 1);
}

TEST(Scheduler, UpdatesRunByPriorityAndAnUpdateRemovedMidFrameDoesNotRun) {
    engine::Scheduler s;
    int a = 0, b = 0, c = 0;
    std::vector<char> order;
    s.scheduleUpdate(&a, 5, false, [&](float) { order.push_back('a'); });
    // Priority -1 runs before both 5s, so c is removed while its turn in the same frame is still
    // to come. As a shares c's priority, the test also shows that the removal leaves its neighbour
    // running.
    s.scheduleUpdate(&b, -1, false, [&](float) {
        order.push_back('b');
        s.unscheduleUpdate(&c);
    });
    s.scheduleUpdate(&c, 5, false, [&](float) { order.push_back('c'); });
    s.update(0.1f);
    EXPECT_EQ(order, (std::vector<char>{'b', 'a'}));
}

TEST(Scheduler, FunctionQueuedWhileDrainingWaitsForTheNextFrame) {
    engine::Scheduler s;
    std::vector<int> ran;
    s.performFunctionInMainThread([&] {
        ran.push_back(1);
        s.performFunctionInMainThread([&] { ran.push_back(2); });
    });
    int target = 0;
    // If the queue were drained after the timers, 3 would be queued before 2. The expected order
    // 1, 2, 3 therefore also fixes that queued functions run ahead of timers within a frame.
    s.scheduleOnce([&](float) { s.performFunctionInMainThread([&] { ran.push_back(3); }); },
                   &target, 0.0f, "once");
    s.update(0.1f);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    s.update(0.1f);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(Director, StoppedAnimationStillRunsQueuedFunctionsButNoTimers) {
    auto* d = engine::Director::getInstance();
    int target = 0, timer_runs = 0, queued_runs = 0, draws = 0;
    d->getScheduler()->schedule([&](float) { ++timer_runs; }, &target, 0.0f, false, "t");
    d->addFrameHook(0, [&](float) { ++draws; });
    d->stopAnimation();
    d->getScheduler()->performFunctionInMainThread([&] { ++queued_runs; });
    d->stepFrames(3, 0.1f);
    EXPECT_EQ(timer_runs, 0);
    EXPECT_EQ(queued_runs, 1);
    EXPECT_EQ(draws, 0);
    d->startAnimation();
    d->stepFrames(2, 0.1f);
    EXPECT_EQ(timer_runs, 2);
    EXPECT_EQ(draws, 2);
    engine::Director::destroyInstance();
}

// The event that brings the app back arrives while the animation is stopped: a hook added
// WHILE_STOPPED (the window's event pump) still runs then, and starting the animation from it
// makes the next frame a whole one again.
TEST(Director, WhileStoppedHooksRunAndCanStartTheAnimation) {
    auto* d = engine::Director::getInstance();
    int target = 0, timer_runs = 0, pumps = 0, draws = 0;
    bool restore = false;
    d->getScheduler()->schedule([&](float) { ++timer_runs; }, &target, 0.0f, false, "t");
    d->addFrameHook(1000, [&](float) { ++draws; });
    d->addFrameHook(
        -1000,
        [&](float) {
            ++pumps;
            if (restore) d->startAnimation();
        },
        engine::Director::HookRuns::WHILE_STOPPED);
    d->stopAnimation();
    d->stepFrames(3, 0.1f);
    EXPECT_EQ(pumps, 3);
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(timer_runs, 0);
    restore = true;
    // This frame stays a stopped one to its end: the pump restarts the animation, yet the draw
    // hook at 1000 does not run although its turn comes later. The pumps add up to 3 + 1 + 1 = 5,
    // against one draw.
    d->mainLoop(0.1f);
    EXPECT_TRUE(d->isAnimating());
    d->mainLoop(0.1f);
    EXPECT_EQ(pumps, 5);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(timer_runs, 1);
    engine::Director::destroyInstance();
}

// Frame times that are not a length of time count as 0: a timer of 0.5 s still fires after
// the next half second of ordinary frames, and the clock stays a number.
TEST(Director, NonFiniteOrNegativeFrameTimesCountAsZero) {
    auto* d = engine::Director::getInstance();
    int target = 0, fired = 0;
    d->getScheduler()->schedule([&](float) { ++fired; }, &target, 0.5f, false, "half");
    for (const float dt :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity(), -1.0f}) {
        d->mainLoop(dt);
        EXPECT_EQ(d->getDeltaTime(), 0.0f);
    }
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(d->getTotalTime(), 0.0);
    // Five frames make up the 0.5 s; the sixth leaves room for float rounding, and a second firing
    // would need about ten.
    d->stepFrames(6, 0.1f);
    EXPECT_EQ(fired, 1);
    engine::Director::destroyInstance();
}

TEST(Director, FrameTimesFromOutsideAreClamped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> cases[] = {
        {nan, 0.0f},    {inf, 0.0f},
        {-inf, 0.0f},   {-0.5f, 0.0f},
        {0.0f, 0.0f},   {0.016f, 0.016f},
        {0.25f, 0.25f}, {0.3f, 0.25f},
        {1e9f, 0.25f},  {std::numeric_limits<float>::max(), 0.25f},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(engine::Director::clampFrameTime(in), out) << in;
    }
}

TEST(DirectorThreaded, FirstUseFromSeveralThreadsMakesOneDirector) {
    // Dropping any earlier instance makes the threads below race to create the director rather
    // than just fetch it.
    engine::Director::destroyInstance();
    std::vector<engine::Director*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] {
            seen[i] = engine::Director::getInstance();
            seen[i]->getScheduler()->performFunctionInMainThread([] {});
        });
    }
    for (auto& t : threads) t.join();
    for (auto* d : seen) EXPECT_EQ(d, seen[0]);
    // No frame has run, so the queue still holds one function per thread; a count of 8 shows that
    // each reached the same scheduler.
    EXPECT_EQ(seen[0]->getScheduler()->pendingMainThreadFunctions(), seen.size());
    engine::Director::destroyInstance();
}

}  // namespace
