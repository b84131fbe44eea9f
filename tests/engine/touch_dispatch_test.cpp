// Touch dispatch: hit order, swallowing, one-by-one before all-at-once, removal during a
// gesture, paused and detached nodes, touch ids and coordinates, key and raw-touch hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

// Fixture with a fresh director, one running scene and a log that the listeners write to. The
// tests feed fingers straight into the dispatcher and compare the whole log, so the order of calls
// and the absence of calls are checked together.
class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::destroyInstance();
        director = Director::getInstance();
        director->setViewMetrics(ViewMetrics::forSize(Size(480, 320)));
        scene = Scene::create();
        director->runWithScene(scene);
        dispatcher = director->getEventDispatcher();
    }
    void TearDown() override { Director::destroyInstance(); }

    // A swallowing one-by-one listener on `node` that logs "<name> <phase>" and claims when
    // `claim` says so.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim = true,
                                       bool swallow = true, int fixed_priority = 0) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The callbacks copy name and claim because they run after this call has returned. The
        // entry is logged before the claim is given, so a listener that declines still shows that
        // it was asked.
        l->onTouchBegan = [this, name, claim](Touch* t, Event*) {
            log.push_back(name + " began " + std::to_string(t->getId()));
            return claim;
        };
        l->onTouchMoved = [this, name](Touch* t, Event*) {
            log.push_back(name + " moved " + std::to_string(t->getId()));
        };
        l->onTouchEnded = [this, name](Touch* t, Event*) {
            log.push_back(name + " ended " + std::to_string(t->getId()));
        };
        l->onTouchCancelled = [this, name](Touch* t, Event*) {
            log.push_back(name + " cancelled " + std::to_string(t->getId()));
        };
        if (fixed_priority != 0) {
            dispatcher->addEventListenerWithFixedPriority(l, fixed_priority);
        } else {
            dispatcher->addEventListenerWithSceneGraphPriority(l, node);
        }
        return l;
    }

    EventListenerTouchAllAtOnce* listenAll(Node* node, const std::string& name) {
        auto* l = EventListenerTouchAllAtOnce::create();
        // Builds one logger per phase. The ids of a call are joined without a separator, so a
        // single call with touches 0 and 1 logs "01", which differs from two calls with one touch
        // each.
        auto record = [this, name](const char* phase) {
            return [this, name, phase](const std::vector<Touch*>& touches, Event*) {
                std::string ids;
                for (Touch* t : touches) ids += std::to_string(t->getId());
                log.push_back(name + " " + phase + " " + ids);
            };
        };
        l->onTouchesBegan = record("began");
        l->onTouchesMoved = record("moved");
        l->onTouchesEnded = record("ended");
        l->onTouchesCancelled = record("cancelled");
        dispatcher->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    Node* add(Node* parent, int z) {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }

    // The id here is the finger id from the platform side, whereas the logs print the slot that
    // the dispatcher hands out. They agree when down(1) follows an unreleased down(0), but a lone
    // down(1) would log 0.
    void down(int id, float x = 10, float y = 10) {
        dispatcher->handleTouchesBegin({{id, {x, y}}});
    }
    void move(int id, float x = 12, float y = 12) { dispatcher->handleTouchesMove({{id, {x, y}}}); }
    void up(int id, float x = 12, float y = 12) { dispatcher->handleTouchesEnd({{id, {x, y}}}); }

    Director* director = nullptr;
    Scene* scene = nullptr;
    EventDispatcher* dispatcher = nullptr;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(TouchTest, NodeDrawnOnTopIsAskedFirst) {
    struct Case {
        const char* name;
        bool a_claims, b_claims, c_claims;
        std::vector<std::string> expected;
    };
    // Draw order: a, then its child c, then b (z 1): so b, c, a are asked in that order.
    const Case cases[] = {
        {"top claims and swallows", true, true, true, {"b began 0", "b ended 0"}},
        {"top declines", true, false, true, {"b began 0", "c began 0", "c ended 0"}},
        {"nobody claims", false, false, false, {"b began 0", "c began 0", "a began 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Node* a = add(scene, 0);
        Node* b = add(scene, 1);
        Node* child = add(a, 0);
        listen(a, "a", c.a_claims);
        listen(b, "b", c.b_claims);
        listen(child, "c", c.c_claims);
        // In the second case b declines, then c claims and swallows, so a is not asked and the end
        // of the touch goes to c alone. With no claim at all, lifting the finger logs nothing.
        down(0);
        up(0);
        EXPECT_EQ(log, c.expected);
        scene->removeAllChildren();
        EXPECT_EQ(dispatcher->getListenerCount(), 0u) << "cleanup removes the listeners";
    }
}

TEST_F(TouchTest, FixedPrioritiesSurroundTheSceneGraphBand) {
    Node* low = add(scene, 0);
    Node* high = add(scene, 5);
    listen(nullptr, "late", false, true, 10);
    listen(low, "low", false);
    listen(nullptr, "early", false, true, -10);
    listen(high, "high", false);
    listen(nullptr, "first", false, true, -20);
    // The change comes after the listeners were added, so the scene order has to be worked out
    // anew: low at 6 is now asked before high at 5. Fixed priorities below 0 run ahead of the
    // scene order, lowest first, and those above 0 after it.
    low->setLocalZOrder(6);  // now drawn above `high`
    down(0);
    EXPECT_EQ(log, (std::vector<std::string>{"first began 0", "early began 0", "low began 0",
                                             "high began 0", "late began 0"}));
}

TEST_F(TouchTest, SwallowedTouchesNeverReachAllAtOnceListeners) {
    Node* board = add(scene, 0);
    Node* button = add(scene, 1);
    listenAll(board, "board");
    auto* button_listener = listen(button, "button");
    down(0);  // the button swallows finger 0
    // Only later touches see the new callback; the claim on finger 0 was made when it went down
    // and stays. Finger 1 thus passes to the board.
    button_listener->onTouchBegan = [](Touch*, Event*) { return false; };
    dispatcher->handleTouchesBegin({{1, {50, 50}}});  // finger 1 is not claimed
    dispatcher->handleTouchesMove({{0, {11, 11}}, {1, {51, 51}}});
    // Removing the claimant mid-gesture does not release its touch to the board.
    dispatcher->removeEventListener(button_listener);
    // Finger 0 belonged to the button, which no longer listens, so nobody gets it. The board logs
    // "moved 1" rather than "moved 01", since it was never told that finger 0 began.
    dispatcher->handleTouchesMove({{0, {12, 12}}, {1, {52, 52}}});
    dispatcher->handleTouchesEnd({{0, {12, 12}}, {1, {52, 52}}});
    EXPECT_EQ(log, (std::vector<std::string>{"button began 0", "board began 1", "button moved 0",
                                             "board moved 1", "board moved 1", "board ended 1"}));
}

TEST_F(TouchTest, NonSwallowingClaimLetsLaterListenersSeeTheTouch) {
    Node* back = add(scene, 0);
    Node* front = add(scene, 1);
    listen(back, "back", true, /*swallow=*/false);
    listen(front, "front", true, /*swallow=*/false);
    listenAll(back, "all");
    down(0);
    move(0);
    EXPECT_EQ(log, (std::vector<std::string>{"front began 0", "back began 0", "all began 0",
                                             "front moved 0", "back moved 0", "all moved 0"}));
}

TEST_F(TouchTest, ListenerRemovedMidGestureGetsNothingMore) {
    Node* top = add(scene, 1);
    Node* below = add(scene, 0);
    EventListenerTouchOneByOne* top_listener = listen(top, "top");
    // `below` removes `top`'s listener while `top` is being served.
    auto* self_removing = EventListenerTouchOneByOne::create();
    self_removing->setSwallowTouches(true);
    self_removing->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("self began");
        // Returning true after the removal claims nothing that lasts: the move and the end that
        // follow find no listener, so "self ended" stays out of the log.
        dispatcher->removeEventListener(self_removing);
        return true;
    };
    self_removing->onTouchEnded = [&](Touch*, Event*) { log.push_back("self ended"); };
    dispatcher->addEventListenerWithSceneGraphPriority(self_removing, below);
    top_listener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("top began");
        return false;
    };
    down(0);
    move(0);
    up(0);
    EXPECT_EQ(log, (std::vector<std::string>{"top began", "self began"}));

    // Removed by another listener before its turn in the same event.
    log.clear();
    Node* third = add(scene, -1);
    listen(third, "third");
    top_listener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("top began");
        // The third node lies below top, so it is still waiting for its turn when its listener
        // goes. It must be skipped in this same event even though top declines the touch.
        dispatcher->removeEventListenersForTarget(third);
        return false;
    };
    down(1);
    EXPECT_EQ(log, (std::vector<std::string>{"top began"}));
}

