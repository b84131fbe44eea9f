// The board view on a running scene with the shipped pictures and colours: a puzzle made from a
// picture of its solution, a stand-in puzzle screen that counts completions, and a stand-in input
// mode that changes cells the way the real modes do (animated, then the row and column checked).
// Line checks run on the real worker; `drain` waits for it with a gate, not a clock.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "engine/render/gl_view.h"
#include "engine/render/image_io.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "game/app/composition.h"
#include "game/board/cell.h"
#include "game/board/controls_original.h"
#include "game/board/field.h"
#include "game/board/game_layout.h"
#include "game/board/slashes.h"
#include "game/data/distribution.h"
#include "game/data/logic/puzzle.h"
#include "game/data/preferences.h"
#include "game/data/puzzles.h"
#include "game/data/textures.h"
#include "kelo/core/async_task.h"
#include "kelo/core/base/config.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/fps_manager.h"
#include "kelo/core/localization.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/core/resources.h"
#include "kelo/ui/node.h"
#include "tests/support/board_puzzles.h"

namespace board_test {

namespace fs = std::filesystem;

using board_puzzles::make_puzzle;
using board_puzzles::pattern;
using board_puzzles::Picture;
using board_puzzles::position_of;

// The puzzle screen as far as the board calls it.
class CountingLayout : public GameLayout {
public:
    void handleComplete() override { ++completions; }
    void onFieldPositionChanged() override { ++moves; }
    int completions = 0;
    int moves = 0;
};

// The tap-and-paint input mode, counting the board's calls to cancel a gesture.
class CountingControls : public ControlsOriginal {
public:
    explicit CountingControls(const Game_entity* master) : ControlsOriginal(master) {}
    void cancel() override {
        ++cancelled;
        ControlsOriginal::cancel();
    }
    // Closed undo steps.
    size_t closed_steps() const { return get_history().steps().size() - 1; }

    int cancelled = 0;
};

// Which atlas folders a window of this size uses.
struct Window {
    float width = 480;
    float height = 800;
    const char* width_folder = "width_480";
    const char* hud_folder = "hud_240";
};

class BoardFixture : public ::testing::Test {
protected:
    void start(const Window& window = Window(), bool with_view = false) {
        composition::install();
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Director::destroyInstance();
        std::string tmpl = (fs::temp_directory_path() / "board_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        director = engine::Director::getInstance();
        engine::SettingsStore::getInstance()->setFilePath((dir / "settings.json").string());
        auto* files = engine::FileUtils::getInstance();
        files->setWritablePath(dir.string() + "/");
        environment::setWritablePath(dir.string());
        files->setAssetRoot(std::string(KELO_SOURCE_DIR) + "/assets");
        for (const char* folder : {window.width_folder, window.hud_folder, "bg_240"})
            files->addSearchPath(std::string(KELO_SOURCE_DIR) + "/assets/imgs/" + folder, false);
        screen::set(window.width, window.height);
        ASSERT_TRUE(
            kelo::config::i().load_file(std::string(KELO_SOURCE_DIR) + "/assets/config.json"));
        t_singleton<Resources>::i()->readColors();
        Puzzles::install_color_lookup();
        if (with_view) {
            view =
                engine::GLView::createOffscreen("board", engine::Size(window.width, window.height));
            ASSERT_TRUE(view);
            view->setDesignResolutionSize(window.width, window.height);
            view->setClearColor(engine::Color4B(40, 44, 52, 255));
            view->attach();
        } else {
            director->setViewMetrics(
                engine::ViewMetrics::forSize(engine::Size(window.width, window.height)));
        }
        scene = engine::Scene::createWithSize(engine::Size(window.width, window.height));
        director->runWithScene(scene);
        host = kelo::Node::create();
        host->setForcedContentSize(window.width, window.height);
        host->setPosition(window.width / 2, window.height / 2);
        scene->addChild(host);
        t_singleton<kelo::EventManager>::i();
        t_singleton<kelo::AsyncTask>::i();
    }

    void TearDown() override {
        if (field) field->removeFromParent();
        field = nullptr;
        t_singleton<kelo::AsyncTask>::destroy();
        SlashRequest::setReadyFunction({});
        engine::Director::destroyInstance();
        view.reset();
        kelo::Node::updateNodes();
        engine::AutoreleasePool::instance().clear();
        if (controls) controls->stop();
        controls.reset();
        layout.reset();
        Cell::skipCrosses = false;
        distribution::set_app_type(kelo::app::ORIGINAL);
        // Every singleton, the saves and the user database among them, before their folder goes.
        t_singletons::destroy_all();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::SettingsStore::destroyInstance();
        engine::FileUtils::destroyInstance();
        localization::clear();
        environment::reset();
        screen::reset();
        kelo::config::i().clear();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The board of `puzzle` filling the scene, with the stand-in screen and the tap-and-paint
    // input mode (made after the board, whose geometry it copies).
    FieldOriginal* open(std::shared_ptr<Puzzle> puzzle, int controls_version = 1) {
        layout = std::make_unique<CountingLayout>();
        layout->puzzle = std::move(puzzle);
        t_singleton<Preferences>::i()->set_controls_version(controls_version);
        field = FieldOriginal::create(layout.get());
        if (field == nullptr) return nullptr;
        layout->set_entity(static_cast<Field*>(field));
        host->addChild(field);
        controls.reset(new CountingControls(layout.get()));
        layout->set_entity(static_cast<Controls*>(controls.get()));
        frames(1, 0);
        return field;
    }

    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) {
            director->stepFrames(1, dt);
            kelo::Node::updateNodes();
        }
    }

    // Waits until the worker has run everything queued so far, then hands the answers back.
    void drain() {
        auto gate = std::make_shared<std::promise<void>>();
        std::future<void> done = gate->get_future();
        t_singleton<kelo::AsyncTask>::i()->addRequest(Gate::create(gate));
        done.wait();
        frames(2, 0);
    }

    // Runs the frame loop for `seconds` of fixed steps.
    void run_for(float seconds, float dt = 1.0f / 60) {
        const int n = static_cast<int>(seconds / dt + 0.5f);
        frames(n, dt);
    }

    // Sets cells through the input mode, as a tap would, and waits for their checks.
    void touch(const std::vector<std::pair<int, int>>& cells, bool autocomplete = false) {
        for (const auto& c : cells) controls->touchCell(c.first, c.second, autocomplete, false);
        drain();
    }

    static std::vector<int> states_of(const Picture& picture,
                                      const std::vector<int>& colors = {0}) {
        return board_puzzles::states_of(picture, colors);
    }

    int slashed_clues() const { return field->get_slashed_count(); }

    fs::path dir;
    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    kelo::Node* host = nullptr;  // the screen the board fills
    engine::RefPtr<engine::GLView> view;
    std::unique_ptr<CountingLayout> layout;
    std::unique_ptr<CountingControls, void (*)(CountingControls*)> controls{
        nullptr, [](CountingControls* c) { c->release(); }};
    FieldOriginal* field = nullptr;

private:
    // A worker request that opens a gate when the worker reaches it.
    class Gate : public kelo::AsyncTaskRequest {
    public:
        static Gate* create(std::shared_ptr<std::promise<void>> gate) {
            auto* g = new Gate(std::move(gate));
            g->autorelease();
            return g;
        }
        void process() override { _gate->set_value(); }
        void ready() override {}

    private:
        explicit Gate(std::shared_ptr<std::promise<void>> gate) : _gate(std::move(gate)) {}
        std::shared_ptr<std::promise<void>> _gate;
    };
};

}  // namespace board_test
