// Scene graph: transforms and conversions, cascaded opacity and colour, draw order, scene
// replacement and node lifetime hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/base/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

// Gives each test a fresh director with a 480 x 320 world but no GL view, so the graph is
// exercised without drawing anything. Tests put a scene on with runScene(), then change nodes and
// check the result directly, step frames, or read the order of events from log.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops any director left by an earlier test first, so its scene, timers and pool cannot
        // leak into this one.
        Director::destroyInstance();
        Director::getInstance()->setViewMetrics(ViewMetrics::forSize(Size(480, 320)));
    }
    void TearDown() override { Director::destroyInstance(); }

    // Outlives the nodes that write into it (they go with the director's pool).
    std::vector<std::string> log;

    // The returned pointer is borrowed: the director keeps the scene alive while it runs, so
    // callers do not release it.
    Scene* runScene() {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        return scene;
    }
};

// The small tolerance absorbs the rounding of sines and cosines in turned transforms; what labels
// the failing check inside table loops.
void expectNear(const Vec2& actual, const Vec2& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// A node that writes its name into a shared log when drawn or when a hook runs.
class Probe : public Node {
public:
    // The log is set after creation, so a Probe exists briefly without one. log is borrowed and
    // has to outlive the node, whose destructor still writes to it.
    static Probe* make(const std::string& name, std::vector<std::string>* log) {
        auto* p = engine::create<Probe>();
        p->setName(name);
        p->_log = log;
        return p;
    }
    // Never touches the renderer, which is why tests can call visit() with a null one. The
    // transform is kept from the last draw for later checks.
    void draw(Renderer*, const AffineTransform& transform, uint32_t) override {
        _log->push_back(getName());
        drawn_transform = transform;
    }
    // The base call comes first and enters the children, so a child's line is logged before its
    // parent's. Moving the push_back above it would reverse the expected logs.
    void onEnter() override {
        Node::onEnter();
        _log->push_back("enter " + getName());
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        _log->push_back("entered " + getName());
    }
    // On the way out the name is logged before the base call passes the hook to the children, so
    // parents appear first, the reverse of entering.
    void onExitTransitionDidStart() override {
        _log->push_back("exiting " + getName());
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        _log->push_back("exit " + getName());
        Node::onExit();
    }
    // Runs only when a node is taken out with cleanup, so its presence or absence in the log tells
    // the two kinds of removal apart.
    void cleanup() override {
        _log->push_back("cleanup " + getName());
        Node::cleanup();
    }
    // This body runs before the Node destructor lets go of the children, so a parent is logged as
    // destroyed before its child. The null check covers a Probe that never got a log.
    ~Probe() override {
        if (_log) _log->push_back("destroyed " + getName());
    }
    AffineTransform drawn_transform;

private:
    std::vector<std::string>* _log = nullptr;
};

// Logs like Probe but for a scene, without overriding draw() or cleanup(); a scene's cleanup
// therefore leaves no line in the log. Build it with make(): the hooks and the destructor use the
// log without a null check.
class ProbeScene : public Scene {
public:
    static ProbeScene* make(const std::string& name, std::vector<std::string>* log) {
        auto* s = engine::create<ProbeScene>();
        s->setName(name);
        s->_log = log;
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        _log->push_back("enter " + getName());
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        _log->push_back("entered " + getName());
    }
    void onExitTransitionDidStart() override {
        _log->push_back("exiting " + getName());
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        _log->push_back("exit " + getName());
        Scene::onExit();
    }
    ~ProbeScene() override { _log->push_back("destroyed " + getName()); }

private:
    std::vector<std::string>* _log = nullptr;
};

}  // namespace

