// Direct touches: the slot table, point conversion, owners of the handlers, the engine's raw
// hook as a source, and the GL view natives reading mismatched arrays safely.
#include <gtest/gtest.h>
#include <jni.h>

#include <map>
#include <string>
#include <vector>

#include "kelo/ui/direct_touch.h"
#include "touch_node_fixture.h"

extern "C" {
void Java_engine_GLView_directTouchesBegin(JNIEnv*, jclass, jint, jfloat, jfloat);
void Java_engine_GLView_directTouchesMove(JNIEnv*, jclass, jintArray, jfloatArray, jfloatArray);
void Java_engine_GLView_directTouchesCancel(JNIEnv*, jclass, jintArray, jfloatArray, jfloatArray);
}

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

// A JNIEnv that knows int and float arrays, enough for the natives' argument reading.
struct FakeArray {
    std::vector<jint> ints;
    std::vector<jfloat> floats;
    bool is_int;
    jsize length() const { return static_cast<jsize>(is_int ? ints.size() : floats.size()); }
};

struct FakeJni {
    JNINativeInterface_ table{};
    JNIEnv env{};
    int out_of_bounds = 0;

    static FakeJni* self(JNIEnv* env) {
        return reinterpret_cast<FakeJni*>(reinterpret_cast<char*>(env) - offsetof(FakeJni, env));
    }
    static FakeArray* array(jarray a) { return reinterpret_cast<FakeArray*>(a); }

    FakeJni() {
        table.GetArrayLength = [](JNIEnv*, jarray a) { return array(a)->length(); };
        table.GetIntArrayRegion = [](JNIEnv* e, jintArray a, jsize start, jsize n, jint* out) {
            FakeArray* arr = array(a);
            if (start < 0 || start + n > arr->length()) {
                ++self(e)->out_of_bounds;
                return;
            }
            for (jsize i = 0; i < n; ++i) out[i] = arr->ints[static_cast<size_t>(start + i)];
        };
        table.GetFloatArrayRegion = [](JNIEnv* e, jfloatArray a, jsize start, jsize n,
                                       jfloat* out) {
            FakeArray* arr = array(a);
            if (start < 0 || start + n > arr->length()) {
                ++self(e)->out_of_bounds;
                return;
            }
            for (jsize i = 0; i < n; ++i) out[i] = arr->floats[static_cast<size_t>(start + i)];
        };
        table.ExceptionCheck = [](JNIEnv*) -> jboolean { return JNI_FALSE; };
        table.ExceptionClear = [](JNIEnv*) {};
        env.functions = &table;
    }
};

TEST_F(DirectTouchTest, NativesReadArraysToTheShortestLength) {
    listen();
    FakeJni jni;
    Java_engine_GLView_directTouchesBegin(&jni.env, nullptr, 1, 10, 10);
    Java_engine_GLView_directTouchesBegin(&jni.env, nullptr, 2, 20, 20);
    Java_engine_GLView_directTouchesBegin(&jni.env, nullptr, 3, 30, 30);
    struct Case {
        const char* name;
        std::vector<jint> ids;
        std::vector<jfloat> xs, ys;
        size_t moved;
    } cases[] = {
        {"equal", {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, 3},
        {"short x", {1, 2, 3}, {1}, {1, 2, 3}, 1},
        {"short y", {1, 2, 3}, {1, 2, 3}, {1, 2}, 2},
        {"short ids", {1}, {1, 2, 3}, {1, 2, 3}, 1},
        {"empty", {}, {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeArray ids{c.ids, {}, true}, xs{{}, c.xs, false}, ys{{}, c.ys, false};
        last.clear();
        Java_engine_GLView_directTouchesMove(&jni.env, nullptr, reinterpret_cast<jintArray>(&ids),
                                             reinterpret_cast<jfloatArray>(&xs),
                                             reinterpret_cast<jfloatArray>(&ys));
        EXPECT_EQ(last.size(), c.moved);
        EXPECT_EQ(jni.out_of_bounds, 0);
    }
    Java_engine_GLView_directTouchesMove(&jni.env, nullptr, nullptr, nullptr, nullptr);
    FakeArray ids{{1, 2, 3}, {}, true}, xs{{}, {0, 0, 0}, false};
    Java_engine_GLView_directTouchesCancel(&jni.env, nullptr, reinterpret_cast<jintArray>(&ids),
                                           reinterpret_cast<jfloatArray>(&xs),
                                           reinterpret_cast<jfloatArray>(&xs));
    EXPECT_EQ(direct->get_touch_count(), 0u);
}

}  // namespace
