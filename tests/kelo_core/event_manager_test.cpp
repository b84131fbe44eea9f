/*
 * Checks the event bus through the engine's frame loop: a test adds listeners and dispatches
 * events, then runs frames by hand and looks at what arrived and when. Dispatching only queues an
 * event, so nothing is seen until a later mainLoop call, and listeners run on the thread that
 * makes that call. Bus gives its tests a new director and bus; the threaded tests add, remove and
 * dispatch from worker threads while the test thread pumps frames. The last test leaves the bus
 * out and covers the per-frame scheduling of a_updatable itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/base/director.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/event_manager.h"

namespace {

using kelo::EventManager;
using kelo::value;

class Bus : public ::testing::Test {
protected:
    void SetUp() override {
        // The old director goes first, so the bus made below starts with a fresh frame loop.
        // TearDown destroys the singletons before the director they ran on.
        engine::Director::destroyInstance();
        logger::reset();
        bus = t_singleton<EventManager>::i();
    }
    void TearDown() override {
        t_singletons::destroy_all();
        engine::Director::destroyInstance();
    }
    void frame(float dt = 0.25f) { engine::Director::getInstance()->mainLoop(dt); }

    EventManager* bus = nullptr;
};

// Frames are counted from 1; 0 means never delivered within the frames run.
TEST_F(Bus, DeliveredOnceWhenTheDelayHasRunOut) {
    // An event fires in the first frame that brings its remaining delay to zero or below. With
    // delay 0.3 and dt 0.25, frame 1 leaves 0.05 and frame 2 fires it; a delay of -1 behaves like
    // 0 and fires in frame 1.
    const struct {
        float delay;
        float dt;
        int frame;
    } cases[] = {
        {0.0f, 0.25f, 1},  {0.25f, 0.25f, 1}, {0.3f, 0.25f, 2},  {0.5f, 0.25f, 2},
        {1.0f, 0.125f, 8}, {0.2f, 0.1f, 2},   {-1.0f, 0.25f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " dt " << c.dt);
        std::vector<int> frames;
        int current = 0;
        auto listener = bus->add_listener("tick", [&] { frames.push_back(current); });
        bus->dispatch_event("tick", c.delay);
        for (current = 1; current <= 12; ++current) frame(c.dt);
        EXPECT_EQ(frames, std::vector<int>{c.frame});
        // The callback refers to frames and current of this round, and the next round dispatches
        // the same tick, so the listener has to go before they leave scope.
        bus->remove_listener(listener);
    }
}

TEST_F(Bus, NothingIsDeliveredOutsideTheFrameLoop) {
    int calls = 0;
    bus->add_listener("e", [&] { ++calls; });
    bus->dispatch_event("e");
    EXPECT_EQ(calls, 0);
    frame();
    EXPECT_EQ(calls, 1);
}

TEST_F(Bus, PayloadIsCopiedAtDispatch) {
    std::vector<int> codes;
    bus->add_listener("e", [&](const value& v) { codes.push_back(v["code"]); });
    value payload{{"code", 7}};
    auto event = bus->dispatch_event("e", payload, 0.0f);
    payload["code"] = 8;
    EXPECT_EQ(static_cast<int>(event->getData()["code"]), 7);
    frame();
    EXPECT_EQ(codes, std::vector<int>{7});
    bus->dispatch_event("e", value{{"code", 9}});
    frame();
    EXPECT_EQ(codes, (std::vector<int>{7, 9}));
}

TEST_F(Bus, CancelledEventsNeverFire) {
    int calls = 0;
    bus->add_listener("e", [&] { ++calls; });
    auto pending = bus->dispatch_event("e", 0.0f);
    bus->remove_event(pending);  // before it became active
    auto active = bus->dispatch_event("e", 1.0f);
    frame();
    frame();
    bus->remove_event(active);  // while counting down
    std::thread([&] { bus->remove_event(bus->dispatch_event("e", 0.5f)); }).join();
    bus->remove_event(nullptr);
    // Ten frames cover 2.5 seconds, longer than what was left of any delay above, so a cancelled
    // event that was still queued would fire here.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(active->isEnabled());
}

// Listeners are looked up when an event fires, not when it is dispatched.
TEST_F(Bus, ListenerAddedBeforeTheFrameGetsEventsDispatchedEarlier) {
    int calls = 0;
    bus->dispatch_event("e");
    bus->add_listener("e", [&] { ++calls; });
    frame();
    EXPECT_EQ(calls, 1);
}

TEST_F(Bus, ListenerRemovedInTheFrameItWasAddedGetsNothing) {
    int calls = 0;
    auto listener = bus->add_listener("e", [&] { ++calls; });
    bus->dispatch_event("e");
    bus->remove_listener(listener);
    frame();
    bus->dispatch_event("e");
    frame();
    EXPECT_EQ(calls, 0);
    bus->remove_listener(nullptr);
}

TEST_F(Bus, RemovalDuringDeliveryStopsDeliveryAtOnce) {
    // Each listener removes the other: whichever runs first, the second gets nothing.
    int calls = 0;
    std::shared_ptr<kelo::Listener> a, b;
    a = bus->add_listener("e", [&] {
        ++calls;
        bus->remove_listener(b);
    });
    b = bus->add_listener("e", [&] {
        ++calls;
        bus->remove_listener(a);
    });
    bus->dispatch_event("e");
    frame();
    EXPECT_EQ(calls, 1);
}

TEST_F(Bus, ListenerMayRemoveItselfAndDropItsLastPointer) {
    int calls = 0;
    // The callback holds this shared cell and the cell holds the listener, so reset breaks the
    // cycle. It also drops the test's pointer while the callback is running, so the bus has to
    // keep the listener alive until the call returns.
    auto self = std::make_shared<std::shared_ptr<kelo::Listener>>();
    *self = bus->add_listener("e", [&, self] {
        ++calls;
        bus->remove_listener(*self);
        self->reset();  // the caller's last pointer
    });
    bus->dispatch_event("e");
    bus->dispatch_event("e");
    frame();
    frame();
    bus->dispatch_event("e");
    frame();
    EXPECT_EQ(calls, 1);
}

TEST_F(Bus, EventDispatchedFromAListenerArrivesNextFrame) {
    std::vector<std::string> seen;
    bus->add_listener("first", [&] {
        seen.push_back("first");
        // Even with no delay this event waits for the next frame, so listeners that dispatch to
        // each other cannot keep one frame going forever.
        bus->dispatch_event("second");
    });
    bus->add_listener("second", [&] { seen.push_back("second"); });
    bus->dispatch_event("first");
    frame();
    EXPECT_EQ(seen, std::vector<std::string>{"first"});
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
}

TEST_F(Bus, ThrowingListenerIsCaughtAndOthersStillRun) {
    int good_calls = 0;
    // Converting the text payload to int throws inside the callback; the bus must catch it, log it
    // and still call the other listener.
    bus->add_listener("e", [](const value& v) { static_cast<void>(static_cast<int>(v)); });
    bus->add_listener("e", [&] { ++good_calls; });
    bus->dispatch_event("e", value("not a number"), 0.0f);
    ASSERT_NO_THROW(frame());
    EXPECT_EQ(good_calls, 1);
    EXPECT_NE(logger::last_event().find("listener failed"), std::string::npos)
        << logger::last_event();
    bus->add_listener("j", [](const value&) { throw std::runtime_error("boom"); });
    bus->dispatch_event("j");
    ASSERT_NO_THROW(frame());
}

TEST_F(Bus, FiringWithoutListenersLeavesOnlyTheBreadcrumb) {
    bus->dispatch_event("nobody_listens");
    frame();
    EXPECT_EQ(logger::last_event(), "kelo::EventManager fire_event nobody_listens");
}

TEST_F(Bus, DestroyedBusNoLongerRunsPerFrame) {
    int calls = 0;
    bus->add_listener("e", [&] { ++calls; });
    bus->dispatch_event("e");
    // An event is still queued when the bus goes; the next frame must neither deliver it nor call
    // into the destroyed object.
    t_singleton<EventManager>::destroy();
    frame();
    EXPECT_EQ(calls, 0);
}

TEST_F(Bus, KeyHandlerDispatchesOnlyEnabledCodes) {
    auto* keys = t_singleton<kelo::OnKeyDownHandler>::i();
    std::vector<int> codes;
    bus->add_listener(kelo::OnKeyDownHandler::KEY_DOWN_ID,
                      [&](const value& v) { codes.push_back(v["code"]); });
    EXPECT_EQ(kelo::OnKeyDownHandler::KEY_DOWN_ID, "key_pressed");
    for (int code : {-1, 0, 1, 2, 3, 4, 100}) EXPECT_FALSE(keys->onKeyDown(code)) << code;
    keys->setKeyHandlerEnabled(1, true);
    keys->setKeyHandlerEnabled(kelo::OnKeyDownHandler::BACK, true);
    keys->setKeyHandlerEnabled(4, true);
    // Codes 4 and -1 lie outside the accepted range, so enabling them has no effect and pressing
    // them still returns false.
    keys->setKeyHandlerEnabled(-1, true);
    EXPECT_TRUE(keys->onKeyDown(1));
    EXPECT_TRUE(keys->onKeyDown(0));
    EXPECT_FALSE(keys->onKeyDown(4));
    EXPECT_FALSE(keys->onKeyDown(-1));
    // Disabling a code affects later presses only: the press of 0 above is already queued and is
    // still delivered.
    keys->setKeyHandlerEnabled(0, false);
    EXPECT_FALSE(keys->onKeyDown(0));
    frame();
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{0, 1}));
}

// --- threads ---

class BusThreaded : public Bus {};

TEST_F(BusThreaded, DispatchFromEightThreadsLosesNothing) {
    constexpr int THREADS = 8;
    constexpr int PER_THREAD = 500;
    // The listener runs inside frame on the test thread, so seen and duplicates need no lock.
    std::set<int> seen;
    int duplicates = 0;
    bus->add_listener("n", [&](const value& v) {
        if (!seen.insert(static_cast<int>(v["n"])).second) ++duplicates;
    });
    frame();

    std::atomic<int> running{THREADS};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < PER_THREAD; ++i) {
                // Values are unique across threads: thread 2 with i at 7 sends 1007. Delays cycle
                // through 0, 0.01 and 0.02, mixing events due at once with waiting ones.
                bus->dispatch_event("n", value{{"n", t * PER_THREAD + i}}, (i % 3) * 0.01f);
                if (i % 50 == 0) std::this_thread::yield();
            }
            running.fetch_sub(1);
        });
    }
    for (int guard = 0; running.load() > 0 && guard < 100000; ++guard) frame(0.01f);
    for (auto& th : threads) th.join();
    // Five frames of 0.01 outlast the longest delay, so events sent just before a thread ended are
    // delivered too.
    for (int i = 0; i < 5; ++i) frame(0.01f);
    EXPECT_EQ(seen.size(), static_cast<size_t>(THREADS * PER_THREAD));
    EXPECT_EQ(duplicates, 0);
}

TEST_F(BusThreaded, ListenersAddedAndRemovedFromOtherThreads) {
    constexpr int THREADS = 8;
    std::atomic<int> calls{0};
    std::atomic<int> running{THREADS};
    std::vector<std::thread> threads;
    std::mutex kept_mutex;
    std::vector<std::shared_ptr<kelo::Listener>> kept;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                // The large step makes a stray call plain: the expected total is 8, and one
                // delivery to a removed listener would add a million.
                auto gone = bus->add_listener("x", [&] { calls.fetch_add(1000000); });
                bus->remove_listener(gone);  // never delivered: removed at once
                if (i == 0) {
                    std::lock_guard<std::mutex> lock(kept_mutex);
                    kept.push_back(bus->add_listener("x", [&] { calls.fetch_add(1); }));
                }
                bus->dispatch_event("unrelated");
            }
            running.fetch_sub(1);
        });
    }
    for (int guard = 0; running.load() > 0 && guard < 100000; ++guard) frame(0.01f);
    for (auto& th : threads) th.join();
    frame();
    bus->dispatch_event("x");
    frame();
    EXPECT_EQ(calls.load(), THREADS);
    std::thread([&] {
        std::lock_guard<std::mutex> lock(kept_mutex);
        for (auto& l : kept) bus->remove_listener(l);
    }).join();
    bus->dispatch_event("x");
    frame();
    EXPECT_EQ(calls.load(), THREADS);
}

TEST_F(BusThreaded, KeyPressesFromAnotherThread) {
    auto* keys = t_singleton<kelo::OnKeyDownHandler>::i();
    std::atomic<int> handled{0};
    int delivered = 0;
    bus->add_listener(kelo::OnKeyDownHandler::KEY_DOWN_ID, [&] { ++delivered; });
    std::thread java([&] {
        for (int i = 0; i < 1000; ++i) {
            if (keys->onKeyDown(i % 4)) handled.fetch_add(1);
        }
    });
    // Only even codes are enabled here, so at most 500 of the 1000 presses are handled. How many
    // depends on timing, so the test compares deliveries with accepted presses and not with a
    // fixed number.
    for (int i = 0; i < 1000; ++i) keys->setKeyHandlerEnabled(i % 4, i % 2 == 0);
    java.join();
    frame();
    EXPECT_EQ(delivered, handled.load());
}

}  // namespace

namespace {

// Writes through pointers so the counts can still be read after the Counter is destroyed.
struct Counter : kelo::a_updatable {
    int* calls;
    float* last_dt;
    Counter(int* c, float* d) : calls(c), last_dt(d) {}
    void update(float dt) override {
        ++*calls;
        *last_dt = dt;
    }
};

TEST(Updatable, RunsEveryFrameUntilUnscheduledOrDestroyed) {
    engine::Director::destroyInstance();
    int calls = 0;
    float dt = 0;
    {
        Counter c(&calls, &dt);
        c.schedule_update();
        engine::Director::getInstance()->stepFrames(3, 0.5f);
        EXPECT_EQ(calls, 3);
        EXPECT_FLOAT_EQ(dt, 0.5f);
        c.unschedule_update();
        engine::Director::getInstance()->mainLoop(0.5f);
        EXPECT_EQ(calls, 3);
        c.schedule_update();
        engine::Director::getInstance()->mainLoop(0.5f);
        EXPECT_EQ(calls, 4);
    }
    engine::Director::getInstance()->mainLoop(0.5f);  // destroyed while scheduled
    EXPECT_EQ(calls, 4);
    engine::Director::destroyInstance();
}

}  // namespace
