// The zoomable viewport: scale limits and boundaries, the rubber band, taps, flings, bounces,
// pinches on both touch paths (engine dispatch and direct touches), automatic zoom and move,
// resize restore, the frame limiter, and random gestures that must stay finite and in bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kelo/ui/zoom_layout.h"
#include "touch_node_fixture.h"

namespace {

using kelo::ZoomLayout;

// Builds a zoomable viewport over the whole world, plays gestures or calls on it and checks the
// container's scale, position and state. A test calls make(), often at_scale_1() to leave the
// initial fit, then acts, steps frames until settle() reports idle, and ends a case with drop().
// The fixture is a template over its base, so the same helpers serve tests that feed the
// dispatcher directly and tests that replay scripts through a window. The response rate given to
// make() picks the touch path: at rate 3 touches arrive directly, at lower rates through the
// engine. Expected numbers follow from the 480 x 800 view, with positions measured at the
// content's centre.
template <class Base>
class ZoomFixture : public Base {
protected:
    // A viewport over the whole 480 x 800 world (viewport coordinates = world coordinates).
    ZoomLayout* make(const engine::Size& content, int rate = 1) {
        // The rate comes before creation because the touch path and the drag threshold depend on
        // it.
        this->set_rate(rate);
        parent = kelo::Node::create();
        parent->setContentSize(engine::Size(Base::W, Base::H));
        parent->setPosition(Base::W / 2, Base::H / 2);
        this->scene->addChild(parent);
        zoom = ZoomLayout::create();
        parent->addChild(zoom);
        zoom->set_content_size(content);
        // The viewport takes its size from the parent during this layout pass; fit scale and
        // boundaries are meaningful only afterwards.
        kelo::Node::updateNodes();
        // Direct touches bypass the engine's mapping from view to world, so they need the viewport
        // rectangle and scales. Without a window, one pixel is one world unit.
        if (zoom->is_direct()) {
            auto* direct = t_singleton<kelo::Direct_touch>::i();
            if (engine::GLView* v = this->view()) {
                direct->update_viewport(v->getViewPortRect(), v->getScaleX(), v->getScaleY());
            } else {
                direct->update_viewport(engine::Rect(0, 0, Base::W, Base::H), 1, 1);
            }
        }
        return zoom;
    }
    // Scale 1 (or s), position kept inside the boundaries.
    void at_scale_1(float s = 1.0f) {
        // Setting the scale on the container bypasses the viewport's limits, so the second call
        // brings the position back inside the boundaries for the new scale, at once and without a
        // bounce.
        zoom->get_container()->setScale(s);
        zoom->recover_position_and_scale(false);
    }
    void drop() {
        // Removal releases the parent and the viewport with it; clearing both pointers lets the
        // frame hook in the random test see that there is none.
        parent->removeFromParent();
        parent = nullptr;
        zoom = nullptr;
    }
    float scale() const { return zoom->get_container()->getScale(); }
    engine::Vec2 pos() const { return zoom->get_container()->getPosition(); }
    bool registered() const { return t_singleton<kelo::FpsManager>::i()->contains(zoom); }
    // Frames until the viewport is idle (at most `limit`); -1 when it never is.
    int settle(int limit = 600) {
        // The state is checked before each frame, so an idle viewport gives 0 and the result is
        // the number of frames it took. The last check covers a viewport that comes to rest on the
        // final frame.
        for (int i = 0; i < limit; ++i) {
            if (zoom->get_state() == ZoomLayout::IDLE) return i;
            this->frames(1);
        }
        return zoom->get_state() == ZoomLayout::IDLE ? limit : -1;
    }

