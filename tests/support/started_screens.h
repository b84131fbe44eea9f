// Screens on a started game, shared by the menu and the dialog programs: the real start-up on
// temporary folders with the fixture catalogue, a running 720 x 1280 scene with a stand-in root
// registered as "main", and a stand-in puzzle screen maker that records the ids it is asked for.
// Frames drain the layout queue as the real root does; the worker is stopped first at the end.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "engine/base/director.h"
#include "engine/scene/scene.h"
#include "game/data/initialization.h"
#include "game/screens/base_layout.h"
#include "game/screens/layouts.h"
#include "kelo/core/async_task.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/native/screen.h"
#include "kelo/ui/node.h"
#include "tests/game/named_layout.h"
#include "tests/game/startup_fixture.h"

namespace test_support {

constexpr float kScreensWidth = 720.0f;
constexpr float kScreensHeight = 1280.0f;

class Started_screens : public startup_test::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        install_catalogue();
        screen::set(kScreensWidth, kScreensHeight);
        auto* director = engine::Director::getInstance();
        director->setViewMetrics(
            engine::ViewMetrics::forSize(engine::Size(kScreensWidth, kScreensHeight)));
        scene = engine::Scene::create();
        director->runWithScene(scene);
        ASSERT_EQ(initialization::init(), "");
        root = screen_test::Named_layout::make(Layouts::MAIN);
        root->setContentSize(engine::Size(kScreensWidth, kScreensHeight));
        scene->addChild(root);
        root->init();
        root->setVisible(true);
        Layouts::set_game_factory([this](int id) -> BaseLayout* {
            opened.push_back(id);
            return screen_test::Named_layout::make(Layouts::GAME);
        });
    }

    void TearDown() override {
        Layouts::set_game_factory({});
        // Results still on the worker are dropped with it.
        t_singleton<kelo::AsyncTask>::destroy();
        engine::Director::destroyInstance();
        kelo::Node::updateNodes();
        engine::AutoreleasePool::instance().clear();
        kelo::Common_base_layout::layoutChanging = false;
        StartupFixture::TearDown();  // drops every singleton
    }

    // Frames with the layout queue drained before each, as the real root does.
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            kelo::Node::updateNodes();
            engine::Director::getInstance()->stepFrames(1, dt);
        }
        kelo::Node::updateNodes();
    }

    // Steps frames until `done` holds, at about the real frame rate so that the worker keeps up
    // (at most 500 frames).
    bool frames_until(const std::function<bool()>& done) {
        for (int i = 0; i < 500; ++i) {
            if (done()) return true;
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }

    engine::Scene* scene = nullptr;
    screen_test::Named_layout* root = nullptr;
    std::vector<int> opened;  // ids the puzzle screen maker was asked for
};

}  // namespace test_support
