// Drag smoothing, rubber band, boundaries, inertia and bounce of the scroller, interception of a
// child's drag, and page choice of the page scroller.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kelo/ui/base_node.h"
#include "kelo/ui/node.h"
#include "kelo/ui/scroller.h"
#include "touch_node_fixture.h"

namespace {

using kelo::PageScroller;
using kelo::Scroller;
using kelo::Smoother;

// Each case feeds one list of inputs per frame and then reads get() once, as a frame would. A
// single 10 comes out as 6.25 and then 5.625, so an input still has effect one frame after it
// arrived and is spent by the third. In the reversal case the -5 drops what is left of the 10: the
// second frame gives 0 instead of 5.625.
TEST(SmootherTest, SpreadsInputsOverFrames) {
    struct Case {
        const char* name;
        std::vector<std::vector<float>> inputs;  // per frame
        std::vector<float> outputs;
    } cases[] = {
        {"three inputs in one frame", {{10, 10, 10}, {}, {}, {}}, {11.25f, 13.125f, 0.0f, 0.0f}},
        {"one input", {{10}, {}, {}}, {6.25f, 5.625f, 0.0f}},
        {"a reversal stops at once", {{10}, {-5}, {}}, {6.25f, 0.0f, 0.0f}},
        {"negative inputs", {{-4, -4}, {}}, {-3.5f, -3.75f}},
        {"nothing added", {{}, {}}, {0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Smoother s;
        for (size_t i = 0; i < c.inputs.size(); ++i) {
            for (float v : c.inputs[i]) s.add(v);
            EXPECT_FLOAT_EQ(s.get(), c.outputs[i]) << "frame " << i;
        }
    }
    // Without the reset the second get() would return the 5.625 left over from the 10, as in the
    // one input case.
    Smoother s;
    s.add(10);
    s.get();
    s.reset();
    EXPECT_EQ(s.get(), 0.0f);
}

// The factor is ((1 - |beyond| / range) x 0.5)^2, cut to 0 once beyond reaches the range. For 30
// of 100 that is (0.7 x 0.5)^2 = 0.1225, with the same result on either side of the edge. A range
// of 0 must still give plain numbers: 0.25 at the edge and 0 past it.
TEST(RubberBandTest, QuarterAtTheEdgeNothingARangeBeyond) {
    struct Case {
        float beyond, range, factor;
    } cases[] = {
        {0, 100, 0.25f},  {30, 100, 0.1225f}, {-30, 100, 0.1225f}, {100, 100, 0.0f},
        {250, 100, 0.0f}, {0, 0, 0.25f},      {5, 0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.beyond << " past, range " << c.range);
        EXPECT_FLOAT_EQ(kelo::rubber_band(c.beyond, c.range), c.factor);
    }
}

class ScrollerTest : public MotionTest {
protected:
    // A scroller of 200 x 300 centred at (240, 400), so its view spans x 140..340, y 250..550.
    Scroller* make(Scroller* s, const engine::Size& content) {
        s->setContentSize(engine::Size(200, 300));
        s->setPosition(240, 400);
        // The member is replaced on each call, so a test that calls make() in a loop takes the old
        // scroller out of the scene first, and container means the newest one.
        container = kelo::Node::create();
        container->setContentSize(content);
        s->setContent(container);
        scene->addChild(s);
        // Runs the layout now, so that positions and boundaries can be read without waiting for a
        // frame.
        kelo::Node::updateNodes();
        return s;
    }

    kelo::Node* container = nullptr;
};

// The boundary is the range of the container's own position, in the scroller's coordinates, with
// the anchor included. For the tall list the content's top meets the view's top at y = 300 - 450 =
// -150, and its bottom meets the view's bottom at y = 450. Content smaller than the view gets
// equal limits, which pin it to the centre.
TEST_F(ScrollerTest, BoundaryFollowsSizesAnchorMarginsAndScale) {
    struct Case {
        const char* name;
        engine::Size content;
        engine::Vec2 anchor;
        kelo::rect margin;
        float scale;
        kelo::rect boundary;  // max x, min y, min x, max y
    } cases[] = {
        {"tall list", {200, 900}, {0.5f, 0.5f}, {}, 1.0f, {100, -150, 100, 450}},
        {"narrow content is centred", {100, 100}, {0.5f, 0.5f}, {}, 1.0f, {100, 150, 100, 150}},
        {"margins of a large content",
         {400, 900},
         {0.5f, 0.5f},
         {10, 20, 30, 40},
         1.0f,
         {210, -170, -30, 490}},
        {"scaled down to fit", {400, 600}, {0.5f, 0.5f}, {}, 0.5f, {100, 150, 100, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* s = make(Scroller::create(Scroller::Direction::VERTICAL), c.content);
        container->setAnchorPoint(c.anchor);
        container->setMargin(c.margin);
        // At half scale the 400 x 600 content measures 200 x 300, exactly the view, so both limits
        // fall together at (100, 150).
        s->setContainerScale(c.scale);
        kelo::rect b = s->get_boundary();
        EXPECT_FLOAT_EQ(b.left, c.boundary.left);
        EXPECT_FLOAT_EQ(b.top, c.boundary.top);
        EXPECT_FLOAT_EQ(b.right, c.boundary.right);
        EXPECT_FLOAT_EQ(b.bottom, c.boundary.bottom);
        s->removeFromParent();
    }
}

TEST_F(ScrollerTest, OffsetRoundTripsAndIsClamped) {
    auto* s = make(Scroller::create(Scroller::Direction::VERTICAL), engine::Size(200, 900));
    // Offsets count from the corner (max x, min y) of the boundary, so an offset of (0, 200) puts
    // the container at y = -150 + 200 = 50.
    EXPECT_EQ(container->getPosition(), engine::Vec2(100, -150));  // offset 0: the top shows
    s->setContainerPosition(engine::Vec2(0, 200));
    EXPECT_EQ(s->getContainerPosition(), engine::Vec2(0, 200));
    EXPECT_EQ(container->getPosition(), engine::Vec2(100, 50));
    s->setContainerPosition(engine::Vec2(0, 5000));  // past the bottom
    // The largest offset here is 450 - (-150) = 600, so 5000 ends at max y.
    EXPECT_EQ(container->getPosition(), engine::Vec2(100, 450));
}

TEST_F(ScrollerTest, DragPastTheEdgeIsDampedByTheRubberBand) {
    auto* s = make(Scroller::create(Scroller::Direction::VERTICAL), engine::Size(200, 900));
    ASSERT_EQ(s->get_rubber_band_range(), 120.0f);  // a quarter of 480
    struct Case {
        float past;    // how far the container already lies beyond its lower edge
        float factor;  // ((1 - past / 120) x 0.5)^2
    } cases[] = {{0, 0.25f}, {30, 0.140625f}, {120, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.past);
        down(0, 240, 400);
        // Unlike setContainerPosition, this call takes the raw position and does not clamp it,
        // which lets the case start beyond the edge.
        s->set_container_position(engine::Vec2(100, -150 - c.past));
        move(0, 240, 390);  // 10 down, past the edge
        Smoother reference;
        // The damping applies to the finger's movement before it is smoothed. With 30 past the
        // edge the smoother receives -10 x 0.140625 = -1.40625; at 120 past it receives 0 and the
        // container stays put.
        reference.add(-10 * c.factor);
        float expected = 0;
        // Three frames are enough, since a single input is used up after two.
        for (int i = 0; i < 3; ++i) {
            expected += reference.get();
            frames(1);
        }
        EXPECT_NEAR(container->getPositionY(), -150 - c.past + expected, 1e-4);
        up(0, 240, 390);
        // Gives the container time to return to its edge, because the next case uses the same
        // scroller.
        frames(60);
    }
}

// The content is 100 wide in a view of 200, so both x limits are 100 and a drag to either side is
// past the edge at once. It must still follow the finger a little, damped, and return after the
// release.
TEST_F(ScrollerTest, NarrowContentBouncesBackToTheCentre) {
    auto* s = make(Scroller::create(Scroller::Direction::HORIZONTAL), engine::Size(100, 300));
    down(0, 240, 400);
    for (int i = 1; i <= 10; ++i) {
        move(0, 240 + 8.0f * i, 400);
        frames(1);
    }
    EXPECT_GT(container->getPositionX(), 101.0f);
    wait(0.3f);  // held still: no fling
    up(0, 320, 400);
    wait(0.6f);
    EXPECT_FALSE(s->is_bounce());
    EXPECT_FLOAT_EQ(container->getPositionX(), 100.0f);
}

// Both cases drag the same 150 points in six steps and differ only in frame time: 25 points per
// frame is 1500 points a second at 1/60 s but about 417 at 0.06 s. Only the first may carry on
// after the release.
TEST_F(ScrollerTest, OnlyARecentFlingGlidesOn) {
    struct Case {
        const char* name;
        float dt;  // frame time during the drag
        bool glides;
    } cases[] = {{"fast frames", 1.0f / 60.0f, true}, {"five frames over 0.3 s", 0.06f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With content 3000 high the container can travel from -1200 to 1500, so the glide has far
        // more room than the 150 points of the drag.
        auto* s = make(Scroller::create(Scroller::Direction::VERTICAL), engine::Size(200, 3000));
        down(0, 240, 300);
        for (int i = 1; i <= 6; ++i) {
            move(0, 240, 300 + 25.0f * i);
            frames(1, c.dt);
        }
        up(0, 240, 450);
        float released = container->getPositionY();
        wait(1.5f);
        EXPECT_EQ(container->getPositionY() > released + 50.0f, c.glides)
            << released << " -> " << container->getPositionY();
        EXPECT_FALSE(s->is_inertia());
        kelo::rect b = s->get_boundary();
        // In this rect top holds the smallest y and bottom the largest, hence the order of the two
        // checks.
        EXPECT_GE(container->getPositionY(), b.top);
        EXPECT_LE(container->getPositionY(), b.bottom);
        s->removeFromParent();
    }
}

// The button sees the touch first in all three cases, so its first event is BEGAN. Once the finger
// has travelled far enough the scroller takes the drag over and the button ends with CANCELED, not
// ENDED, so a scroll does not count as a press.
TEST_F(ScrollerTest, DragStartedOnAButtonScrollsAndCancelsTheButton) {
    struct Case {
        const char* name;
        float travel;
        kelo::Base_node::TouchEventType last;
        bool scrolled;
    } cases[] = {
        {"tap", 0, kelo::Base_node::TouchEventType::ENDED, false},
        {"short wobble", 8, kelo::Base_node::TouchEventType::ENDED, false},
        {"drag", 60, kelo::Base_node::TouchEventType::CANCELED, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* s = make(Scroller::create(Scroller::Direction::VERTICAL), engine::Size(200, 900));
        auto* button = kelo::Base_node::create();
        button->setContentSize(engine::Size(100, 200));
        // The container's lower left corner lies at world (140, 250 - 150 - 450) = (140, -350),
        // which puts the button's centre at (240, 450).
        button->setPosition(100, 800);  // world (240, 450): the finger stays over it
        button->setTouchEnabled(true);
        std::vector<kelo::Base_node::TouchEventType> events;
        button->addTouchEventListener(
            [&](kelo::Base_node*, kelo::Base_node::TouchEventType t) { events.push_back(t); });
        container->addChild(button);
        float start = container->getPositionY();

        down(0, 240, 450);
        for (int i = 1; i <= 6; ++i) {
            move(0, 240, 450 + c.travel * i / 6);
            frames(1);
        }
        up(0, 240, 450 + c.travel);
        frames(2);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), kelo::Base_node::TouchEventType::BEGAN);
        EXPECT_EQ(events.back(), c.last);
        EXPECT_EQ(container->getPositionY() > start + 5.0f, c.scrolled);
        // The listener holds a reference to events, which lives for one pass of the loop, so the
        // button leaves the scene together with its scroller before the pass ends.
        s->removeFromParent();
    }
}

class PageScrollerTest : public ScrollerTest {
protected:
    // Four pages of 200 x 300 side by side; page i shows with the container at x = 400 - 200 i.
    PageScroller* pages() {
        auto* s = PageScroller::create(Scroller::Direction::HORIZONTAL);
        make(s, engine::Size(800, 300));
        for (int i = 0; i < 4; ++i) {
            auto* page = kelo::Node::create();
            page->setContentSize(engine::Size(200, 300));
            page->setPosition(100 + 200.0f * i, 150);
            container->addChild(page);
        }
        // The listener is set before page 0 is chosen, yet that choice reports nothing, because
        // the scroller is on page 0 already.
        s->set_on_current_page_changed([this](int page) { changes.push_back(page); });
        s->setCurrentPage(0);
        return s;
    }

    // A drag of `dx` (negative: leftward) over `seconds`, then held for `hold` seconds and lifted.
    void drag(float dx, float seconds, float hold) {
        down(0, 240, 400);
        // The count is rounded down, so seconds must be at least DT or the finger would jump
        // without a single move. The last step lands exactly on dx.
        int steps = static_cast<int>(seconds / DT);
        for (int i = 1; i <= steps; ++i) {
            move(0, 240 + dx * i / steps, 400);
            frames(1);
        }
        wait(hold);
        up(0, 240 + dx, 400);
        // Longer than the half second a page change takes, so callers see the final position.
        wait(0.6f);
    }

    std::vector<int> changes;
};

// A fast release decides by direction and moves one page at most: -60 is less than half a page of
// 200 but still turns it, and -380 turns only one. After a slow drag held still, the nearest page
// wins, with the turning point at 100 points.
TEST_F(PageScrollerTest, FlingMovesOnePageAndASlowDragSettlesOnTheNearest) {
    struct Case {
        const char* name;
        int from;
        float dx, seconds, hold;
        int page;
    } cases[] = {
        {"fast short fling left", 0, -60, 0.1f, 0, 1},
        {"fast long fling moves one page only", 0, -380, 0.1f, 0, 1},
        {"fast fling right", 2, 60, 0.1f, 0, 1},
        {"fast fling right on the first page", 0, 60, 0.1f, 0, 0},
        {"slow drag past half a page", 0, -140, 0.5f, 0.3f, 1},
        {"slow drag short of half a page", 0, -60, 0.5f, 0.3f, 0},
        {"slow drag right past half a page", 3, 140, 0.5f, 0.3f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* s = pages();
        s->setCurrentPage(c.from);
        // Choosing the starting page may itself report a change, which must not count for the
        // drag.
        changes.clear();
        drag(c.dx, c.seconds, c.hold);
        EXPECT_EQ(s->getCurrentPage(), c.page);
        EXPECT_FLOAT_EQ(container->getPositionX(), 400.0f - 200.0f * c.page);
        EXPECT_EQ(changes, c.page == c.from ? std::vector<int>{} : std::vector<int>{c.page});
        s->removeFromParent();
    }
}

TEST_F(PageScrollerTest, SetCurrentPageJumpsAndScrollToPageTakesHalfASecond) {
    auto* s = pages();
    s->setCurrentPage(2);
    EXPECT_FLOAT_EQ(container->getPositionX(), 0.0f);
    s->setCurrentPage(2);
    // A page number outside 0..3 is ignored: the position stays and no change is reported.
    s->setCurrentPage(7);  // not a page
    EXPECT_EQ(changes, std::vector<int>{2});

    s->scrollToPage(1);
    EXPECT_FLOAT_EQ(container->getPositionX(), 0.0f);
    wait(0.25f);
    // Half way through the time the container is already past half of its 200 points, so the
    // movement starts fast and slows down.
    EXPECT_GT(container->getPositionX(), 100.0f);
    EXPECT_LT(container->getPositionX(), 200.0f);
    wait(0.25f);
    EXPECT_FLOAT_EQ(container->getPositionX(), 200.0f);
    // The outer brackets are needed, because the macro would otherwise split its arguments at the
    // comma inside the braces.
    EXPECT_EQ(changes, (std::vector<int>{2, 1}));
}

TEST_F(ScrollerTest, SlideReachesItsTargetInOneSecond) {
    auto* s = make(Scroller::create(Scroller::Direction::VERTICAL), engine::Size(200, 900));
    int scrolls = 0;
    s->set_on_scroll_function([&] { ++scrolls; });
    // The target is an offset: from y = -150 it leads to y = 150, so the middle of the way is y =
    // 0.
    s->slide_to(engine::Vec2(0, 300));  // (max x, min y + 300)
    wait(0.5f);
    EXPECT_NEAR(container->getPositionY(), 0.0f, 1.0f);  // half way, by symmetry of the easing
    wait(0.55f);
    EXPECT_FALSE(s->is_sliding());
    EXPECT_FLOAT_EQ(container->getPositionY(), 150.0f);
    // The callback must run all through the slide, not just at its end.
    EXPECT_GT(scrolls, 30);
}

}  // namespace