    kelo::Node* parent = nullptr;
    ZoomLayout* zoom = nullptr;
};

using ZoomTest = ZoomFixture<MotionTest>;
using ScriptedZoomTest = ZoomFixture<ScriptedMotionTest>;

TEST_F(ZoomTest, EffectiveMinimumScale) {
    // The minimum is the larger of fit and explicit value, capped at 1. For 1200 x 1600 the fit is
    // min(0.4, 0.5) = 0.4; an empty content has no fit, so only the explicit value counts.
    struct Case {
        const char* name;
        engine::Size content;  // fit = min(480 / w, 800 / h)
        float explicit_min;
        float minimum;
    } cases[] = {
        {"fit 0.5 over explicit 0.3", {960, 1600}, 0.3f, 0.5f},
        {"fit 2, capped at 1", {240, 400}, 0.3f, 1.0f},
        {"neither", {0, 0}, 0.0f, 0.0f},
        {"explicit only", {0, 0}, 0.7f, 0.7f},
        {"fit only", {1200, 1600}, 0.0f, 0.4f},
        {"explicit above 1", {0, 0}, 1.3f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.content);
        if (c.content.width > 0) {
            // The viewport starts at its fit but never enlarges small content: a fit of 2 still
            // starts at 1.
            EXPECT_FLOAT_EQ(scale(), std::min(zoom->get_fit_scale(), 1.0f));
        }
        zoom->set_min_scale(c.explicit_min);
        EXPECT_FLOAT_EQ(zoom->get_min_scale(), c.minimum);
        drop();
    }
}

TEST_F(ZoomTest, BoundariesWithInsets) {
    // At the maximum the content's left or bottom edge touches the view's edge, at the minimum its
    // right or top edge does. For 1000 wide, x runs from 480 - 500 = -20 to 500; insets of 40 left
    // and 20 right widen that to -40 and 540. Content smaller than the view has a single position:
    // with 40 left, 240 + 40 / 2 = 260, and with 10 below and 50 above, 400 - 20 = 380.
    struct Case {
        const char* name;
        engine::Size content;
        engine::Rect insets;  // left, bottom, right, top
        float x_max, x_min, y_max, y_min;
    } cases[] = {
        {"larger than the view", {1000, 1000}, {}, 500, -20, 500, 300},
        {"with insets", {1000, 1000}, {40, 0, 20, 60}, 540, -40, 500, 240},
        {"narrow: centred by half the inset difference",
         {200, 1000},
         {40, 0, 0, 0},
         260,
         260,
         500,
         300},
        {"short and narrow", {200, 300}, {0, 10, 0, 50}, 240, 240, 380, 380},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.content);
        // The boundaries depend on the current scale. A 1000 x 1000 content starts at its fit of
        // 0.48, which would give other numbers than the table.
        zoom->get_container()->setScale(1.0f);
        zoom->set_boundaries_offset(c.insets);
        EXPECT_FLOAT_EQ(zoom->get_x_max(), c.x_max);
        EXPECT_FLOAT_EQ(zoom->get_x_min(), c.x_min);
        EXPECT_FLOAT_EQ(zoom->get_y_max(), c.y_max);
        EXPECT_FLOAT_EQ(zoom->get_y_min(), c.y_min);
        drop();
    }
}

TEST_F(ZoomTest, ScaleToAndMoveNeverGoesBelowTheFit) {
    make(engine::Size(800, 1000));  // fit 0.6
    zoom->set_boundaries_offset(engine::Rect(-60, 30, 0, 0));
    zoom->scale_to_and_move(0.4f, false);
    EXPECT_FLOAT_EQ(scale(), 0.6f);
    // The offset from the centre is half the inset difference times the scale: -60 / 2 x 0.6 = -18
    // and 30 / 2 x 0.6 = 9. The requested 0.4 is raised to the fit before this is computed.
    EXPECT_TRUE(pos().fuzzyEquals(engine::Vec2(240 - 18, 400 + 9), 1e-3f));
}

