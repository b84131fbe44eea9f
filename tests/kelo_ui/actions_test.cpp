// Framework actions at a fixed dt: their own behaviours, clones, and how they hold the frame
// limiter at the normal rate.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kelo/ui/actions.h"
#include "kelo/ui/node.h"
#include "node_fixture.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

class Actions : public SceneTest {
protected:
    // The base set-up runs first because the node is added to the scene it provides. The callback
    // records each switch of the frame limiter, so tests can check both the order and the number
    // of switches.
    void SetUp() override {
        SceneTest::SetUp();
        fps = t_singleton<kelo::FpsManager>::i();
        fps->set_slow_loop([this](bool slow) { slow_calls.push_back(slow); });
        node = kelo::Node::create();
        scene->addChild(node);
    }
    // Frames of 10 ms until the node runs no action; the time it took.
    float runToEnd(float limit = 2.0f) {
        float t = 0;
        while (node->getNumberOfRunningActions() > 0 && t < limit) {
            frames(1);
            t += 0.01f;
        }
        return t;
    }

    kelo::FpsManager* fps = nullptr;
    kelo::Node* node = nullptr;
    std::vector<bool> slow_calls;
};

}  // namespace

TEST_F(Actions, ShowAndFadeInFromWhereItIsTakesTheShareOfTimeLeft) {
    struct Case {
        int opacity;
        float duration;
    };
    // An opacity of 153 is 0.6 of 255, so 0.4 of the way is left and 0.25 s shrinks to 0.1 s. From
    // 0 the whole time is needed, and from 255 none.
    const Case cases[] = {{153, 0.1f}, {0, 0.25f}, {255, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        node->setOpacity(static_cast<uint8_t>(c.opacity));
        node->setVisible(false);
        auto* action = kelo::ShowAndFadeIn::create(0.25f);
        action->set_from_0(false);
        node->runAction(action);
        EXPECT_TRUE(node->isVisible());
        EXPECT_NEAR(action->getDuration(), c.duration, 1e-6);
        // The tolerance accepts anything from the exact duration to about two frames more, since
        // an action can only end on a frame.
        EXPECT_NEAR(runToEnd(), c.duration + 0.01f, 0.011f);
        EXPECT_EQ(node->getOpacity(), 255);
    }
    // From 0 (the default) it starts transparent and takes the whole time, restarts included.
    auto* again = kelo::ShowAndFadeIn::create(0.25f);
    // The same action runs twice, so it must survive the end of its first run.
    RefPtr<kelo::ShowAndFadeIn> keep(again);
    again->set_from_0(false);
    node->setOpacity(204);
    node->runAction(again);
    runToEnd();
    // The first run started at 204, or 0.8 of 255, and was cut to 0.05 s. The second must go back
    // to the created 0.25 s and not build on the shortened time.
    again->set_from_0(true);
    node->runAction(again);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(again->getDuration(), 0.25f, 1e-6);
    runToEnd();
}

TEST_F(Actions, FadeOutAndHideHidesEvenWhenStoppedHalfWay) {
    node->runAction(kelo::FadeOutAndHide::create(0.2f));
    frames(10);
    EXPECT_TRUE(node->isVisible());
    // After 0.1 s of 0.2 s half of 255 is left.
    EXPECT_NEAR(node->getOpacity(), 128, 3);
    // Hiding belongs to stopping as well as to finishing; otherwise the node would stay on screen
    // half transparent.
    node->stopAllActions();
    EXPECT_FALSE(node->isVisible());

    node->setVisible(true);
    node->runAction(kelo::FadeOutAndHide::create());
    runToEnd();
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(Actions, ShowAndFadeToAndVisibleAction) {
    node->setVisible(false);
    node->setOpacity(100);
    // The last argument makes the fade start from 0 instead of the current 100.
    node->runAction(kelo::ShowAndFadeTo::create(0.1f, 200, true));
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getOpacity(), 0);
    runToEnd();
    EXPECT_EQ(node->getOpacity(), 200);

    auto* hide = kelo::VisibleAction::create(false);
    // Made ahead and held, so that it still exists when it runs after the first action is done.
    RefPtr<kelo::VisibleAction> reverse(hide->reverse());
    node->runAction(hide);
    frames(1);
    EXPECT_FALSE(node->isVisible());
    node->runAction(reverse.get());
    frames(1);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(Actions, AbsoluteMoveToAddsMovesMadeByOthers) {
    node->setAbsolutePosition(0, 50);
    node->runAction(kelo::AbsoluteMoveTo::create(0.2f, Vec2(100, 50)));
    frames(10);
    // Half the time has passed, so x is half of 100. The action works on the absolute position
    // while the check reads the ordinary one, hence the update in between.
    kelo::Node::updateNodes();
    EXPECT_NEAR(node->getPosition().x, 50, 1);
    node->setAbsolutePosition(node->getAbsolutePosition() + Vec2(10, 0));  // someone else
    runToEnd();
    kelo::Node::updateNodes();
    // The action adds its own steps to wherever the node is, so the 10 points from outside survive
    // and it ends at 110 rather than 100.
    EXPECT_EQ(node->getAbsolutePosition(), Vec2(110, 50));
    EXPECT_EQ(node->getPosition(), Vec2(110, 50));

    // A plain engine node is not moved.
    engine::Node* plain = engine::Node::create();
    scene->addChild(plain);
    plain->runAction(kelo::AbsoluteMoveTo::create(0.05f, Vec2(100, 100)));
    // Ten frames cover the whole 0.05 s, so the zero position is the final one and not an early
    // look.
    frames(10);
    EXPECT_EQ(plain->getPosition(), Vec2::ZERO);
}

TEST_F(Actions, ClonesCopyEverySetting) {
    auto* fade_in = kelo::ShowAndFadeIn::create(0.25f);
    fade_in->set_from_0(false);
    node->setOpacity(153);
    node->runAction(fade_in);  // shortened to 0.1 s
    // The copy is taken while the original is shortened, yet it must carry the full 0.25 s it was
    // created with.
    auto* fade_in_copy = fade_in->clone();
    EXPECT_FALSE(fade_in_copy->is_from_0());
    EXPECT_FLOAT_EQ(fade_in_copy->getDuration(), 0.25f);

    auto* shown = kelo::VisibleAction::create(true)->clone();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(kelo::ShowAndFadeTo::create(100, true)->clone()->isChangeStartOpacity());
    EXPECT_FLOAT_EQ(kelo::FadeOutAndHide::create(0.3f)->clone()->getDuration(), 0.3f);
    EXPECT_FLOAT_EQ(kelo::FadeOut::create()->getDuration(), consts::ANIMATION_DURATION);

    auto* move = kelo::Move_to::create(0.1f, Vec2(30, 40))->clone();
    node->setPosition(0, 0);
    node->runAction(move);
    runToEnd();
    EXPECT_EQ(node->getPosition(), Vec2(30, 40));
}

TEST_F(Actions, RegisteredWhileRunning) {
    using Make = std::function<engine::FiniteTimeAction*()>;
    // from_creation tells whether the limiter knows the action before it runs and still after it
    // ends; registers tells whether it does once the node has started it.
    struct Case {
        const char* name;
        Make make;
        bool from_creation;
        bool registers;
    };
    const Case cases[] = {
        {"FadeOut", [] { return kelo::FadeOut::create(0.05f); }, false, true},
        {"FadeOutAndHide", [] { return kelo::FadeOutAndHide::create(0.05f); }, false, true},
        {"FadeTo", [] { return kelo::FadeTo::create(0.05f, 10); }, false, true},
        {"ShowAndFadeIn", [] { return kelo::ShowAndFadeIn::create(0.05f); }, false, true},
        {"ShowAndFadeTo", [] { return kelo::ShowAndFadeTo::create(0.05f, 10, false); }, false,
         true},
        {"Scale_by", [] { return kelo::Scale_by::create(0.05f, 2); }, false, true},
        {"MoveBy", [] { return kelo::MoveBy::create(0.05f, Vec2(1, 1)); }, false, true},
        {"AbsoluteMoveTo", [] { return kelo::AbsoluteMoveTo::create(0.05f, Vec2(1, 1)); }, false,
         true},
        {"Scale_to", [] { return kelo::Scale_to::create(0.05f, 2); }, true, true},
        {"Move_to", [] { return kelo::Move_to::create(0.05f, Vec2(1, 1)); }, true, true},
        {"VisibleAction", [] { return kelo::VisibleAction::create(true); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds the action beyond its run, because the limiter is asked about it again after the
        // end.
        RefPtr<engine::FiniteTimeAction> action(c.make());
        ASSERT_TRUE(action);
        EXPECT_EQ(fps->contains(action.get()), c.from_creation);
        node->runAction(action.get());
        EXPECT_EQ(fps->contains(action.get()), c.registers);
        runToEnd();
        // Done: unregistered, except the two kinds that stay until destroyed.
        EXPECT_EQ(fps->contains(action.get()), c.from_creation);
        // The bare address serves only as a key for the lookup; nothing reads through it once the
        // action is gone.
        const void* key = action.get();
        action.reset();
        frames(1);
        EXPECT_FALSE(fps->contains(key));
    }
    EXPECT_EQ(fps->getActiveCount(), 0u);
}

TEST_F(Actions, FrameLimiterGoesSlowOnlyAfterTheLastActionAndNeverSticks) {
    fps->setEnabled(true);
    slow_calls.clear();
    fps->resume();
    // Enabling and resuming may report a state of their own, so only switches made from here on
    // are counted.
    slow_calls.clear();

    node->runAction(kelo::FadeTo::create(0.1f, 0));
    node->runAction(kelo::Scale_by::create(0.3f, 2));
    // After 0.2 s the fade of 0.1 s is over but the scale of 0.3 s still holds the limiter, so no
    // switch may have come.
    frames(20);  // the fade has ended, the scale runs on
    EXPECT_TRUE(slow_calls.empty());
    frames(20);
    EXPECT_EQ(slow_calls, std::vector<bool>{true});

    // A node removed with cleanup mid-action, and one destroyed without cleanup.
    for (bool cleanup : {true, false}) {
        // One action of each kind is used: MoveBy registers when it starts, Move_to when it is
        // created. Both must let go when the node goes away.
        SCOPED_TRACE(cleanup);
        slow_calls.clear();
        kelo::Node* doomed = kelo::Node::create();
        scene->addChild(doomed);
        doomed->runAction(kelo::MoveBy::create(1.0f, Vec2(100, 0)));
        doomed->runAction(kelo::Move_to::create(1.0f, Vec2(100, 0)));
        // Two actions give one switch back to the normal rate, not two.
        EXPECT_EQ(slow_calls, std::vector<bool>{false});
        frames(10);
        // Without cleanup the removal itself does not stop the actions, so their registration has
        // to end with the destroyed node.
        scene->removeChild(doomed, cleanup);
        frames(15);
        EXPECT_EQ(fps->getActiveCount(), 0u);
        EXPECT_EQ(slow_calls, (std::vector<bool>{false, true}));
    }
}
