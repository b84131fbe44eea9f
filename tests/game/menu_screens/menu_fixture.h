// The menu on the fixture catalogue: a started game (the real start-up on temporary folders), a
// running scene with a stand-in root registered as "main", and a stand-in puzzle screen maker that
// records the ids it is asked for.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../named_layout.h"
#include "../startup_fixture.h"
#include "engine/base/director.h"
#include "engine/scene/scene.h"
#include "game/screens/base_layout.h"
#include "game/screens/layouts.h"
#include "game/screens/levels_layout.h"
#include "game/screens/menu_layout.h"
#include "game/screens/puzzles_layout.h"
#include "game/screens/startup_layout.h"
#include "kelo/core/fps_manager.h"
#include "kelo/core/t_create.h"

namespace menu_test {

using screen_test::Named_layout;

class MenuFixture : public startup_test::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        install_catalogue();
        screen::set(720.0f, 1280.0f);
        auto* director = engine::Director::getInstance();
        director->setViewMetrics(engine::ViewMetrics::forSize(engine::Size(720.0f, 1280.0f)));
        scene = engine::Scene::create();
        director->runWithScene(scene);
        ASSERT_EQ(initialization::init(), "");
        root = Named_layout::make(Layouts::MAIN);
        root->setContentSize(engine::Size(720.0f, 1280.0f));
        scene->addChild(root);
        root->init();
        root->setVisible(true);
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
        kelo::Common_base_layout::layoutChanging = false;
        StartupFixture::TearDown();  // drops every singleton
    }

    static kelo::value launch_levels() {
        kelo::value v = kelo::value::object();
        v["layout"] = "levels";
        return v;
    }

    // A menu with these launch parameters, shown on the root at once.
    MenuLayout* show_menu(const kelo::value& parameters = kelo::value()) {
        auto* menu = t_create<MenuLayout>::create();
        menu->set_launch_parameters(parameters);
        root->showLayout(menu, kelo::Common_base_layout::IMMEDIATE);
        kelo::Node::updateNodes();
        return menu;
    }

    void frames(int n, float dt = 1.0f / 60.0f) {
        engine::Director::getInstance()->stepFrames(n, dt);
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

    // The name of the menu's current page.
    static std::string current_page(MenuLayout* menu) {
        auto* page = menu->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT);
        return page != nullptr ? page->get_layout_name() : "";
    }

    static Preferences* prefs() { return t_singleton<Preferences>::i(); }
    template <class T>
    static T* registered(const std::string& name) {
        return dynamic_cast<T*>(Layouts::i()->get(name));
    }

    engine::Scene* scene = nullptr;
    Named_layout* root = nullptr;
    std::vector<int> opened;  // ids the puzzle screen maker was asked for
};

}  // namespace menu_test