TEST(Geometry, TransformsComposeInvertAndBoundRectangles) {
    AffineTransform move = AffineTransform::translation(10, 20);
    AffineTransform turn = AffineTransform::rotation(90);  // clockwise
    AffineTransform both = turn.concat(move);              // turn, then move
    // concat() applies the left transform first. Turning (1, 0) clockwise by 90 gives (0, -1), and
    // the move then gives (10, 19). In the other order the result would differ.
    expectNear(both.apply(Vec2(1, 0)), Vec2(10, 19), "turn then move");
    expectNear(both.invert().apply(Vec2(10, 19)), Vec2(1, 0), "inverse");
    // A zero scale on one axis has determinant 0 and no inverse; the answer is identity instead of
    // a division by zero.
    EXPECT_TRUE(AffineTransform::scaling(0, 2).invert().isIdentity()) << "singular";
    // Applying a transform to a rectangle gives the upright box around the turned corners: a 2 x 2
    // square at 45 degrees is as wide as its diagonal, about 2.83.
    Rect box = AffineTransform::rotation(45).apply(Rect(0, 0, 2, 2));
    EXPECT_NEAR(box.size.width, 2.0f * std::sqrt(2.0f), 1e-4f);

    EXPECT_TRUE(Rect(0, 0, 10, 10).containsPoint(Vec2(10, 10))) << "edges inside";
    EXPECT_TRUE(Rect(0, 0, 10, 10).intersectsRect(Rect(10, 0, 5, 5))) << "touching edges";
    EXPECT_FALSE(Rect(0, 0, 10, 10).intersectsRect(Rect(10.5f, 0, 5, 5)));
}

TEST(Geometry, VisibilityTest) {
    const Rect screen(0, 0, 100, 100);
    struct Case {
        const char* name;
        Rect rect;
        AffineTransform transform;
        bool visible;
    };
    // The rectangle is transformed first and then compared with the screen, edges included. The
    // last case turns 0..20 into -20..0 and shifts it to -10..10, which overlaps again. A
    // zero-sized rectangle counts as visible wherever it is, so a node with no size is not culled.
    const Case cases[] = {
        {"inside", Rect(10, 10, 20, 20), {}, true},
        {"straddling the left edge", Rect(-10, 10, 20, 20), {}, true},
        {"touching the right edge", Rect(100, 10, 20, 20), {}, true},
        {"wholly right", Rect(101, 10, 20, 20), {}, false},
        {"wholly below", Rect(0, -30, 20, 20), {}, false},
        {"zero size far away", Rect(500, 500, 0, 0), {}, true},
        {"moved off by its transform", Rect(0, 0, 20, 20), AffineTransform::translation(200, 0),
         false},
        {"rotated back onto the screen", Rect(0, 0, 20, 20),
         AffineTransform::rotation(180).concat(AffineTransform::translation(10, 10)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isRectVisible(c.rect, c.transform, screen), c.visible);
    }
}

// Each case checks three things against one expected world point: child to world, world back to
// child, and the two node-to-parent transforms multiplied by hand.
TEST_F(SceneTest, WorldAndNodeConversionsThroughScaledAndRotatedParents) {
    struct Case {
        const char* name;
        Vec2 parent_pos;
        float parent_scale_x, parent_scale_y, parent_rotation;
        // A fraction of the content size, so it has no effect in the cases where that size is
        // zero.
        Vec2 parent_anchor;
        Size parent_size;
        Vec2 child_pos;
        float child_scale;
        float child_rotation;
        Vec2 child_anchor;
        Size child_size;
        Vec2 point_in_child;
        Vec2 world;
    };
    // A node takes off its anchor offset, scales, turns, then adds its position. In the
    // child-anchored case (10, 5) less (5, 5) is (5, 0), doubled (10, 0), turned (0, -10), placed
    // (50, 40). In the last case the child gives (4 x 0.5 + 10, 10) = (12, 10); the parent doubles
    // it to (24, 20), turns it to (-24, -20) and places it at (176, 80).
    const Case cases[] = {
        {"plain offsets add",
         {100, 50},
         1,
         1,
         0,
         {0, 0},
         {0, 0},
         {10, 20},
         1,
         0,
         {0, 0},
         {0, 0},
         {1, 2},
         {111, 72}},
        {"parent scaled 2x3",
         {100, 50},
         2,
         3,
         0,
         {0, 0},
         {0, 0},
         {10, 20},
         1,
         0,
         {0, 0},
         {0, 0},
         {1, 1},
         {122, 113}},
        {"parent turned 90 clockwise",
         {100, 100},
         1,
         1,
         90,
         {0, 0},
         {0, 0},
         {10, 0},
         1,
         0,
         {0, 0},
         {0, 0},
         {0, 0},
         {100, 90}},
        {"parent anchor in the middle",
         {100, 100},
         1,
         1,
         0,
         {0.5f, 0.5f},
         {40, 20},
         {0, 0},
         1,
         0,
         {0, 0},
         {0, 0},
         {0, 0},
         {80, 90}},
        {"child anchored, scaled and turned",
         {0, 0},
         1,
         1,
         0,
         {0, 0},
         {0, 0},
         {50, 50},
         2,
         90,
         {0.5f, 0.5f},
         {10, 10},
         {10, 5},
         {50, 40}},
        {"scaled and turned parent with a scaled child",
         {200, 100},
         2,
         2,
         180,
         {0, 0},
         {0, 0},
         {10, 10},
         0.5f,
         0,
         {0, 0},
         {0, 0},
         {4, 0},
         {176, 80}},
    };
    Scene* scene = runScene();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        parent->setContentSize(c.parent_size);
        parent->setAnchorPoint(c.parent_anchor);
        parent->setPosition(c.parent_pos);
        parent->setScale(c.parent_scale_x, c.parent_scale_y);
        parent->setRotation(c.parent_rotation);
        Node* child = Node::create();
        child->setContentSize(c.child_size);
        child->setAnchorPoint(c.child_anchor);
        child->setPosition(c.child_pos);
        child->setScale(c.child_scale);
        child->setRotation(c.child_rotation);
        parent->addChild(child);
        scene->addChild(parent);

        expectNear(child->convertToWorldSpace(c.point_in_child), c.world, "to world");
        expectNear(child->convertToNodeSpace(c.world), c.point_in_child, "to node");
        // The child's transform goes on the left because it applies first, taking the point into
        // the parent's space.
        AffineTransform composed =
            child->getNodeToParentTransform().concat(parent->getNodeToParentTransform());
        expectNear(composed.apply(c.point_in_child), c.world, "composition");
        // Takes the pair out again so that cases do not pile up in the one running scene.
        scene->removeChild(parent);
    }
}

