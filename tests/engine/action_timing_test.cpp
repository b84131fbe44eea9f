// Actions at a fixed frame time: progress, zero durations, composition, eases, tags, and
// stopping or removing from inside a callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/action_manager.h"
#include "engine/actions/actions.h"
#include "engine/base/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

// Records the t values it is given and whether it was stopped.
class Recorder : public ActionInterval {
public:
    // The caller keeps ownership of ts and stops, and the action and its clones write through
    // these pointers. Locals of a test body are gone before TearDown runs, so a Recorder has to
    // finish or be stopped inside the body.
    static Recorder* make(float duration, std::vector<float>* ts, int* stops) {
        auto* r = new Recorder();
        r->initWithDuration(duration);
        r->_ts = ts;
        r->_stops = stops;
        r->autorelease();
        return r;
    }
    void update(float t) override { _ts->push_back(t); }
    // Counts every call, so a second stop of the same action would show up as a wrong total in the
    // tests.
    void stop() override {
        ++*_stops;
        ActionInterval::stop();
    }
    // A clone shares the vector and the counter with its source, so the records of both end up
    // mixed in one place.
    Recorder* clone() const override { return make(_duration, _ts, _stops); }
    Recorder* reverse() const override { return nullptr; }

private:
    std::vector<float>* _ts = nullptr;
    int* _stops = nullptr;
};

// Fixture with a fresh director, a running scene and one node in it. Tests start actions on the
// node and step frames by hand with a chosen dt, so no result depends on the real clock.
class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops any instance left from before, so the frame count starts again; the sequence test
        // relies on this when it expects its first call in frame 0.
        Director::destroyInstance();
        director = Director::getInstance();
        director->setViewMetrics(ViewMetrics::forSize(Size(480, 320)));
        scene = Scene::create();
        director->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override { Director::destroyInstance(); }

    // Steps frames of dt until the node has no action (at most `limit`); returns the count.
    int framesUntilIdle(float dt, int limit = 100) {
        // The check comes after the step, so a node without actions still gives 1. If the limit
        // runs out the result is -1, which matches no expected count.
        for (int frame = 1; frame <= limit; ++frame) {
            director->mainLoop(dt);
            if (node->getNumberOfRunningActions() == 0) return frame;
        }
        return -1;
    }
    int frame() const { return static_cast<int>(director->getTotalFrames()); }

    // Plain pointers that own nothing: the scene keeps the node as its child, and none of them may
    // be used after TearDown.
    Director* director = nullptr;
    Scene* scene = nullptr;
    Node* node = nullptr;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(ActionTest, IntervalBaseMapsElapsedTimeToProgress) {
    std::vector<float> ts;
    int stops = 0;
    node->runAction(Recorder::make(0.3f, &ts, &stops));
    EXPECT_EQ(framesUntilIdle(0.1f), 3) << "10 x 0.1 style accumulation still ends on time";
    ASSERT_EQ(ts.size(), 3u);
    EXPECT_NEAR(ts[0], 1.0f / 3, 1e-5f);
    EXPECT_NEAR(ts[1], 2.0f / 3, 1e-5f);
    // Compared exactly, unlike the two steps before it: the last update has to be given 1 itself,
    // or a finished action would stop just short of its target. The size of 3 also rules out an
    // extra update at t = 0.
    EXPECT_EQ(ts[2], 1.0f);
    EXPECT_EQ(stops, 1) << "a finished action is stopped once";
}