TEST_F(TouchTest, PausedOrDetachedNodesAreSkippedInvisibleOnesAreNot) {
    Node* paused = add(scene, 3);
    Node* hidden = add(scene, 2);
    Node* outside = Node::create();
    listen(paused, "paused", false);
    listen(hidden, "hidden", false);
    listen(outside, "outside", false);
    // All three listeners decline, so each one that is eligible gets asked. The outside node has a
    // listener but no parent, and is passed over without losing its registration: adding it to the
    // scene later is enough to make it answer.
    paused->pause();
    hidden->setVisible(false);
    down(0);
    EXPECT_EQ(log, (std::vector<std::string>{"hidden began 0"}));

    log.clear();
    paused->resume();
    scene->addChild(outside, 4);
    down(1);
    EXPECT_EQ(log,
              (std::vector<std::string>{"outside began 1", "paused began 1", "hidden began 1"}));
}

TEST_F(TouchTest, ListenerAddedDuringDispatchJoinsFromTheNextEvent) {
    Node* node = add(scene, 0);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("first");
        // The size check limits the adding to the first event. The new node at z 1 lies on top, so
        // in the second event it is asked before the listener that created it.
        if (log.size() == 1) listen(add(scene, 1), "added", false);
        return false;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(l, node);
    down(0);
    down(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added began 1", "first"}));
}

TEST_F(TouchTest, TouchIdsAndCoordinates) {
    std::vector<Touch*> seen;
    auto* l = EventListenerTouchAllAtOnce::create();
    l->onTouchesBegan = [&](const std::vector<Touch*>& touches, Event*) {
        for (Touch* t : touches) seen.push_back(t);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(l, scene);

    // Finger ids 70 and 71 take slots 0 and 1. View y counts down from the top, so in a view 320
    // high y 20 becomes 320 - 20 = 300.
    dispatcher->handleTouchesBegin({{70, {10, 20}}, {71, {30, 40}}});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0]->getId(), 0);
    EXPECT_EQ(seen[1]->getId(), 1);
    EXPECT_EQ(seen[0]->getLocation(), Vec2(10, 300)) << "view y down becomes world y up";
    EXPECT_EQ(seen[0]->getLocationInView(), Vec2(10, 20));

    // The pointers kept in seen are read again below, which relies on the dispatcher updating the
    // same Touch for as long as the finger is down. The delta is (15, 295) minus (10, 300), so a
    // downward move in the view gives a negative y.
    dispatcher->handleTouchesMove({{70, {15, 25}}}, 0.5);
    EXPECT_EQ(seen[0]->getPreviousLocation(), Vec2(10, 300));
    EXPECT_EQ(seen[0]->getLocation(), Vec2(15, 295));
    EXPECT_EQ(seen[0]->getStartLocation(), Vec2(10, 300));
    EXPECT_EQ(seen[0]->getDelta(), Vec2(5, -5));
    EXPECT_EQ(seen[0]->getTimestamp(), 0.5);

    dispatcher->handleTouchesBegin({{70, {0, 0}}});  // already down: ignored
    EXPECT_EQ(seen.size(), 2u);
    dispatcher->handleTouchesEnd({{70, {15, 25}}});
    dispatcher->handleTouchesBegin({{72, {1, 1}}});
    EXPECT_EQ(seen.back()->getId(), 0) << "the lowest free slot is reused";
    EXPECT_EQ(dispatcher->getActiveTouches().size(), 2u);

    for (int i = 0; i < 20; ++i) dispatcher->handleTouchesBegin({{100 + i, {1, 1}}});
    EXPECT_EQ(dispatcher->getActiveTouches().size(),
              static_cast<size_t>(EventDispatcher::MAX_TOUCHES));
    dispatcher->cancelAllTouches();
    EXPECT_TRUE(dispatcher->getActiveTouches().empty());

    // A scaled, offset viewport.
    ViewMetrics m = ViewMetrics::forSize(Size(480, 320));
    m.frame_size = Size(960, 700);
    // The viewport's y is measured from the bottom. View y 40 is 700 - 40 = 660 up from the bottom
    // of the frame, which is 640 above the viewport's lower edge, and 640 / 2 = 320 in the world.
    m.viewport = Rect(0, 20, 960, 640);
    m.scale_x = m.scale_y = 2.0f;
    director->setViewMetrics(m);
    EXPECT_EQ(director->convertToGL(Vec2(100, 40)), Vec2(50, 320));
    EXPECT_EQ(director->convertToUI(Vec2(50, 320)), Vec2(100, 40));
}