TEST_F(SceneTest, AnchorIgnoredPlacesTheOriginAndBoundingBoxFollowsTransform) {
    Node* node = Node::create();
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100, 100);
    // The middle anchor of a 40 x 20 node is (20, 10), so the box starts at (100 - 20, 100 - 10) =
    // (80, 90).
    EXPECT_EQ(node->getBoundingBox(), Rect(80, 90, 40, 20));
    // The position now places the bottom-left corner itself, although the anchor point keeps its
    // value.
    node->setIgnoreAnchorPointForPosition(true);
    EXPECT_EQ(node->getBoundingBox(), Rect(100, 100, 40, 20));
    node->setIgnoreAnchorPointForPosition(false);
    // The turn is about the anchor at (100, 100). Width and height swap, so the box is 20 wide and
    // starts at x 100 - 10 = 90.
    node->setRotation(90);
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 90, 1e-3f);
    EXPECT_NEAR(box.size.width, 20, 1e-3f);
    EXPECT_NEAR(box.size.height, 40, 1e-3f);
}

TEST_F(SceneTest, CascadedOpacityAndColour) {
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);

    // Cascading reaches one level: a node's flag decides whether its displayed opacity goes to its
    // own children, and each child needs the flag too for it to go further.
    root->setCascadeOpacityEnabled(true);
    root->setOpacity(128);
    EXPECT_EQ(middle->getDisplayedOpacity(), 128) << "cascading parent passes its opacity";
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255) << "middle does not cascade";

    middle->setCascadeOpacityEnabled(true);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128) << "switching cascade on pushes down at once";
    // Displayed opacity is own times parent's over 255: 128 x 128 / 255 is about 64. The node's
    // own value stays 128, so nothing is lost when cascading is switched off.
    leaf->setOpacity(128);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getOpacity(), 128);
    middle->setCascadeOpacityEnabled(false);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128) << "switching cascade off restores own opacity";

    // A child added later takes the displayed values at once.
    Node* late = Node::create();
    root->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);

    root->setCascadeColorEnabled(true);
    root->setColor(Color3B(255, 128, 0));
    // Colours combine per channel in the same way: 255 x 128 / 255 = 128, 128 x 255 / 255 = 128
    // and 0 x 255 / 255 = 0.
    middle->setColor(Color3B(128, 255, 255));
    EXPECT_EQ(middle->getDisplayedColor(), Color3B(128, 128, 0));
    EXPECT_EQ(middle->getColor(), Color3B(128, 255, 255));
    EXPECT_EQ(leaf->getDisplayedColor(), Color3B::WHITE) << "middle does not cascade colour";
    root->removeChild(late);
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

