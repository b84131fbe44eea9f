/*
 * Checks the two creation helpers with a class that counts its live objects and init() calls, and
 * checks the arithmetic and conversion of kelo::rect. The helper tests share one autorelease pool
 * and empty it at the start, so that the counts reflect only their own objects, and again at the
 * end to see them destroyed.
 */
#include "kelo/core/t_create.h"

#include <gtest/gtest.h>

#include "engine/base/ref.h"
#include "engine/math/geometry.h"
#include "kelo/core/base/rect.h"

namespace {

struct Screen : engine::Ref {
    static inline int alive = 0;
    static inline bool init_result = true;
    int init_calls = 0;
    Screen() { ++alive; }
    ~Screen() override { --alive; }
    bool init() {
        ++init_calls;
        return init_result;
    }
};

}  // namespace

TEST(TCreate, CreateRunsOnlyTheConstructorAndAutoreleases) {
    auto& pool = engine::AutoreleasePool::instance();
    pool.clear();
    Screen* screen = t_create<Screen>::create();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->init_calls, 0);
    EXPECT_TRUE(pool.contains(screen));
    // The single reference is the one the pool will release, so clearing the pool below destroys
    // the object.
    EXPECT_EQ(screen->getReferenceCount(), 1u);
    EXPECT_EQ(Screen::alive, 1);
    pool.clear();
    EXPECT_EQ(Screen::alive, 0);
}

TEST(TCreate, CreateAndInitRunsInitAndDropsAFailure) {
    auto& pool = engine::AutoreleasePool::instance();
    pool.clear();
    Screen::init_result = true;
    Screen* screen = t_create_and_init<Screen>::create();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->init_calls, 1);
    EXPECT_TRUE(pool.contains(screen));

    Screen::init_result = false;
    EXPECT_EQ(t_create_and_init<Screen>::create(), nullptr);
    EXPECT_EQ(Screen::alive, 1);  // the failed one is gone already
    // The flag is static and outlives this test, so it has to be put back.
    Screen::init_result = true;
    pool.clear();
    EXPECT_EQ(Screen::alive, 0);
}

TEST(Rect, ScalesAndConvertsToTheEngineRectangle) {
    const kelo::rect zero;
    EXPECT_EQ(zero, kelo::rect(0, 0, 0, 0));
    // Four different values show up any mix-up in the order of the fields.
    kelo::rect insets(1, 2, 3, 4);
    EXPECT_EQ(insets * 2.0f, kelo::rect(2, 4, 6, 8));
    insets *= 0.5f;
    EXPECT_EQ(insets, kelo::rect(0.5f, 1, 1.5f, 2));

    const engine::Rect r = kelo::rect(1, 2, 3, 4);
    EXPECT_EQ(r.origin.x, 1);
    EXPECT_EQ(r.origin.y, 2);
    EXPECT_EQ(r.size.width, 3);
    EXPECT_EQ(r.size.height, 4);
}
