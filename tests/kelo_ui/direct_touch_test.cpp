// Direct touches: the slot table, point conversion, owners of the handlers, the engine's raw
// hook as a source.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kelo/ui/direct_touch.h"
#include "touch_node_fixture.h"

namespace {

using kelo::Direct_touch;

class DirectTouchTest : public MotionTest {
protected:
    void SetUp() override {
        MotionTest::SetUp();
        direct = t_singleton<Direct_touch>::i();
    }

    // Registers recording handlers for all four types under `owner`.
    void listen(const void* owner = nullptr) {
        for (int type = 0; type < 4; ++type) {
            direct->register_handler(
                type,
                [this, type](const std::vector<engine::Touch*>& touches, engine::Event* event) {
                    EXPECT_EQ(event, nullptr);
                    static const char* names[] = {"began", "moved", "ended", "cancelled"};
                    std::string entry = names[type];
                    for (auto* t : touches) entry += " " + std::to_string(t->getId());
                    log.push_back(entry);
                    last = touches;
                },
                owner);
        }
    }

    void begin(int id, float x = 0, float y = 0) { direct->handle_touches_begin(1, &id, &x, &y); }
    void end(int id, float x = 0, float y = 0) { direct->handle_touches_end(1, &id, &x, &y); }

    Direct_touch* direct = nullptr;
    std::vector<std::string> log;
    std::vector<engine::Touch*> last;
};

TEST_F(DirectTouchTest, FifteenSlotsLowestFreeFirst) {
    listen();
    std::vector<int> ids;
    std::vector<float> xs, ys;
    for (int i = 0; i < 16; ++i) {
        ids.push_back(100 + i);
        xs.push_back(static_cast<float>(i));
        ys.push_back(0);
    }
    direct->handle_touches_begin(16, ids.data(), xs.data(), ys.data());
    EXPECT_EQ(direct->get_touch_count(), 15u);  // the sixteenth is ignored
    EXPECT_EQ(direct->get_slot_mask(), 0x7fff);
    EXPECT_EQ(last.size(), 15u);

    begin(103);  // already down: ignored, no call
    EXPECT_EQ(log.size(), 1u);
    end(103);
    end(101);
    EXPECT_EQ(direct->get_slot_mask(), 0x7fff & ~0x0a);
    begin(200);
    begin(201);
    EXPECT_EQ(log.back(), "began 3");  // the lowest free slots in turn
    EXPECT_EQ(log[log.size() - 2], "began 1");
}

TEST_F(DirectTouchTest, SlotsAreFreedEvenWithoutHandlers) {
    begin(1);  // not registered: nothing at all
    EXPECT_EQ(direct->get_touch_count(), 0u);
    listen();
    begin(1);
    begin(2);
    direct->unregister_all();
    int ids[] = {1, 2};
    float zeros[] = {0, 0};
    direct->handle_touches_move(2, ids, zeros, zeros);
    direct->handle_touches_cancel(2, ids, zeros, zeros);
    EXPECT_EQ(direct->get_touch_count(), 0u);
    EXPECT_EQ(direct->get_slot_mask(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"began 0", "began 1"}));
}

TEST_F(DirectTouchTest, PointsGoThroughTheViewport) {
    listen();
    // A 400 x 600 pixel viewport at (20, 40) showing a 200 x 300 design area.
    direct->update_viewport(engine::Rect(20, 40, 400, 600), 2, 2);
    begin(7, 120, 240);
    ASSERT_EQ(last.size(), 1u);
    engine::Touch* t = last[0];
    EXPECT_EQ(t->getLocationInView(), engine::Vec2(50, 100));
    EXPECT_EQ(t->getLocation(), engine::Vec2(50, 200));  // y up in the 300 high world
    EXPECT_EQ(t->getStartLocation(), t->getLocation());
    int id = 7;
    float x = 140, y = 200;
    direct->handle_touches_move(1, &id, &x, &y);
    EXPECT_EQ(t->getLocationInView(), engine::Vec2(60, 80));
    EXPECT_EQ(t->getPreviousLocationInView(), engine::Vec2(50, 100));
    EXPECT_EQ(t->getStartLocationInView(), engine::Vec2(50, 100));

    direct->update_viewport(engine::Rect(), 0, 0);  // no scale: raw pixels
    EXPECT_EQ(direct->convert(120, 240), engine::Vec2(120, 240));
}

TEST_F(DirectTouchTest, OnlyTheOwnerRemovesItsHandlers) {
    int a = 0, b = 0;
    listen(&a);
    direct->unregister_all(&b);
    EXPECT_TRUE(direct->is_registered());
    begin(1);
    listen(&b);  // a newer owner takes over the whole set
    EXPECT_EQ(direct->get_owner(), &b);
    direct->unregister_all(&a);
    EXPECT_TRUE(direct->is_registered());
    direct->unregister_all(&b);
    EXPECT_FALSE(direct->is_registered());
    begin(2);
    EXPECT_EQ(log, std::vector<std::string>{"began 0"});
}

TEST_F(DirectTouchTest, EngineWindowEventsArriveThroughTheRawHook) {
    listen();
    down(5, 30, 700);  // world (30, 700) is view (30, 100)
    move(5, 40, 690);
    up(5, 40, 690);
    EXPECT_EQ(log, (std::vector<std::string>{"began 0", "moved 0", "ended 0"}));
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(direct->get_touch_count(), 0u);

    t_singleton<Direct_touch>::destroy();  // the hook goes with it
    EXPECT_FALSE(engine::EventDispatcher::hasRawTouchHook());
    direct = t_singleton<Direct_touch>::i();
}

}  // namespace
