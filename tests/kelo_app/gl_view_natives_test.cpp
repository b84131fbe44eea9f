// The GL view's natives: they read mismatched Java arrays to the shortest length, never out of
// bounds, and hand the touches to the direct-touch dispatcher.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstddef>
#include <vector>

#include "engine/input/touch.h"
#include "kelo/core/base/singleton.h"
#include "kelo/ui/direct_touch.h"

extern "C" {
// Begin takes a single touch, while move and cancel take parallel arrays in which one index stands
// for the same touch.
void Java_engine_GLView_directTouchesBegin(JNIEnv*, jclass, jint, jfloat, jfloat);
void Java_engine_GLView_directTouchesMove(JNIEnv*, jclass, jintArray, jfloatArray, jfloatArray);
void Java_engine_GLView_directTouchesCancel(JNIEnv*, jclass, jintArray, jfloatArray, jfloatArray);
}

namespace {

using kelo::Direct_touch;

// The dispatcher with a moved handler that keeps the last batch.
class GlViewNativesTest : public ::testing::Test {
protected:
    // Clearing the singletons first gives a dispatcher without touches or handlers from earlier
    // tests. The handler captures this fixture, so TearDown destroys the dispatcher before the
    // fixture goes.
    void SetUp() override {
        t_singletons::destroy_all();
        direct = t_singleton<Direct_touch>::i();
        direct->register_handler(
            Direct_touch::MOVED,
            [this](const std::vector<engine::Touch*>& touches, engine::Event*) { last = touches; });
    }
    void TearDown() override { t_singleton<Direct_touch>::destroy(); }

    Direct_touch* direct = nullptr;
    std::vector<engine::Touch*> last;
};

// A JNIEnv that knows int and float arrays, enough for the natives' argument reading.
struct FakeArray {
    // One struct stands in for both Java array types; is_int selects the vector that gives the
    // length, and the other stays empty.
    std::vector<jint> ints;
    std::vector<jfloat> floats;
    bool is_int;
    jsize length() const { return static_cast<jsize>(is_int ? ints.size() : floats.size()); }
};

// Only the table entries set in the constructor are usable: the others are null, so a native
// calling a further JNI function would crash here. The object must stay where it was built,
// because env points into its own table.
struct FakeJni {
    JNINativeInterface_ table{};
    JNIEnv env{};
    int out_of_bounds = 0;

    // The table needs plain function pointers, so its lambdas cannot capture the object; this
    // steps back from the address of env to the FakeJni around it.
    static FakeJni* self(JNIEnv* env) {
        return reinterpret_cast<FakeJni*>(reinterpret_cast<char*>(env) - offsetof(FakeJni, env));
    }
    static FakeArray* array(jarray a) { return reinterpret_cast<FakeArray*>(a); }

    FakeJni() {
        table.GetArrayLength = [](JNIEnv*, jarray a) { return array(a)->length(); };
        table.GetIntArrayRegion = [](JNIEnv* e, jintArray a, jsize start, jsize n, jint* out) {
            FakeArray* arr = array(a);
            // Reading 3 elements from an array of 1 gives 0 + 3 > 1, so the call is counted and
            // nothing is copied.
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

TEST_F(GlViewNativesTest, ReadArraysToTheShortestLength) {
    FakeJni jni;
    // Touches 1 to 3 have to be down before the moves, which refer to them by id.
    Java_engine_GLView_directTouchesBegin(&jni.env, nullptr, 1, 10, 10);
    Java_engine_GLView_directTouchesBegin(&jni.env, nullptr, 2, 20, 20);
    Java_engine_GLView_directTouchesBegin(&jni.env, nullptr, 3, 30, 30);
    struct Case {
        const char* name;
        std::vector<jint> ids;
        std::vector<jfloat> xs, ys;
        // The smallest of the three lengths: "short y" has 3 ids, 3 x values and 2 y values, so 2
        // touches move.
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
        // Without this, the empty case could see the batch of the case before it.
        last.clear();
        Java_engine_GLView_directTouchesMove(&jni.env, nullptr, reinterpret_cast<jintArray>(&ids),
                                             reinterpret_cast<jfloatArray>(&xs),
                                             reinterpret_cast<jfloatArray>(&ys));
        EXPECT_EQ(last.size(), c.moved);
        EXPECT_EQ(jni.out_of_bounds, 0);
    }
    // The fake would follow a null array to read its length, so the native has to test for null
    // before asking.
    Java_engine_GLView_directTouchesMove(&jni.env, nullptr, nullptr, nullptr, nullptr);
    FakeArray ids{{1, 2, 3}, {}, true}, xs{{}, {0, 0, 0}, false};
    Java_engine_GLView_directTouchesCancel(&jni.env, nullptr, reinterpret_cast<jintArray>(&ids),
                                           reinterpret_cast<jfloatArray>(&xs),
                                           reinterpret_cast<jfloatArray>(&xs));
    // The three ids begun at the top are all cancelled, so none may remain.
    EXPECT_EQ(direct->get_touch_count(), 0u);
}

}  // namespace
