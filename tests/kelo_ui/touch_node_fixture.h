// A running scene on a fresh director (480 x 800 world, view = world), settings in a temporary
// file, screen metrics with a drag threshold of 10, Android, and a frame limiter that records
// its slow-loop calls. With_view() also opens an offscreen window, so scripted input can be
// replayed through the window's own event path. Everything the touch code makes on use is torn
// down afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/settings_store.h"
#include "engine/render/gl_view.h"
#include "engine/scene/scene.h"
#include "engine/script/input_script.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/fps_manager.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/ui/direct_touch.h"
#include "kelo/ui/node.h"
#include "tests/support/temp_dir.h"

class MotionTest : public ::testing::Test {
protected:
    static constexpr float W = 480.0f;
    static constexpr float H = 800.0f;
    static constexpr float DT = 1.0f / 60.0f;

    void SetUp() override {
        engine::Director::destroyInstance();
        ASSERT_FALSE(temp.path().empty());
        dir_ = temp.path();
        engine::SettingsStore::getInstance()->setFilePath((dir_ / "settings.json").string());
        t_singletons::destroy_all();
        screen::reset();
        screen::set(W, H);
        screen::setTouchMin(10);
        environment::reset();

        if (with_view()) {
            view_ = engine::GLView::createOffscreen("motion test", engine::Size(W, H));
            ASSERT_TRUE(view_) << "no offscreen window";
            view_->attach();
        }
        director = engine::Director::getInstance();
        if (!with_view())
            director->setViewMetrics(engine::ViewMetrics::forSize(engine::Size(W, H)));
        scene = engine::Scene::create();
        director->runWithScene(scene);
        dispatcher = director->getEventDispatcher();
        t_singleton<kelo::FpsManager>::i()->set_slow_loop(
            [this](bool slow) { slow_calls.push_back(slow); });
    }

    void TearDown() override {
        engine::Director::destroyInstance();
        view_.reset();
        engine::AutoreleasePool::instance().clear();
        kelo::Node::updateNodes();
        t_singletons::destroy_all();
        engine::SettingsStore::destroyInstance();
        screen::reset();
        environment::reset();
    }

    virtual bool with_view() const { return false; }

    void set_rate(int rate) {
        t_singleton<kelo::common_preferences>::i()->set_touch_response_rate(rate);
    }
    void frames(int n, float dt = DT) { director->stepFrames(n, dt); }
    void wait(float seconds, float dt = DT) { frames(static_cast<int>(seconds / dt + 0.5f), dt); }

    // Fingers in world points (y up); the dispatcher takes view pixels (y down).
    static engine::TouchPoint at(int id, float x, float y) { return {id, {x, H - y}}; }
    void down(int id, float x, float y) {
        dispatcher->handleTouchesBegin({at(id, x, y)}, director->getTotalTime());
    }
    void move(int id, float x, float y) {
        dispatcher->handleTouchesMove({at(id, x, y)}, director->getTotalTime());
    }
    void up(int id, float x, float y) {
        dispatcher->handleTouchesEnd({at(id, x, y)}, director->getTotalTime());
    }
    void cancel(int id, float x, float y) {
        dispatcher->handleTouchesCancel({at(id, x, y)}, director->getTotalTime());
    }

    // Replays a script through the window (with_view() only).
    void replay(const std::string& text) {
        ASSERT_TRUE(view_);
        std::string error;
        auto script = engine::InputScript::parse(text, &error);
        ASSERT_TRUE(script.has_value()) << error;
        engine::ScriptRunner runner(view_.get());
        ASSERT_TRUE(runner.run(*script, &error)) << error;
    }

    engine::GLView* view() const { return view_.get(); }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    engine::EventDispatcher* dispatcher = nullptr;
    std::vector<bool> slow_calls;

private:
    test_support::Temp_dir temp{"motion"};
    std::filesystem::path dir_;
    engine::RefPtr<engine::GLView> view_;
};

class ScriptedMotionTest : public MotionTest {
protected:
    bool with_view() const override { return true; }
};
