// The engine loop's natives: what the Java part's frame loop hands the director.
#include <gtest/gtest.h>
#include <jni.h>

#include <limits>

#include "engine/base/director.h"

extern "C" jboolean Java_engine_EngineLoop_step(JNIEnv*, jclass, jfloat);

namespace {

// The Java part's frame times: NaN and infinities do not stall the timers, and one long pause
// steps no more than the longest frame.
TEST(EngineLoopNatives, FrameTimesFromJavaAreClamped) {
    engine::Director::destroyInstance();
    auto* director = engine::Director::getInstance();
    int target = 0, fired = 0;
    director->getScheduler()->schedule([&](float) { ++fired; }, &target, 1.0f, false, "second");
    for (const float dt :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -3.0f}) {
        EXPECT_EQ(Java_engine_EngineLoop_step(nullptr, nullptr, dt), JNI_TRUE);
        EXPECT_EQ(director->getDeltaTime(), 0.0f);
    }
    EXPECT_EQ(Java_engine_EngineLoop_step(nullptr, nullptr, 1e9f), JNI_TRUE);
    EXPECT_EQ(director->getDeltaTime(), engine::Director::MAX_FRAME_TIME);
    EXPECT_EQ(fired, 0);
    for (int i = 0; i < 3; ++i) Java_engine_EngineLoop_step(nullptr, nullptr, 0.25f);
    EXPECT_EQ(fired, 1);
    engine::Director::destroyInstance();
}

}  // namespace