TEST_F(TouchTest, RawHookSeesEventsFirstAndClearsOnlyItsOwnRegistration) {
    std::vector<std::string> order;
    listenAll(scene, "all");
    // The hook gets y 7 as it was passed in, not flipped to world coordinates, and the empty log
    // at that time shows that it runs before the listener.
    int mine = EventDispatcher::setRawTouchHook(
        [&](TouchPhase phase, const std::vector<TouchPoint>& points) {
            order.push_back("raw " + std::to_string(static_cast<int>(phase)) + " " +
                            std::to_string(points.size()) + " @" +
                            std::to_string(static_cast<int>(points[0].point.y)));
            order.push_back("dispatched so far " + std::to_string(log.size()));
        });
    down(0, 5, 7);
    EXPECT_EQ(order, (std::vector<std::string>{"raw 0 1 @7", "dispatched so far 0"}));

    int theirs = EventDispatcher::setRawTouchHook(
        [&](TouchPhase, const std::vector<TouchPoint>&) { order.push_back("theirs"); });
    EventDispatcher::clearRawTouchHook(mine);  // stale: the newer registration stays
    EXPECT_TRUE(EventDispatcher::hasRawTouchHook());
    up(0);
    EXPECT_EQ(order.back(), "theirs");
    // The hook is set through a static function, not on this test's director, and its callback
    // captures the local order, so it has to be cleared before the test returns.
    EventDispatcher::clearRawTouchHook(theirs);
    EXPECT_FALSE(EventDispatcher::hasRawTouchHook());
}

