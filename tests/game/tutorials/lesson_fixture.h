// Lessons on a running headless scene: the real start-up on temporary folders with the shipped
// catalogue (so the lesson puzzles are there), a root holding the banner, and the puzzle screen
// maker. Frames are stepped with a chosen frame time.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/director.h"
#include "engine/scene/scene.h"
#include "game/board/controls.h"
#include "game/board/game_layout.h"
#include "game/data/distribution.h"
#include "game/data/initialization.h"
#include "game/data/logic/puzzle.h"
#include "game/data/preferences.h"
#include "game/screens/layouts.h"
#include "game/widgets/tutorial_scene.h"
#include "kelo/core/async_task.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/fps_manager.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/ui/node.h"
#include "kelo/ui/toast.h"
#include "tests/game/named_layout.h"
#include "tests/game/startup_fixture.h"

namespace lesson_test {

using screen_test::Named_layout;

class LessonFixture : public startup_test::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        if (colour_app()) distribution::set_app_type(kelo::app::COLOR);
        const char* catalogue = colour_app() ? "assets/puzzles_color.db" : "assets/puzzles.db";
        std::filesystem::copy_file(std::filesystem::path(KELO_SOURCE_DIR) / catalogue,
                                   dir / "puzzles.db",
                                   std::filesystem::copy_options::overwrite_existing);
        start(720.0f, 1280.0f);
    }

    // The colour app and its catalogue instead of the black-and-white app's.
    virtual bool colour_app() const { return false; }

    void start(float width, float height) {
        screen::set(width, height);
        auto* director = engine::Director::getInstance();
        director->setViewMetrics(engine::ViewMetrics::forSize(engine::Size(width, height)));
        scene = engine::Scene::create();
        director->runWithScene(scene);
        ASSERT_EQ(initialization::init(), "");
        root = Named_layout::make(Layouts::MAIN);
        root->setContentSize(engine::Size(width, height));
        scene->addChild(root);
        root->init();
        root->setVisible(true);
        banner = t_singleton<kelo::Notification>::i();
        banner->init();
        root->addChild(banner, 3);
        common()->set_hint_showed("hints", true);
        common()->set_hint_showed("controls", true);
        frames(2);
    }

    void TearDown() override {
        t_singleton<kelo::AsyncTask>::destroy();
        t_singleton<kelo::Notification>::destroy();
        engine::Director::destroyInstance();
        kelo::Node::updateNodes();
        engine::AutoreleasePool::instance().clear();
        t_singleton<kelo::FpsManager>::destroy();
        t_singleton<Layouts>::destroy();
        kelo::Common_base_layout::layoutChanging = false;
        StartupFixture::TearDown();
    }

    static kelo::common_preferences* common() { return t_singleton<kelo::common_preferences>::i(); }
    static Preferences* prefs() { return t_singleton<Preferences>::i(); }

    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            kelo::Node::updateNodes();
            engine::Director::getInstance()->stepFrames(1, dt);
        }
        kelo::Node::updateNodes();
    }
    // Steps `seconds` of time in frames of 1/60 s.
    void run_for(float seconds) { frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // Steps frames until `done` holds; before each frame the worker finishes what is queued
    // (line checks), so their answers arrive in that frame.
    bool frames_until(const std::function<bool()>& done) {
        for (int i = 0; i < 600; ++i) {
            if (done()) return true;
            drain_worker();
            frames(1);
        }
        return done();
    }

    // Returns once the worker has run every request queued before this one.
    static void drain_worker() {
        auto gate = std::make_shared<std::promise<void>>();
        std::future<void> reached = gate->get_future();
        t_singleton<kelo::AsyncTask>::i()->addRequest(new Gate(gate));
        reached.wait();
    }

    // Plays the puzzle's solution through the input mode, as one gesture.
    static void solve(GameLayout* screen) {
        const std::vector<int> solution = screen->puzzle->getSolution();
        for (std::size_t i = 0; i < solution.size(); ++i)
            screen->controls->touchCell(static_cast<int>(i), solution[i] < 0 ? -1 : solution[i],
                                        false, false);
        screen->controls->finishHistory();
    }

    // The puzzle screen that replaces `after` on the root once its puzzle is solved, or null.
    GameLayout* next_screen(GameLayout* after) {
        GameLayout* next = nullptr;
        frames_until([&] {
            next = dynamic_cast<GameLayout*>(
                root->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT));
            return next != nullptr && next != after;
        });
        return next != after ? next : nullptr;
    }

    // A lesson node shown in a plain host on the root, as the banner would hold it.
    void host(kelo::Node* node) {
        ASSERT_NE(node, nullptr);
        kelo::Node* holder = kelo::Node::create();
        holder->setAbsoluteSize(600.0f, 300.0f);
        holder->setRelativePositionByParent(0.5f, 0.5f);
        holder->addChild(node);
        root->addChild(holder);
        frames(1);
    }

    // A new puzzle screen shown on the root at once.
    GameLayout* open(int id) {
        GameLayout* screen = GameLayout::create(id);
        if (screen == nullptr) return nullptr;
        root->showLayout(screen, kelo::Common_base_layout::IMMEDIATE);
        frames(30);
        return screen;
    }

    // A worker request that opens a gate when the worker reaches it.
    class Gate : public kelo::AsyncTaskRequest {
    public:
        explicit Gate(std::shared_ptr<std::promise<void>> gate) : _gate(std::move(gate)) {
            autorelease();
        }
        void process() override { _gate->set_value(); }
        void ready() override {}

    private:
        std::shared_ptr<std::promise<void>> _gate;
    };

    engine::Scene* scene = nullptr;
    Named_layout* root = nullptr;
    kelo::Notification* banner = nullptr;
};

// Every node below `node`, itself included.
inline int count_nodes(const engine::Node* node) {
    int n = 1;
    for (const engine::Node* child : node->getChildren()) n += count_nodes(child);
    return n;
}

}  // namespace lesson_test