// Children below z 0 are drawn before the node itself and the others after it. At equal z
// protected children go before ordinary ones, and ordinary ones keep their order of arrival, as
// b-1 and e-1 do.
TEST_F(SceneTest, DrawOrderFollowsZThenArrivalWithProtectedChildren) {
    Probe* root = Probe::make("root", &log);
    root->addChild(Probe::make("a0", &log), 0);
    root->addChild(Probe::make("b-1", &log), -1);
    root->addChild(Probe::make("c0", &log), 0);
    root->addChild(Probe::make("d2", &log), 2);
    root->addChild(Probe::make("e-1", &log), -1);
    root->addProtectedChild(Probe::make("p-1", &log), -1);
    root->addProtectedChild(Probe::make("p0", &log), 0);
    Probe* hidden = Probe::make("hidden", &log);
    // An invisible node is skipped with its whole subtree, so neither name may show up, although
    // the child is visible in its own right.
    hidden->addChild(Probe::make("under hidden", &log));
    hidden->setVisible(false);
    root->addChild(hidden, 1);
    root->visit(nullptr, AffineTransform::IDENTITY, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"p-1", "b-1", "e-1", "root", "p0", "a0", "c0", "d2"}));

    // Reordering to an equal z puts the child last among equals.
    log.clear();
    // This puts a0 behind d2, the earlier holder of z 2. Reordering d2 to the z it already has
    // then counts as a new arrival and moves it behind a0.
    root->getChildByName("a0")->setLocalZOrder(2);
    root->reorderChild(root->getChildByName("d2"), 2);
    root->visit(nullptr, AffineTransform::IDENTITY, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"p-1", "b-1", "e-1", "root", "p0", "c0", "a0", "d2"}));
}

TEST_F(SceneTest, VisitPassesWorldTransformsAndRecomputesAfterAMove) {
    Scene* scene = runScene();
    Probe* parent = Probe::make("parent", &log);
    Probe* child = Probe::make("child", &log);
    parent->addChild(child);
    scene->addChild(parent);
    child->setPosition(5, 5);
    parent->setPosition(100, 0);
    scene->visit(nullptr, AffineTransform::IDENTITY, 0);
    expectNear(child->drawn_transform.apply(Vec2::ZERO), Vec2(105, 5), "first visit");
    // The child's own position is untouched, so it has to notice the parent's change; a world
    // transform kept from the first visit would still draw it at 105.
    parent->setPosition(200, 0);  // only the parent moves
    scene->visit(nullptr, AffineTransform::IDENTITY, 0);
    expectNear(child->drawn_transform.apply(Vec2::ZERO), Vec2(205, 5), "parent moved");
}

TEST_F(SceneTest, TagAndNameLookupsAndRemoval) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    root->addChild(a, 0, 7);
    root->addChild(b, 0, "content_node");
    EXPECT_EQ(root->getChildByTag(7), a);
    EXPECT_EQ(root->getChildByName("content_node"), b);
    // b was added by name without a tag, yet the invalid tag must not work as a search for
    // untagged nodes.
    EXPECT_EQ(root->getChildByTag(Node::INVALID_TAG), nullptr);
    EXPECT_EQ(b->getParent(), root);
    // The refusal leaves b where it was, under its name and counted once, so the count stays at 2.
    root->addChild(b);  // already has a parent: refused
    EXPECT_EQ(root->getChildrenCount(), 2u);
    root->removeChildByName("content_node");
    EXPECT_EQ(root->getChildByName("content_node"), nullptr);
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(SceneTest, SceneReplacementRunsHooksInOrderAndReleasesTheOldScene) {
    Director* director = Director::getInstance();
    ProbeScene* first = ProbeScene::make("first", &log);
    first->addChild(Probe::make("child", &log));
    director->runWithScene(first);
    EXPECT_EQ(director->getRunningScene(), first);
    EXPECT_TRUE(first->getChildByName("child")->isRunning());

    // Without this step the pool would still hold a reference to the first scene, and
    // replaceScene() could not destroy it before the log is compared.
    director->mainLoop(0.016f);  // drains the pool: the director is the scene's only owner
    ProbeScene* second = ProbeScene::make("second", &log);
    // The swap happens inside the call, not at the next frame. The old scene is gone when it
    // returns, so first must not be used from here on.
    director->replaceScene(second);
    EXPECT_EQ(director->getRunningScene(), second);
    // The old scene is fully exited, cleaned up and destroyed before the new one enters, so the
    // two never run together. The log also holds the entry lines from runWithScene() above.
    EXPECT_EQ(log,
              (std::vector<std::string>{
                  "enter child", "enter first", "entered child", "entered first", "exiting first",
                  "exiting child", "exit first", "exit child", "cleanup child", "destroyed first",
                  "destroyed child", "enter second", "entered second"}));
}

