// The puzzle screen's dialogs on the fixture catalogue: a started game (the real start-up on
// temporary folders), a running scene with a stand-in root registered as "main" and a stand-in
// puzzle screen registered as "game", on which the dialogs are shown. The puzzle screen maker
// records the ids it is asked for. Touches are given in world points.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "game/screens/base_layout.h"
#include "game/screens/layouts.h"
#include "kelo/core/fps_manager.h"
#include "kelo/core/t_create.h"
#include "kelo/ui/button.h"
#include "kelo/ui/node.h"
#include "tests/game/named_layout.h"
#include "tests/game/startup_fixture.h"

namespace dialog_test {

constexpr float kWidth = 720.0f;
constexpr float kHeight = 1280.0f;

using screen_test::Named_layout;

class DialogFixture : public startup_test::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        install_catalogue();
        screen::set(kWidth, kHeight);
        auto* director = engine::Director::getInstance();
        director->setViewMetrics(engine::ViewMetrics::forSize(engine::Size(kWidth, kHeight)));
        scene = engine::Scene::create();
        director->runWithScene(scene);
        ASSERT_EQ(initialization::init(), "");
        root = Named_layout::make(Layouts::MAIN);
        root->setContentSize(engine::Size(kWidth, kHeight));
        scene->addChild(root);
        root->init();
        root->setVisible(true);
        game = Named_layout::make(Layouts::GAME);
        root->showLayout(game, kelo::Common_base_layout::IMMEDIATE);
        frames(5);
        Layouts::set_game_factory([this](int id) -> BaseLayout* {
            opened.push_back(id);
            return Named_layout::make(Layouts::GAME);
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

    // Steps frames until `done` holds (at most about 5 s of waiting for the worker).
    bool frames_until(const std::function<bool()>& done) {
        for (int i = 0; i < 500; ++i) {
            if (done()) return true;
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }

    // Shows the dialog on the stand-in puzzle screen and lets it settle.
    template <class D>
    D* show(D* dialog) {
        dialog->showOn(game, kelo::Common_base_layout::SEQUENTIAL);
        frames(40);
        return dialog;
    }
    // The dialog now shown on the puzzle screen, or null.
    kelo::Common_base_layout* shown() const {
        return game->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT);
    }

    // A tap at the middle of a node (the view is the world upside down).
    void tap(const engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        const engine::Vec2 p =
            node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        const engine::TouchPoint touch{1, {p.x, kHeight - p.y}};
        dispatcher->handleTouchesBegin({touch});
        dispatcher->handleTouchesEnd({touch});
    }

    engine::Scene* scene = nullptr;
    Named_layout* root = nullptr;
    Named_layout* game = nullptr;
    std::vector<int> opened;  // ids the puzzle screen maker was asked for
};

}  // namespace dialog_test