TEST_F(ZoomTest, PanPastTheEdgeIsDampedByTheRubberBand) {
    // The factor is 0.25 x (1 - past / 120) squared: halfway out it is 0.25 x 0.25 = 0.0625, and
    // at the full bounce distance the content no longer follows the finger.
    struct Case {
        float past, factor;
    } cases[] = {{0, 0.25f}, {60, 0.0625f}, {120, 0.0f}};  // bounce distance 120
    for (const auto& c : cases) {
        SCOPED_TRACE(c.past);
        make(engine::Size(1000, 1000));
        at_scale_1();
        ASSERT_EQ(zoom->get_bounce_distance(), 120.0f);
        down(0, 240, 400);
        move(0, 260, 400);  // classified as a pan; with rate 1 this move only classifies
        ASSERT_EQ(zoom->get_state(), ZoomLayout::PAN);
        // Placed by hand after the pan is recognised, so the overshoot is exact and does not
        // depend on earlier moves.
        zoom->set_container_position(engine::Vec2(zoom->get_x_max() + c.past, 400));
        move(0, 280, 400);
        // The viewport spreads a move over several frames. A second smoother fed with the same
        // damped distance, for example 20 x 0.0625 = 1.25, yields the step expected in each frame.
        kelo::Smoother reference;
        reference.add(20 * c.factor);
        float expected = zoom->get_x_max() + c.past;
        for (int i = 0; i < 3; ++i) {
            expected += reference.get();
            frames(1);
        }
        EXPECT_NEAR(pos().x, expected, 1e-3);
        // The finger moved only sideways, so the height must not drift.
        EXPECT_FLOAT_EQ(pos().y, 400.0f);
        up(0, 280, 400);
        drop();
    }
}

TEST_F(ZoomTest, TapLeavesScaleAndPositionAsTheyWere) {
    for (int rate : {1, 3}) {
        SCOPED_TRACE(rate == 3 ? "direct touches" : "engine touches");
        make(engine::Size(1000, 1000), rate);
        ASSERT_EQ(zoom->is_direct(), rate == 3);
        const float s = scale();
        const engine::Vec2 p = pos();
        down(0, 200, 300);
        frames(1);
        up(0, 200, 300);
        EXPECT_GE(settle(), 0);
        // Exact equality is intended: a tap must not even recompute the values with a rounding
        // error.
        EXPECT_EQ(scale(), s);
        EXPECT_EQ(pos(), p);
        EXPECT_TRUE(std::isfinite(scale()) && pos().isFinite());
        EXPECT_FALSE(registered());
        drop();
    }
}

TEST_F(ZoomTest, FlingGlidesDecaysAndStopsInsideTheBounds) {
    make(engine::Size(1000, 1000));
    at_scale_1();
    down(0, 300, 400);
    // Six moves of about 16.7 units, one per frame, give the release a steady speed to the left.
    for (int i = 1; i <= 6; ++i) {
        move(0, 300 - 100.0f * i / 6, 400);
        frames(1);
    }
    up(0, 200, 400);
    const float released = pos().x;
    // The release becomes a glide on the next frame, not inside the touch event.
    frames(1);
    EXPECT_EQ(zoom->get_state(), ZoomLayout::INERTIA);
    frames(10);
    const float early = pos().x;
    frames(10);
    // The glide runs towards smaller x, so both differences are positive, and the later one must
    // be the smaller.
    EXPECT_LT(early - pos().x, released - early);  // slower and slower
    EXPECT_GE(settle(), 0);
    EXPECT_LT(pos().x, released - 30.0f);
    EXPECT_GE(pos().x, zoom->get_x_min());
    EXPECT_LE(pos().x, zoom->get_x_max());
    EXPECT_FALSE(registered());
}

TEST_F(ZoomTest, OverscrollBouncesBackInHalfASecond) {
    make(engine::Size(1000, 1000));
    at_scale_1();
    int completed = 0;
    zoom->set_on_bounce_complete([&] { ++completed; });
    down(0, 50, 400);
    // The finger travels 400 units, but past the edge the rubber band takes more and more of it,
    // so the content ends only somewhat beyond the limit.
    for (int i = 1; i <= 40; ++i) {
        move(0, 50 + 10.0f * i, 400);
        frames(1);
    }
    EXPECT_GT(pos().x, zoom->get_x_max() + 5.0f);
    wait(0.3f);  // held: no fling
    up(0, 450, 400);
    // A release passes through the inertia state even without speed; that state sees the overshoot
    // and hands over to the bounce.
    frames(1);  // the inertia finds nothing to do
    ASSERT_EQ(zoom->get_state(), ZoomLayout::BOUNCE);
    EXPECT_TRUE(registered());
    const int frames_to_idle = settle();
    // Half a second at 60 frames per second is 30 frames; the range leaves room for the frames
    // that start and finish the bounce.
    EXPECT_GE(frames_to_idle, 29);
    EXPECT_LE(frames_to_idle, 32);
    EXPECT_NEAR(pos().x, zoom->get_x_max(), 1e-3);
    EXPECT_FALSE(registered());
    // The callback must come once per bounce, not once per frame.
    EXPECT_EQ(completed, 1);
}