TEST_F(SceneTest, EnterAndExitFollowAdditionAndRemoval) {
    Scene* scene = runScene();
    Probe* node = Probe::make("n", &log);
    Probe* child = Probe::make("c", &log);
    node->addChild(child);
    // Having a parent is not enough: the hooks run once the subtree hangs in a running scene,
    // which the next addChild() brings about for both nodes at once.
    EXPECT_FALSE(node->isRunning());
    scene->addChild(node);
    EXPECT_TRUE(node->isRunning());
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(node->getScene(), scene);
    // Removal drops the parent's reference. This one keeps the node valid for the checks that
    // follow and is given back at the end.
    node->retain();
    log.clear();
    // Passing false leaves timers and actions in place, so no cleanup lines may appear between or
    // after the exit lines.
    node->removeFromParentAndCleanup(false);
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"exiting n", "exiting c", "exit n", "exit c"}));
    EXPECT_EQ(node->getScene(), nullptr);
    node->release();
}

TEST_F(SceneTest, TimersAndActionsRunOnlyWhileRunningAndStopOnCleanup) {
    Scene* scene = runScene();
    RefPtr<Node> hold(Node::create());  // outlives the pool drains of the stepped frames
    Node* node = hold.get();
    int fired = 0;
    // Timers and actions may be set up before the node is in a scene; they wait, without counting
    // time, until it starts running.
    node->schedule([&](float) { ++fired; }, "tick");
    node->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    Director::getInstance()->stepFrames(3, 0.1f);
    EXPECT_EQ(fired, 0) << "not in the scene yet";
    EXPECT_EQ(node->getPositionX(), 0.0f);

    scene->addChild(node);
    // Two steps of 0.1 s fire the timer twice and cover 0.2 of the one-second move: 0.2 x 10 = 2.
    Director::getInstance()->stepFrames(2, 0.1f);
    EXPECT_EQ(fired, 2);
    EXPECT_NEAR(node->getPositionX(), 2.0f, 1e-4f);

    node->pause();
    Director::getInstance()->stepFrames(2, 0.1f);
    EXPECT_EQ(fired, 2) << "paused";
    node->resume();

    node->removeFromParent();  // with cleanup
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(node->isScheduled("tick"));
    // Coming back into the scene resumes only what the node still has. Cleanup removed the timer,
    // so the count stays at 2.
    scene->addChild(node);
    Director::getInstance()->stepFrames(2, 0.1f);
    EXPECT_EQ(fired, 2);
}

// Visibility governs drawing alone. Logic that has to stop with a hidden parent must be paused or
// unscheduled explicitly.
TEST_F(SceneTest, UpdateKeepsRunningUnderAnInvisibleParent) {
    struct Ticker : Node {
        int ticks = 0;
        void update(float) override { ++ticks; }
    };
    Scene* scene = runScene();
    Node* banner = Node::create();
    auto* ticker = engine::create<Ticker>();
    banner->addChild(ticker);
    scene->addChild(banner);
    ticker->scheduleUpdate();
    banner->setVisible(false);
    Director::getInstance()->stepFrames(3, 0.016f);
    EXPECT_EQ(ticker->ticks, 3);
}

TEST_F(SceneTest, DestroyingTheDirectorWithNodesStillHeldIsSafe) {
    Scene* scene = runScene();
    Node* held = Node::create();
    // The test's own reference keeps the node alive after the director and its scene are gone.
    held->retain();
    scene->addChild(held);
    // An endless action and a repeating timer keep the node registered with the director's
    // machinery at the moment it is torn down.
    held->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    held->schedule([](float) {}, "k");
    // Tearing down takes the node out of the running state even though someone else still holds
    // it, so its later destruction has nothing left to undo in the director.
    Director::destroyInstance();
    EXPECT_FALSE(held->isRunning());
    held->release();  // must not recreate the director
    EXPECT_EQ(Director::getInstanceIfExists(), nullptr);
}