TEST_F(ActionTest, FramesToFinishAndEndState) {
    struct Case {
        const char* name;
        // A factory rather than a ready action: actions are autoreleased, so one built with the
        // table would not outlive the frames stepped for the rows before it.
        std::function<Action*()> make;
        float dt;
        int frames;
        Vec2 position;
        uint8_t opacity;
    };
    // The frame count is the total duration over dt, with at least one frame for zero durations.
    // The mixed sequence lasts 0.2 + 0 + 0.5 = 0.7 s, so 7 frames at 0.1; the spawn takes 5 frames
    // for its 0.5 s fade, while its move stays at (2, 0) after the second.
    const Case cases[] = {
        {"move by over 1 s",
         [] { return MoveBy::create(1.0f, Vec2(10, 0)); },
         0.1f,
         10,
         {10, 0},
         255},
        {"zero-length move", [] { return MoveTo::create(0.0f, Vec2(3, 4)); }, 0.1f, 1, {3, 4}, 255},
        {"zero delay", [] { return DelayTime::create(0.0f); }, 0.1f, 1, {0, 0}, 255},
        {"fade out", [] { return FadeOut::create(0.2f); }, 0.05f, 4, {0, 0}, 0},
        {"big dt overshoots to the end",
         [] { return MoveTo::create(0.3f, Vec2(9, 9)); },
         1.0f,
         1,
         {9, 9},
         255},
        {"sequence of mixed lengths",
         [] {
             return Sequence::create(MoveBy::create(0.2f, Vec2(1, 0)), DelayTime::create(0.0f),
                                     MoveBy::create(0.5f, Vec2(0, 1)));
         },
         0.1f,
         7,
         {1, 1},
         255},
        {"spawn lasts as long as its longest",
         [] { return Spawn::create(MoveBy::create(0.2f, Vec2(2, 0)), FadeTo::create(0.5f, 100)); },
         0.1f,
         5,
         {2, 0},
         100},
        {"repeat three times",
         [] { return Repeat::create(MoveBy::create(0.2f, Vec2(1, 0)), 3); },
         0.1f,
         6,
         {3, 0},
         255},
        {"eased move ends at its end",
         [] { return EaseInOut::create(MoveBy::create(0.4f, Vec2(0, 8)), 2.0f); },
         0.1f,
         4,
         {0, 8},
         255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one node and many moves are relative, so a position left by the previous
        // row would add to the next result; the fade out likewise leaves opacity 0.
        node->setPosition(0, 0);
        node->setOpacity(255);
        node->runAction(c.make());
        EXPECT_EQ(framesUntilIdle(c.dt), c.frames);
        EXPECT_NEAR(node->getPositionX(), c.position.x, 1e-4f);
        EXPECT_NEAR(node->getPositionY(), c.position.y, 1e-4f);
        EXPECT_EQ(node->getOpacity(), c.opacity);
    }
}

TEST_F(ActionTest, SequenceRunsCallsAtTheirTimes) {
    node->runAction(Sequence::create(
        CallFunc::create([&] { log.push_back("start@" + std::to_string(frame())); }),
        MoveBy::create(0.2f, Vec2(10, 0)),
        CallFunc::create([&] { log.push_back("a@" + std::to_string(frame())); }),
        DelayTime::create(0.3f),
        CallFunc::create([&] { log.push_back("b@" + std::to_string(frame())); }),
        MoveBy::create(0.0f, Vec2(0, 5))));
    // Four frames make 0.4 s, short of the 0.5 s at which the delay ends, so the zero-length move
    // must not have shown yet. The 0.2 s move fills frames 0 and 1 and the delay frames 2 to 4; a
    // call runs in the same step that ends the member before it.
    director->stepFrames(4, 0.1f);
    EXPECT_NEAR(node->getPositionY(), 0.0f, 1e-5f);
    director->stepFrames(3, 0.1f);
    // Frame numbers count finished frames: the first step runs in frame 0.
    EXPECT_EQ(log, (std::vector<std::string>{"start@0", "a@1", "b@4"}));
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-5f);
    EXPECT_NEAR(node->getPositionY(), 5.0f, 1e-5f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SpawnAndRepeatForeverProgress) {
    node->runAction(Spawn::create(MoveBy::create(0.2f, Vec2(10, 0)), FadeTo::create(0.4f, 55)));
    director->stepFrames(2, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-5f);
    // Half of the 0.4 s fade is done: 255 + (55 - 255) x 0.5 = 155. The move has ended, but the
    // spawn still counts as one running action until its longest member ends.
    EXPECT_EQ(node->getOpacity(), 155);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    Node* spinner = Node::create();
    scene->addChild(spinner);
    spinner->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    // 6 x 0.25 = 1.5 s at 360 degrees a second gives 540, one and a half rounds. The angle is
    // expected to keep growing and not to wrap at 360.
    director->stepFrames(6, 0.25f);
    EXPECT_NEAR(spinner->getRotation(), 540.0f, 1e-3f) << "rounds restart from where they ended";
    EXPECT_EQ(spinner->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, EaseAndTweenFunctions) {
    struct Case {
        const char* name;
        float value, expected;
    };
    // The values follow from the powers: ease out with rate 2 is a square root, so 0.25 gives 0.5;
    // quartic in-out at 0.25 is 8 x 0.25^4 = 0.03125, and at 0.75 it mirrors that as 1 - 0.03125.
    const Case cases[] = {
        {"ease in 2 at 0.5", tween::easeIn(0.5f, 2), 0.25f},
        {"ease out 2 at 0.25", tween::easeOut(0.25f, 2), 0.5f},
        {"ease in-out 2 at 0.25", tween::easeInOut(0.25f, 2), 0.125f},
        {"ease in-out 2 at 0.75", tween::easeInOut(0.75f, 2), 0.875f},
        {"quartic out at 0.5", tween::quarticEaseOut(0.5f), 0.9375f},
        {"quartic out at 1", tween::quarticEaseOut(1.0f), 1.0f},
        {"quartic in-out at 0.25", tween::quarticEaseInOut(0.25f), 0.03125f},
        {"quartic in-out at 0.5", tween::quarticEaseInOut(0.5f), 0.5f},
        {"quartic in-out at 0.75", tween::quarticEaseInOut(0.75f), 0.96875f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.value, c.expected, 1e-5f);
    }
    node->runAction(EaseInOut::create(MoveBy::create(1.0f, Vec2(100, 0)), 2.0f));
    director->stepFrames(1, 0.25f);
    // Progress 0.25 is eased to 0.5 x (2 x 0.25)^2 = 0.125, hence 12.5 of the 100 units; a linear
    // move would be at 25.
    EXPECT_NEAR(node->getPositionX(), 12.5f, 1e-3f);
}

TEST_F(ActionTest, StopFromInsideACallback) {
    // The callback stops every action of the node, the running sequence included.
    node->runAction(Sequence::create(CallFunc::create([&] { node->stopAllActions(); }),
                                     MoveBy::create(0.0f, Vec2(50, 0))));
    // Added after the sequence on purpose: the y of 0 below holds only if the callback stops this
    // move before its first step.
    Action* other = node->runAction(MoveBy::create(1.0f, Vec2(0, 10)));
    other->setTag(3);
    director->stepFrames(2, 0.1f);
    // The move after the callback has no duration and would set x to 50 in the same step, so 0
    // shows that the sequence does not go on to its next member once stopped.
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(node->getPositionY(), 0.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // A callback stopping another action by tag; the sequence itself goes on.
    node->runAction(MoveBy::create(1.0f, Vec2(0, 10)))->setTag(3);
    node->runAction(Sequence::create(CallFunc::create([&] { node->stopActionByTag(3); }),
                                     MoveBy::create(0.1f, Vec2(7, 0))));
    director->stepFrames(3, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 7.0f, 1e-5f);
    // The tagged move was added first and may take one step before the callback stops it: 10 x 0.1
    // = 1. A second step would reach 2 and break the bound.
    EXPECT_LT(node->getPositionY(), 1.01f);
}

TEST_F(ActionTest, RemovingTheNodeFromInsideItsActions) {
    // The node's only owner is its parent: removal with cleanup destroys it mid-step.
    director->mainLoop(0.0f);  // drain the pool
    Node* doomed = Node::create();
    scene->addChild(doomed);
    // Lets the pool give up its reference, so the parent's is the last one. Without this the
    // removal would not destroy the node and the case under test would not occur.
    director->mainLoop(0.0f);
    ASSERT_EQ(doomed->getReferenceCount(), 1u);
    int after = 0;
    doomed->runAction(Sequence::create(RemoveSelf::create(), CallFunc::create([&] { ++after; })));
    // A second, separate action on the same node: it has to be dropped along with the sequence
    // that removes the node.
    doomed->runAction(Sequence::create(CallFunc::create([&] { ++after; })));
    director->stepFrames(3, 0.1f);
    // The pointer to the removed node is dangling by now, so the checks go through the scene and
    // the counter only.
    EXPECT_EQ(scene->getChildrenCount(), 1u) << "only the fixture's node is left";
    EXPECT_EQ(after, 0) << "nothing runs on a removed node";

    Node* other = Node::create();
    scene->addChild(other);
    other->runAction(Sequence::create(CallFunc::create([&] { other->removeFromParent(); }),
                                      MoveBy::create(1.0f, Vec2(1, 1))));
    director->stepFrames(2, 0.1f);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(ActionTest, ReleasingAFinishedActionMayFreeANodeWithActions) {
    // A finished action holds the last reference to another node that has actions of its own;
    // releasing the action frees that node, whose destructor calls back into the action manager
    // while it is tidying up.
    director->mainLoop(0.0f);
    int calls = 0;
    for (int i = 0; i < 4; ++i) {
        engine::RefPtr<Node> other(Node::create());
        other->runAction(MoveBy::create(1.0f, Vec2(1, 1)));  // waits: not in a scene
        director->mainLoop(0.0f);                            // only the capture owns it now
        // The capture is a copy of the RefPtr, so the node lives exactly as long as the callback
        // once the local goes out of scope. The four rounds give four such nodes, and the total of
        // 4 shows that each callback ran once.
        node->runAction(CallFunc::create([other, &calls] { calls += other ? 1 : 0; }));
    }
    director->stepFrames(3, 0.1f);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, StoppingHalfWayCallsStopAndTagsFindActions) {
    std::vector<float> ts;
    int stops = 0;
    Action* a = node->runAction(Recorder::make(1.0f, &ts, &stops));
    a->setTag(1);
    EXPECT_EQ(node->getActionByTag(1), a);
    EXPECT_EQ(node->getActionByTag(2), nullptr);
    director->stepFrames(2, 0.1f);
    node->stopActionByTag(1);
    EXPECT_EQ(stops, 1) << "stopped half way";
    EXPECT_EQ(node->getActionByTag(1), nullptr);
    director->stepFrames(2, 0.1f);
    // Still the two updates from before the stop, although two more frames have passed.
    EXPECT_EQ(ts.size(), 2u);

    // A member of a sequence is stopped with it.
    node->runAction(Sequence::create(DelayTime::create(0.1f), Recorder::make(1.0f, &ts, &stops)));
    // Three frames get past the 0.1 s delay and into the recorder, which is far from its 1 s end,
    // so the stop reaches a running member and the count goes from 1 to 2.
    director->stepFrames(3, 0.1f);
    node->stopAllActions();
    EXPECT_EQ(stops, 2);
}

TEST_F(ActionTest, ActionStartedInsideAnUpdateStepsFromTheNextFrame) {
    node->runAction(CallFunc::create([&] { node->runAction(MoveBy::create(0.1f, Vec2(4, 0))); }));
    director->mainLoop(0.1f);
    // The new move lasts exactly one frame, so stepping it in the frame that started it would
    // already give x = 4 here.
    EXPECT_EQ(node->getPositionX(), 0.0f);
    director->mainLoop(0.1f);
    EXPECT_NEAR(node->getPositionX(), 4.0f, 1e-5f);
}

TEST_F(ActionTest, CloneAndReverse) {
    Sequence* there = Sequence::create(MoveBy::create(0.2f, Vec2(10, 0)),
                                       ScaleBy::create(0.2f, 2.0f), RotateBy::create(0.2f, 90));
    Sequence* back = there->reverse();
    ASSERT_NE(back, nullptr);
    Sequence* copy = there->clone();
    // Runs the clone and not its source, so the clone must carry all three members. Each way takes
    // 3 x 0.2 s, 12 frames together, and the reverse undoes the move, the doubling and the turn.
    node->runAction(Sequence::create(copy, back));
    EXPECT_EQ(framesUntilIdle(0.1f), 12);
    EXPECT_NEAR(node->getPositionX(), 0.0f, 1e-4f);
    EXPECT_NEAR(node->getScale(), 1.0f, 1e-4f);
    EXPECT_NEAR(node->getRotation(), 0.0f, 1e-3f);
    EXPECT_EQ(MoveTo::create(1, Vec2())->reverse(), nullptr);
    // One member that cannot be reversed makes the whole result null, so callers must check it
    // before running it.
    EXPECT_EQ(Sequence::create(MoveTo::create(1, Vec2()), DelayTime::create(1))->reverse(),
              nullptr);
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{nullptr}), nullptr);
}

TEST_F(ActionTest, ShowHideAndRotateTakesTheShortWay) {
    node->setRotation(350);
    // From 350 to 10 the short way is +20, not -340: half way is 360 and the end 370, which is not
    // brought back to 10. Hide takes no time, so the turn already gets the whole first frame.
    node->runAction(Sequence::create(Hide::create(), RotateTo::create(0.2f, 10)));
    director->mainLoop(0.1f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_NEAR(node->getRotation(), 360.0f, 1e-3f);
    director->mainLoop(0.1f);
    EXPECT_NEAR(node->getRotation(), 370.0f, 1e-3f);
    node->runAction(Show::create());
    director->mainLoop(0.1f);
    EXPECT_TRUE(node->isVisible());
}