TEST_F(TouchTest, KeyHooks) {
    std::vector<KeyCode> keys;
    // The hook's return value says whether the key was used, and dispatchKey passes it on. The
    // list ends with two entries, as the last BACK found no hook.
    int first = dispatcher->addKeyHook([&](KeyCode k) {
        keys.push_back(k);
        return k == KeyCode::BACK;
    });
    EXPECT_TRUE(dispatcher->dispatchKey(KeyCode::BACK));
    EXPECT_FALSE(dispatcher->dispatchKey(KeyCode::MENU));
    dispatcher->removeKeyHook(first);
    EXPECT_FALSE(dispatcher->dispatchKey(KeyCode::BACK));
    EXPECT_EQ(keys, (std::vector<KeyCode>{KeyCode::BACK, KeyCode::MENU}));
    EXPECT_EQ(static_cast<int>(KeyCode::VOLUME_DOWN), 3);
}

TEST_F(TouchTest, NodeRemovedInsideItsOwnHandlerIsSafe) {
    director->mainLoop(0.0f);
    Node* button = add(scene, 0);
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchEnded = [&](Touch*, Event*) {
        // The closure being run lives in the listener that this line drops, and the next line
        // still reads captured state. The dispatcher therefore has to keep the listener alive
        // until the handler returns.
        button->removeFromParent();  // destroys the node and drops this listener
        log.push_back("removed");
    };
    dispatcher->addEventListenerWithSceneGraphPriority(l, button);
    director->mainLoop(0.0f);  // the parent is now the node's only owner
    down(0);
    up(0);
    EXPECT_EQ(log, (std::vector<std::string>{"removed"}));
    EXPECT_EQ(dispatcher->getListenerCount(), 0u);
}