TEST_F(ZoomTest, SecondFingerPinchesOnlyPastTheThreshold) {
    make(engine::Size(1000, 1000));
    at_scale_1();
    ASSERT_FLOAT_EQ(zoom->get_touch_threshold(), 8.0f);  // 10 x 0.8 at rate 1
    down(0, 200, 400);
    move(0, 230, 400);
    frames(2);
    ASSERT_EQ(zoom->get_state(), ZoomLayout::PAN);
    // The second finger lands 70 from the first. It ends the pan and leaves the viewport idle
    // until the distance shows whether a pinch is meant.
    down(1, 300, 400);
    EXPECT_EQ(zoom->get_state(), ZoomLayout::IDLE);
    // The distance becomes 76, a change of 6 and under the threshold of 8; the next move makes it
    // 80, a change of 10.
    move(1, 306, 400);  // the distance changed by 6
    EXPECT_EQ(zoom->get_state(), ZoomLayout::IDLE);
    move(1, 310, 400);  // by 10
    EXPECT_EQ(zoom->get_state(), ZoomLayout::PINCH);
    up(0, 230, 400);
    up(1, 310, 400);
    EXPECT_GE(settle(), 0);
}

TEST_F(ZoomTest, ThresholdAndInertiaSpeedFollowTheResponseRate) {
    // The threshold is the drag minimum of 10 times 0.8, 0.6 or 0.4, and the speed factor is 1.5 +
    // 0.25 x rate.
    struct Case {
        int rate;
        float threshold, speed;
    } cases[] = {{1, 8, 1.75f}, {2, 6, 2.0f}, {3, 4, 2.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        make(engine::Size(100, 100), c.rate);
        EXPECT_FLOAT_EQ(zoom->get_touch_threshold(), c.threshold);
        EXPECT_FLOAT_EQ(ZoomLayout::get_inertia_speed_factor(), c.speed);
        // The vector form looks at length, so a negative direction counts as well. A distance
        // equal to the threshold does not exceed it.
        EXPECT_TRUE(zoom->is_exceeded_touch_min(engine::Vec2(0, -c.threshold - 0.5f)));
        EXPECT_FALSE(zoom->is_exceeded_touch_min(c.threshold));
        drop();
    }
}

TEST_F(ZoomTest, LeavingTheSceneWhileBouncingLetsTheFrameLimiterGo) {
    make(engine::Size(1000, 1000));
    at_scale_1();
    zoom->set_container_position(engine::Vec2(zoom->get_x_max() + 100, 400));
    zoom->bounce();
    frames(2);
    ASSERT_TRUE(registered());
    drop();
    // The viewport is gone, so the limiter's total is asked instead. An entry left behind would
    // keep counting as activity after the viewport has left.
    EXPECT_EQ(t_singleton<kelo::FpsManager>::i()->getActiveCount(), 0u);
}

TEST_F(ZoomTest, AutomaticZoomKeepsTheCentreAndAutomaticMoveReportsEachFrame) {
    make(engine::Size(1000, 1000));
    at_scale_1();
    const engine::Vec2 centre(240, 400);
    // Remembers which content point lies at the centre; converting it back after the zoom shows
    // whether it stayed there.
    const engine::Vec2 under = zoom->convert_to_node(centre);
    zoom->scale_to(1.3f);
    EXPECT_GE(settle(), 0);
    EXPECT_NEAR(scale(), 1.3f, 0.05f);
    EXPECT_TRUE(zoom->convert_to_world(under).fuzzyEquals(centre, 0.5f));

    std::vector<engine::Vec2> reported;
    const engine::Vec2 start = pos();
    zoom->move_by(engine::Vec2(-100, 50), 0.5f,
                  [&](const engine::Vec2& p, const engine::Vec2& previous) {
                      if (!reported.empty()) {
                          // Each report must start where the last one ended, so a listener can add
                          // up the differences without gaps.
                          EXPECT_EQ(previous, reported.back());
                      }
                      reported.push_back(p);
                  });
    EXPECT_EQ(zoom->get_state(), ZoomLayout::AUTO_MOVE);
    wait(0.6f);
    EXPECT_EQ(zoom->get_state(), ZoomLayout::IDLE);
    EXPECT_TRUE(pos().fuzzyEquals(start + engine::Vec2(-100, 50), 1e-3f));
    // A half-second move takes about 30 frames; requiring 25 proves a report per frame without
    // fixing the exact number.
    EXPECT_GE(reported.size(), 25u);

    // The callback is optional, so the move must also run with none.
    zoom->move_by(engine::Vec2(100, 0), 0.5f, nullptr);
    // Five frames are about a sixth of the move, so the finger catches it on the way; the
    // unchanged position afterwards shows that it does not resume.
    frames(5);
    down(0, 100, 100);  // a finger stops it
    EXPECT_EQ(zoom->get_state(), ZoomLayout::IDLE);
    const engine::Vec2 stopped = pos();
    frames(10);
    EXPECT_EQ(pos(), stopped);
    up(0, 100, 100);
}

TEST_F(ZoomTest, ResizeKeepsTheRelativePosition) {
    make(engine::Size(1000, 1000));
    at_scale_1();
    zoom->set_container_position(engine::Vec2(300, 450));
    // Halving the view halves the position, (300, 450) to (150, 225), so the same part of the
    // content stays in the middle. The scale of 1 stays, although the fit falls to 240 / 1000 =
    // 0.24.
    parent->setContentSize(engine::Size(240, 400));
    kelo::Node::updateNodes();
    ASSERT_EQ(zoom->getContentSize(), engine::Size(240, 400));
    EXPECT_EQ(zoom->get_state(), ZoomLayout::IDLE);
    EXPECT_FLOAT_EQ(zoom->get_fit_scale(), 0.24f);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    EXPECT_TRUE(pos().fuzzyEquals(engine::Vec2(150, 225), 1e-3f));
}

TEST_F(ScriptedZoomTest, PinchKeepsThePointUnderTheFingersOnBothPaths) {
    // A spread from 100 to 130 zooms in, a squeeze from 200 to 170 zooms out. Fingers starting at
    // one point have distance 0, by which no ratio can be formed, so those cases check that the
    // result stays finite.
    struct Case {
        const char* name;
        int rate;
        float start_scale, from, to;
        bool zooms;
    } cases[] = {
        {"engine touches, spread", 1, 1.0f, 100, 130, true},
        {"direct touches, spread", 3, 1.0f, 100, 130, true},
        {"engine touches, squeeze", 1, 1.4f, 200, 170, true},
        {"direct touches, squeeze", 3, 1.4f, 200, 170, true},
        {"engine touches, from one point", 1, 1.0f, 0, 60, true},
        {"engine touches, both at one point", 1, 1.0f, 0, 0, false},
        {"direct touches, both at one point", 3, 1.0f, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make(engine::Size(1000, 1000), c.rate);
        at_scale_1(c.start_scale);
        const engine::Vec2 fingers(300, 500);
        // The content point under the fingers must end within one unit of where they were,
        // whatever scale the pinch reaches.
        const engine::Vec2 under = zoom->convert_to_node(fingers);
        const float s = scale();
        const engine::Vec2 p = pos();
        replay("pinch 300 500 " + std::to_string(c.from) + " " + std::to_string(c.to) +
               " 0.3\nwait 1.5\n");
        EXPECT_EQ(zoom->get_state(), ZoomLayout::IDLE);
        ASSERT_TRUE(std::isfinite(scale()) && pos().isFinite());
        if (c.zooms) {
            EXPECT_NE(scale(), s);
            EXPECT_EQ(scale() > s, c.to > c.from);
            engine::Vec2 now = zoom->convert_to_world(under);
            EXPECT_NEAR(now.x, fingers.x, 1.0f);
            EXPECT_NEAR(now.y, fingers.y, 1.0f);
        } else {
            // With no distance at any time there is nothing to zoom by, so both values must be
            // exactly as before.
            EXPECT_EQ(scale(), s);
            EXPECT_EQ(pos(), p);
        }
        drop();
    }
}

// The desktop wheel: a single notch, or notches as far apart in time as a hand turns the wheel,
// each zoom about the pointer, at every touch response rate; away from the user zooms in.
TEST_F(ScriptedZoomTest, EveryWheelNotchZoomsAboutThePointer) {
    struct Case {
        const char* name;
        int rate;
        const char* script;
        bool in;
    } cases[] = {
        {"one notch", 1, "wheel 300 500 1\n", true},
        {"one notch back", 1, "wheel 300 500 -1\n", false},
        {"one notch, quickest response", 3, "wheel 300 500 1\n", true},
        {"notches 0.1 s apart", 1, "wheel 300 500 1\nwait 0.1\nwheel 300 500 1\nwait 0.1\n", true},
        {"notches in consecutive frames", 1, "wheel 300 500 1\nwheel 300 500 1\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The content is large enough that at scale 0.5 it measures 2000 x 2000 and covers the
        // view. Its fit is only 0.12, so there is room to zoom both ways and the boundaries do not
        // pull the point from under the pointer.
        make(engine::Size(4000, 4000), c.rate);
        at_scale_1(0.5f);
        const engine::Vec2 pointer(300, 500);
        const engine::Vec2 under = zoom->convert_to_node(pointer);
        const float s = scale();
        replay(std::string("dt 0.02\n") + c.script + "wait 1.5\n");
        EXPECT_EQ(zoom->get_state(), ZoomLayout::IDLE);
        // A notch must change the scale by more than 5 percent in its own direction; the pair of
        // checks also rules out a change the other way.
        EXPECT_EQ(scale() > s * 1.05f, c.in);
        EXPECT_EQ(scale() < s / 1.05f, !c.in);
        const engine::Vec2 now = zoom->convert_to_world(under);
        EXPECT_NEAR(now.x, pointer.x, 1.0f);
        EXPECT_NEAR(now.y, pointer.y, 1.0f);
        drop();
    }
    // Two notches 0.1 s apart zoom further than one.
    make(engine::Size(4000, 4000), 1);
    // Both runs start from the same scale on a new viewport, so the difference comes from the
    // second notch alone.
    at_scale_1(0.5f);
    replay("dt 0.02\nwheel 300 500 1\nwait 1.5\n");
    const float one = scale();
    drop();
    make(engine::Size(4000, 4000), 1);
    at_scale_1(0.5f);
    replay("dt 0.02\nwheel 300 500 1\nwait 0.1\nwheel 300 500 1\nwait 1.5\n");
    EXPECT_GT(scale(), one * 1.05f);
    drop();
}

// Random taps, drags, pinches, two-finger pans, cancels and automatic zooms on both paths:
// every frame the container's scale and position are finite, and once the viewport is idle
// again it lies inside its limits.
TEST_F(ZoomTest, RandomGesturesStayFiniteAndEndInsideTheBounds) {
    // The fixed seed repeats the same gestures on every run with the same standard library, so a
    // failing round can be replayed.
    std::mt19937 rng(20240611);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    int bad_frames = 0;
    // The hook looks at every frame, so a value that is not finite for one frame is counted even
    // if it recovers before the round ends.
    int hook = director->addFrameHook(0, [&](float) {
        if (zoom == nullptr) return;
        if (!std::isfinite(scale()) || !pos().isFinite()) ++bad_frames;
    });
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Even rounds use the engine's touch path and odd rounds the direct one, so each gets 30
        // of the 60 rounds.
        make(engine::Size(uniform(100, 3000), uniform(100, 3000)), round % 2 == 0 ? 1 : 3);
        // Values up to 1.2 also reach past the cap of 1 on the minimum scale.
        if (pick(2) == 0) zoom->set_min_scale(uniform(0.1f, 1.2f));
        zoom->set_move_2_enabled(pick(2) == 0);
        if (pick(3) == 0)
            zoom->set_boundaries_offset(
                engine::Rect(uniform(-80, 80), uniform(-80, 80), uniform(0, 80), uniform(0, 80)));
        for (int g = 0; g < 5; ++g) {
            const int steps = 1 + pick(30);
            const engine::Vec2 a(uniform(0, W), uniform(0, H));
            const engine::Vec2 b(uniform(0, W), uniform(0, H));
            // Six equally likely values: drags take two of them, and 5 falls to the default, a
            // gesture slot in which only time passes.
            switch (pick(6)) {
                case 0:  // tap
                    down(0, a.x, a.y);
                    frames(1);
                    up(0, a.x, a.y);
                    break;
                case 1:  // drag, sometimes cancelled
                case 2: {
                    down(0, a.x, a.y);
                    for (int i = 1; i <= steps; ++i) {
                        // The last step has i equal to steps and lands on b, where the finger is
                        // then lifted.
                        engine::Vec2 p = a + (b - a) * (static_cast<float>(i) / steps);
                        move(0, p.x, p.y);
                        frames(1);
                    }
                    if (pick(4) == 0) {
                        cancel(0, b.x, b.y);
                    } else {
                        up(0, b.x, b.y);
                    }
                    break;
                }
                case 3: {  // pinch or two-finger pan, fingers moving in separate events
                    const engine::Vec2 c(uniform(0, W), uniform(0, H));
                    // One time in five a distance is 0, so fingers may start or finish on the same
                    // point.
                    const float d1 = pick(5) == 0 ? 0.0f : uniform(0, 400),
                                d2 = pick(5) == 0 ? 0.0f : uniform(0, 400);
                    const engine::Vec2 shift(uniform(-200, 200), uniform(-200, 200));
                    down(0, c.x - d1 / 2, c.y);
                    down(1, c.x + d1 / 2, c.y);
                    for (int i = 1; i <= steps; ++i) {
                        float t = static_cast<float>(i) / steps;
                        float d = d1 + (d2 - d1) * t;
                        engine::Vec2 m = c + shift * t;
                        // Between these two events one finger has moved and the other has not, so
                        // the viewport sees an intermediate distance and centre, as with real
                        // input.
                        move(0, m.x - d / 2, m.y);
                        move(1, m.x + d / 2, m.y);
                        frames(1);
                    }
                    up(0, c.x, c.y);
                    // Zero to two frames with one finger left cover the step from a pinch back to
                    // a single touch.
                    frames(pick(3));
                    up(1, c.x, c.y);
                    break;
                }
                case 4:
                    zoom->scale_to(uniform(0.1f, 4.0f));
                    break;
                default:
                    break;
            }
            // With 0 to 39 frames between gestures, the next one may start while a glide, bounce
            // or automatic zoom is still running.
            frames(pick(40));
        }
        ASSERT_GE(settle(), 0);
        const float lo = zoom->get_min_scale(), hi = zoom->get_max_scale();
        EXPECT_GE(scale(), lo - 1e-4f);
        // The minimum may lie above the maximum, so the larger of the two is the upper limit.
        EXPECT_LE(scale(), std::max(lo, hi) + 1e-4f);
        EXPECT_GE(pos().x, zoom->get_x_min() - 1e-2f);
        EXPECT_LE(pos().x, zoom->get_x_max() + 1e-2f);
        EXPECT_GE(pos().y, zoom->get_y_min() - 1e-2f);
        EXPECT_LE(pos().y, zoom->get_y_max() + 1e-2f);
        EXPECT_FALSE(registered());
        drop();
    }
    // The hook refers to local variables of this test, so it must go before they do.
    director->removeFrameHook(hook);
    EXPECT_EQ(bad_frames, 0);
}

}  // namespace
