// Touch nodes (first finger only, press and release rules, priority), the press animation of
// scalable nodes, and the finger list of touchable nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelo/ui/touch_node.h"
#include "touch_node_fixture.h"

namespace {

using kelo::ScalableNode;
using kelo::TouchableNode;
using kelo::TouchNode;

// Feeds single fingers, finger pairs and direct select() calls to the three kinds of touch node
// and compares what they report. Press tests share one string log: add() gives a node callbacks
// that append its name and the event, so one comparison checks both which node reacted and in what
// order. Scalable nodes are judged by scale and position during and after the press animation, and
// finger lists by a subclass that logs the ids handed to it. Touches pass through the dispatcher,
// so a node must be in the scene before it can receive one.
class TouchNodeTest : public MotionTest {
protected:
    // A 100 x 100 node whose lower-left corner is at (100, 100).
    template <class T>
    T* add(T* node, const std::string& name) {
        node->setContentSize(engine::Size(100, 100));
        node->setPosition(100, 100);
        node->setOnTouchDownFunction([this, name](TouchNode*) { log.push_back(name + " down"); });
        node->setOnTouchUpFunction([this, name](TouchNode*) { log.push_back(name + " up"); });
        node->setOnTouchCancelFunction(
            [this, name](TouchNode*) { log.push_back(name + " cancel"); });
        scene->addChild(node);
        return node;
    }

    std::vector<std::string> log;
};

TEST_F(TouchNodeTest, OnlyTheFirstFingerOverAVisibleEnabledNodePresses) {
    // The round cases use a circle of radius 50 about (150, 150): (105, 105) is about 64 away and
    // misses although it lies in the square, while (150, 190) is 40 away and hits.
    struct Case {
        const char* name;
        void (*prepare)(TouchNode*);
        float x, y;
        bool second_finger;
        bool pressed;
    } cases[] = {
        {"plain", [](TouchNode*) {}, 150, 150, false, true},
        {"outside", [](TouchNode*) {}, 250, 150, false, false},
        {"second finger", [](TouchNode*) {}, 150, 150, true, false},
        {"faded to 0", [](TouchNode* n) { n->setOpacity(0); }, 150, 150, false, false},
        {"hidden", [](TouchNode* n) { n->setVisible(false); }, 150, 150, false, false},
        {"disabled", [](TouchNode* n) { n->setEnabled(false); }, 150, 150, false, false},
        {"round, in a corner", [](TouchNode* n) { n->setRound(true); }, 105, 105, false, false},
        {"round, inside", [](TouchNode* n) { n->setRound(true); }, 150, 190, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto* node = add(TouchNode::create(), "n");
        c.prepare(node);
        // This finger misses the node and presses nothing, yet it still counts as the first one
        // down, so the finger that follows over the node is ignored.
        if (c.second_finger) down(1, 20, 20);  // the first finger elsewhere
        down(2, c.x, c.y);
        EXPECT_EQ(node->isSelected(), c.pressed);
        EXPECT_EQ(log, c.pressed ? std::vector<std::string>{"n down"} : std::vector<std::string>{});
        // Lifting every finger before the node goes lets the next case start with none down.
        up(2, c.x, c.y);
        if (c.second_finger) up(1, 20, 20);
        node->removeFromParent();
    }
}

TEST_F(TouchNodeTest, ReleaseOverTheNodeIsUpElsewhereCancel) {
    auto* node = add(TouchNode::create(), "n");
    down(0, 150, 150);
    // The node spans 100 to 200, so x = 250 is outside. Sliding off and back changes the selection
    // but calls no callback; only the final event decides between up and cancel.
    move(0, 250, 150);
    EXPECT_FALSE(node->isSelected());
    move(0, 160, 150);
    EXPECT_TRUE(node->isSelected());
    up(0, 160, 150);
    down(0, 150, 150);
    move(0, 250, 250);
    up(0, 250, 250);
    cancel(0, 0, 0);  // nothing down: nothing happens
    down(0, 150, 150);
    // A cancelled touch reports cancel even though the finger is over the node.
    cancel(0, 150, 150);
    EXPECT_EQ(log, (std::vector<std::string>{"n down", "n up", "n down", "n cancel", "n down",
                                             "n cancel"}));
    EXPECT_FALSE(node->isSelected());
}

TEST_F(TouchNodeTest, PrioritySetBeforeEnteringIsUsedOnEntering) {
    // Two overlapping nodes: the later one is drawn on top and would be asked first.
    auto* below = TouchNode::create();
    below->setTouchPriority(-5);
    // There is no listener before the node enters the scene, so the priority has to be remembered
    // until then.
    EXPECT_FALSE(below->hasTouchListener());
    add(below, "below");
    add(TouchNode::create(), "top");
    down(0, 150, 150);
    up(0, 150, 150);
    // This changes the priority of a node that is already listening, and the next touch must
    // follow it. In each round only the node asked first logs anything, because it keeps the touch
    // from the other.
    below->setTouchPriority(0);  // back to scene-graph order
    down(0, 150, 150);
    up(0, 150, 150);
    EXPECT_EQ(log, (std::vector<std::string>{"below down", "below up", "top down", "top up"}));
}

TEST_F(TouchNodeTest, LockedSelectionChangesNothing) {
    struct Recorder : TouchNode {
        int calls = 0;
        void onSelected(bool, bool) override { ++calls; }
    };
    // A local subclass has no create() of its own type, so construction, init and autorelease are
    // done by hand.
    auto* node = new Recorder();
    node->init();
    node->autorelease();
    node->setSelectionLocked(true);
    // A locked call is dropped, not postponed: unlocking alone selects nothing.
    node->select(true, false);
    EXPECT_FALSE(node->isSelected());
    node->setSelectionLocked(false);
    node->select(true, false);
    node->select(true, false);
    EXPECT_TRUE(node->isSelected());
    // The locked call adds 0, the first unlocked call 1, and the repeat 0 because the state is
    // unchanged.
    EXPECT_EQ(node->calls, 1);
}

TEST_F(TouchNodeTest, ScalableNodeShrinksAroundItsPivot) {
    // Pressing scales by 0.9 about the pivot, so the position moves by 0.1 x size x base scale x
    // (pivot - anchor). With origin anchor and scale 2 that is 0.1 x 100 x 2 x 0.5 = 10; when
    // pivot and anchor coincide it is 0.
    struct Case {
        const char* name;
        engine::Vec2 anchor, pivot;
        float base_scale;
        engine::Vec2 shift;  // pressed - rest
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, 1.0f, {0, 0}},
        {"origin anchor", {0, 0}, {0.5f, 0.5f}, 1.0f, {5, 5}},
        {"origin anchor, scale 2", {0, 0}, {0.5f, 0.5f}, 2.0f, {10, 10}},
        {"pivot at the top right", {0.5f, 0.5f}, {1, 1}, 1.0f, {5, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* node = ScalableNode::create();
        node->setContentSize(engine::Size(100, 100));
        node->setScale(c.base_scale);
        node->setPivot(c.pivot);
        node->setAnchorPoint(c.anchor);
        node->setPosition(200, 300);
        scene->addChild(node);
        EXPECT_EQ(node->getRestPosition(), engine::Vec2(200, 300));
        EXPECT_EQ(node->getPressedPosition(), engine::Vec2(200, 300) + c.shift);

        node->select(true, true);
        // Three frames are 0.05 s, still within the animation; the 0.25 s that follow complete it.
        frames(3);
        EXPECT_TRUE(node->isBusy());
        wait(0.25f);
        EXPECT_FALSE(node->isBusy());
        EXPECT_FLOAT_EQ(node->getScale(), c.base_scale * 0.9f);
        EXPECT_EQ(node->getPosition(), engine::Vec2(200, 300) + c.shift);
        EXPECT_FLOAT_EQ(node->getBaseScale(), c.base_scale);  // the animation does not change it

        // Without animation the rest state returns within the call, so no frame is run before the
        // checks.
        node->select(false, false);
        EXPECT_FLOAT_EQ(node->getScale(), c.base_scale);
        EXPECT_EQ(node->getPosition(), engine::Vec2(200, 300));
        node->removeFromParent();
    }
}

TEST_F(TouchNodeTest, StoppingThePressAnimationLeavesTheNodeMovable) {
    auto* node = ScalableNode::create();
    node->setContentSize(engine::Size(100, 100));
    node->setPosition(200, 300);
    scene->addChild(node);
    node->select(true, true);
    frames(3);
    ASSERT_TRUE(node->isBusy());
    // Stopping the actions from outside must also end the busy state, and the position set
    // afterwards becomes the new rest position.
    node->stopAllActions();
    EXPECT_FALSE(node->isBusy());
    node->setPosition(50, 60);
    EXPECT_EQ(node->getRestPosition(), engine::Vec2(50, 60));
}

// Logs the name of each callback with the ids of the touches passed to it, so a test can compare
// whole sequences.
class Fingers : public TouchableNode {
public:
    static Fingers* create() { return engine::create<Fingers>(); }
    void on_touches_began(const Touches& t, engine::Event*) override {
        log.push_back("began " + ids(t));
    }
    void on_touches_moved(const Touches& t, engine::Event*) override {
        log.push_back("moved " + ids(t));
    }
    void on_touches_ended(const Touches& t, engine::Event*) override {
        log.push_back("ended " + ids(t));
    }
    void on_touches_cancelled(const Touches& t, engine::Event*) override {
        log.push_back("cancelled " + ids(t));
    }
    // The ids are joined without a separator, so "[01]" means touches 0 and 1; this stays readable
    // while ids have one digit.
    static std::string ids(const Touches& t) {
        std::string s = "[";
        for (auto* touch : t) s += std::to_string(touch->getId());
        return s + "]";
    }
    std::vector<std::string> log;
};

TEST_F(TouchNodeTest, TouchableNodeHandsOnTheFingersStillDown) {
    auto* node = Fingers::create();
    ASSERT_FALSE(node->is_direct());
    scene->addChild(node);
    // The platform ids 10 and 11 appear in the log as 0 and 1, the ids the engine assigns.
    down(10, 10, 10);
    down(11, 20, 20);
    // Only one finger moves, but the handler gets both that are down.
    move(10, 12, 12);
    // While disabled, neither a real move nor perform_move() is logged. The fingers are kept, so
    // perform_move() reports both again after enabling.
    node->set_touch_enable(false);
    move(11, 22, 22);
    node->perform_move();  // gated too
    node->set_touch_enable(true);
    node->perform_move();
    // The ended and cancelled handlers get the fingers that remain, not the one that left: first
    // [1], then an empty list.
    up(10, 12, 12);
    cancel(11, 22, 22);
    EXPECT_EQ(node->log, (std::vector<std::string>{"began [0]", "began [01]", "moved [01]",
                                                   "moved [01]", "ended [1]", "cancelled []"}));

    down(10, 10, 10);
    node->removeFromParent();  // leaving forgets the finger and stops listening
    EXPECT_TRUE(node->get_active_touches().empty());
}

TEST_F(TouchNodeTest, DirectTouchesOnlyWithTheHighestRateOnAndroid) {
    struct Case {
        int rate;
        bool android;
        bool direct;
    } cases[] = {
        {1, true, false}, {2, true, false}, {3, true, true}, {4, true, true}, {3, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << (c.android ? " android" : " ios"));
        // Rate and system are set before the node is created, since is_direct() is asked straight
        // after creation, outside any scene.
        set_rate(c.rate);
        environment::setOS(c.android ? environment::ANDROID : environment::IOS);
        engine::RefPtr<Fingers> node(Fingers::create());
        EXPECT_EQ(node->is_direct(), c.direct);
    }
}

TEST_F(TouchNodeTest, DirectHandlersStayWithTheLastNodeToEnter) {
    set_rate(3);
    auto* first = Fingers::create();
    auto* second = Fingers::create();
    ASSERT_TRUE(first->is_direct());
    scene->addChild(first);
    scene->addChild(second);
    // There is one set of direct handlers, and the second node replaced the first when it entered.
    // A leaving node may clear them only if they are still its own, or the second would go deaf
    // here.
    first->removeFromParent();  // leaving does not take the newer node's handlers
    down(0, 10, 10);
    up(0, 10, 10);
    EXPECT_TRUE(first->log.empty());
    EXPECT_EQ(second->log, (std::vector<std::string>{"began [0]", "ended []"}));
    second->removeFromParent();
    // The current owner leaving does clear the registration.
    EXPECT_FALSE(t_singleton<kelo::Direct_touch>::i()->is_registered());
}

}  // namespace
