// Playing on the board: the board view, the heads-up display and the input mode of the setting
// "controls_version" on a running (headless) scene, under a stand-in puzzle screen that routes
// the first finger the way the real one does. Fingers arrive either through the engine's touch
// dispatch or as raw direct touches; both deliver engine touches to the input mode. Gestures are
// replayed at a fixed frame time; line checks run on the real worker (`drain`).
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
#include "engine/input/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "engine/render/gl_view.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "game/board/cell.h"
#include "game/board/controls.h"
#include "game/board/field.h"
#include "game/board/game_layout.h"
#include "game/board/hud.h"
#include "game/board/slashes.h"
#include "game/data/distribution.h"
#include "game/data/logic/catalogue_codec.h"
#include "game/data/logic/puzzle.h"
#include "game/data/preferences.h"
#include "game/data/puzzles.h"
#include "game/data/textures.h"
#include "game/tutorials/tutorial.h"
#include "kelo/core/async_task.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/fps_manager.h"
#include "kelo/core/localization.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/core/resources.h"
#include "kelo/ui/button.h"
#include "kelo/ui/direct_touch.h"
#include "kelo/ui/node.h"
#include "kelo/ui/toast.h"

namespace play_test {

namespace fs = std::filesystem;

// Rows of a solution picture: '.' empty, 'a' + k filled with colour position k ('#' is 'a').
using Picture = std::vector<std::string>;

inline int position_of(char c) {
    return c == '#' ? 0 : c - 'a';
}

// A puzzle whose clues come from the picture; `colors` is the JSON list of colour names (empty:
// black and white).
inline std::shared_ptr<Puzzle> make_puzzle(const Picture& picture, const std::string& colors = "",
                                           int id = 100) {
    const int height = static_cast<int>(picture.size());
    const int width = height ? static_cast<int>(picture[0].size()) : 0;
    const bool colour = !colors.empty();
    catalogue::Lines top, left, top_color, left_color;
    int nums_width = 0, nums_height = 0;
    auto add = [&](const std::string& line, catalogue::Lines& clues, catalogue::Lines& colours,
                   int& most) {
        std::vector<int> c, k;
        for (size_t i = line.size(); i > 0;) {  // nearest the board (the line's end) first
            const char v = line[i - 1];
            size_t j = i;
            while (j > 0 && line[j - 1] == v) --j;
            if (v != '.') c.push_back(static_cast<int>(i - j)), k.push_back(position_of(v));
            i = j;
        }
        if (c.empty()) c.push_back(0), k.push_back(0);
        most = std::max(most, static_cast<int>(c.size()));
        clues.push_back(c);
        if (colour) colours.push_back(k);
    };
    for (int x = 0; x < width; ++x) {
        std::string column;
        for (int y = 0; y < height; ++y) column += picture[size_t(y)][size_t(x)];
        add(column, top, top_color, nums_height);
    }
    for (const std::string& row : picture) add(row, left, left_color, nums_width);
    std::string solution;
    for (const std::string& row : picture)
        for (char c : row) solution += static_cast<char>(c == '.' ? 0 : position_of(c) + 1);
    Puzzle_row r;
    r.id = r.puzzle_id = id;
    r.level = 2;
    r.number = 11;
    r.width = width;
    r.height = height;
    r.nums_width = nums_width;
    r.nums_height = nums_height;
    r.nums = catalogue::encode_text(catalogue::join_groups(top, left, top_color, left_color));
    r.colors = colors;
    r.solution = catalogue::encode_text(solution);
    return std::make_shared<Puzzle>(r);
}

// An empty picture of w x h.
inline Picture blank(int w, int h) {
    return Picture(size_t(h), std::string(size_t(w), '.'));
}

// The puzzle screen as far as the components call it, with the routing of the first finger:
// the input mode gets a single first finger until it moves past the viewport's threshold before
// painting began (then the board pans and the gesture is cancelled); a second finger cancels.
class PlayLayout : public GameLayout {
public:
    void chooseMoveMode() override {
        ++move_modes;
        pan_pending = false;
        if (field) field->set_touch_enable(false);
    }
    void undo() override {
        ++undos;
        if (controls && controls->undo()) ++vibrations;
    }
    void hint() override { ++hints; }
    void handleComplete() override { ++completions; }

    void began(const std::vector<engine::Touch*>& touches) {
        if (hud) hud->cancel();
        if (touches.empty()) return;
        engine::Touch* first = touches.front();
        if (first->getId() == 0) {
            pan_pending = true;
            field->set_touch_enable(true);
            single = true;
        }
        if (touches.size() > 1 || first->getId() != 0) {
            if (input_owns) controls->onTouchCancelled(first, nullptr);
            input_owns = false;
            pan_pending = true;
            field->highlightCell(-1, -1);
        } else {
            input_owns = true;
            field->set_touch_enable(false);
        }
        if (input_owns) controls->onTouchBegan(first, nullptr);
    }
    void moved(const std::vector<engine::Touch*>& touches) {
        if (touches.empty() || field->is_touch_enabled()) return;
        engine::Touch* first = touches.front();
        if (input_owns) controls->onTouchMoved(first, nullptr);
        if (!pan_pending || !single) return;
        const engine::Vec2 d = first->getLocation() - first->getStartLocation();
        if (field->is_exceeded_touch_min(d) || touches.size() > 1 || first->getId() != 0) {
            field->set_touch_enable(true);
            field->perform_move();
            field->highlightCell(-1, -1);
            if (input_owns) controls->onTouchCancelled(first, nullptr);
            input_owns = false;
        }
    }
    void ended(const std::vector<engine::Touch*>& touches, bool cancelled) {
        if (touches.empty()) return;
        engine::Touch* first = touches.front();
        if (!field->is_touch_enabled() && input_owns) {
            if (cancelled) {
                controls->onTouchCancelled(first, nullptr);
            } else {
                controls->onTouchEnded(first, nullptr);
            }
        }
        if (first->getId() == 0) {
            input_owns = false;
            field->set_touch_enable(false);
            pan_pending = false;
        }
        single = false;
    }

    bool pan_pending = false;
    bool input_owns = false;
    bool single = false;
    int move_modes = 0;
    int undos = 0;
    int vibrations = 0;
    int hints = 0;
    int completions = 0;
};

// How fingers reach the screen.
enum class Path { ENGINE, DIRECT };

inline const char* path_name(Path p) {
    return p == Path::ENGINE ? "engine" : "direct";
}

// Which atlas folders a window of this size uses.
struct Window {
    float width = 480;
    float height = 800;
    const char* width_folder = "width_480";
    const char* hud_folder = "hud_240";
};

class PlayFixture : public ::testing::Test {
protected:
    void start(const Window& window = Window(), bool with_view = false) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Director::destroyInstance();
        std::string tmpl = (fs::temp_directory_path() / "play_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        win = window;
        director = engine::Director::getInstance();
        engine::SettingsStore::getInstance()->setFilePath((dir / "settings.json").string());
        auto* files = engine::FileUtils::getInstance();
        files->setWritablePath(dir.string() + "/");
        environment::setWritablePath(dir.string());
        files->setAssetRoot(std::string(KELO_SOURCE_DIR) + "/assets");
        for (const char* folder : {window.width_folder, window.hud_folder, "bg_240"})
            files->addSearchPath(std::string(KELO_SOURCE_DIR) + "/assets/imgs/" + folder, false);
        screen::set(window.width, window.height);
        t_singleton<Resources>::i()->readColors();
        Puzzles::install_color_lookup();
        textures::initialization();
        if (with_view) {
            view =
                engine::GLView::createOffscreen("play", engine::Size(window.width, window.height));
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
        t_singleton<kelo::EventManager>::i();
        t_singleton<kelo::AsyncTask>::i();
        preferences()->set_autocomplete_enabled(false);
    }

    void TearDown() override {
        close();
        t_singleton<kelo::AsyncTask>::destroy();
        SlashRequest::setReadyFunction({});
        engine::Director::destroyInstance();
        view.reset();
        kelo::Node::updateNodes();
        engine::AutoreleasePool::instance().clear();
        layout.reset();
        Cell::skipCrosses = false;
        distribution::set_app_type(kelo::app::ORIGINAL);
        t_singleton<Slashes>::destroy();
        t_singleton<kelo::FpsManager>::destroy();
        t_singleton<kelo::EventManager>::destroy();
        t_singleton<Preferences>::destroy();
        t_singleton<kelo::common_preferences>::destroy();
        t_singleton<Resources>::destroy();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::SettingsStore::destroyInstance();
        engine::FileUtils::destroyInstance();
        kelo::Button::set_default_sprite_9_function({});
        kelo::Button::set_default_text_color_function({});
        kelo::Toast::set_default_sprite_9_function({});
        kelo::Darken_node::set_default_sprite_9_function({});
        localization::clear();
        environment::reset();
        screen::reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    Preferences* preferences() { return t_singleton<Preferences>::i(); }

    // The board, display and input mode of `puzzle` with the given controls version.
    void open(std::shared_ptr<Puzzle> puzzle, int controls_version, Path p = Path::ENGINE,
              Tutorial* tutorial = nullptr) {
        close();
        path = p;
        preferences()->set_controls_version(controls_version);
        layout = std::make_unique<PlayLayout>();
        layout->puzzle = std::move(puzzle);
        layout->tutorial = tutorial;
        Field* board = Field::create(layout.get());
        ASSERT_NE(board, nullptr);
        layout->set_entity(board);
        scene->addChild(board, 0);
        board->setForcedContentSize(win.width, win.height);
        field = static_cast<FieldOriginal*>(board);
        Hud* display = Hud::create(layout.get());
        ASSERT_NE(display, nullptr);
        layout->set_entity(display);
        display->setAnchorPoint(engine::Vec2::ZERO);
        display->setPosition(0, 0);
        scene->addChild(display, 1);
        display->setForcedContentSize(win.width, win.height);
        hud = static_cast<HudOriginal*>(display);
        controls = Controls::create(layout.get());
        controls->retain();
        layout->set_entity(controls);
        if (path == Path::ENGINE) {
            listener.reset(engine::EventListenerTouchAllAtOnce::create());
            listener->onTouchesBegan = [this](const auto& t, engine::Event*) { layout->began(t); };
            listener->onTouchesMoved = [this](const auto& t, engine::Event*) { layout->moved(t); };
            listener->onTouchesEnded = [this](const auto& t, engine::Event*) {
                layout->ended(t, false);
            };
            listener->onTouchesCancelled = [this](const auto& t, engine::Event*) {
                layout->ended(t, true);
            };
            director->getEventDispatcher()->addEventListenerWithFixedPriority(listener.get(), 1);
        } else {
            direct = std::make_unique<kelo::Direct_touch>();
            direct->update_viewport(engine::Rect(0, 0, win.width, win.height), 1, 1);
            using Touches = std::vector<engine::Touch*>;
            direct->register_handler(
                kelo::Direct_touch::BEGAN,
                [this](const Touches& t, engine::Event*) { layout->began(t); });
            direct->register_handler(
                kelo::Direct_touch::MOVED,
                [this](const Touches& t, engine::Event*) { layout->moved(t); });
            direct->register_handler(
                kelo::Direct_touch::ENDED,
                [this](const Touches& t, engine::Event*) { layout->ended(t, false); });
            direct->register_handler(
                kelo::Direct_touch::CANCELLED,
                [this](const Touches& t, engine::Event*) { layout->ended(t, true); });
        }
        frames(2, 0);
        field->set_to_default_position_and_scale();
        frames(1, 0);
    }

    // Ends the open board (if any).
    void close() {
        direct.reset();
        if (listener) director->getEventDispatcher()->removeEventListener(listener.get());
        listener.reset();
        if (controls) {
            controls->stop();
            controls->release();
            controls = nullptr;
        }
        if (field) field->removeFromParent();
        if (hud) hud->removeFromParent();
        field = nullptr;
        hud = nullptr;
    }

    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) {
            director->stepFrames(1, dt);
            kelo::Node::updateNodes();
        }
    }
    void run_for(float seconds, float dt = 1.0f / 60) {
        frames(static_cast<int>(seconds / dt + 0.5f), dt);
    }

    // Waits until the worker has run everything queued so far, then hands the answers back.
    void drain() {
        auto gate = std::make_shared<std::promise<void>>();
        std::future<void> done = gate->get_future();
        t_singleton<kelo::AsyncTask>::i()->addRequest(Gate::create(gate));
        done.wait();
        frames(2, 0);
    }

    // ---- Fingers (world points) ---------------------------------------------------------
    void send(engine::TouchPhase phase, int id, const engine::Vec2& p) {
        const float x = p.x, y = win.height - p.y;  // view pixels, y down
        if (path == Path::ENGINE) {
            auto* d = director->getEventDispatcher();
            const std::vector<engine::TouchPoint> points{{id, {x, y}}};
            switch (phase) {
                case engine::TouchPhase::BEGAN:
                    d->handleTouchesBegin(points);
                    break;
                case engine::TouchPhase::MOVED:
                    d->handleTouchesMove(points);
                    break;
                case engine::TouchPhase::ENDED:
                    d->handleTouchesEnd(points);
                    break;
                case engine::TouchPhase::CANCELLED:
                    d->handleTouchesCancel(points);
                    break;
            }
            return;
        }
        switch (phase) {
            case engine::TouchPhase::BEGAN:
                direct->handle_touches_begin(1, &id, &x, &y);
                break;
            case engine::TouchPhase::MOVED:
                direct->handle_touches_move(1, &id, &x, &y);
                break;
            case engine::TouchPhase::ENDED:
                direct->handle_touches_end(1, &id, &x, &y);
                break;
            case engine::TouchPhase::CANCELLED:
                direct->handle_touches_cancel(1, &id, &x, &y);
                break;
        }
    }
    void press(const engine::Vec2& p, int id = 0) { send(engine::TouchPhase::BEGAN, id, p); }
    void move(const engine::Vec2& p, int id = 0) { send(engine::TouchPhase::MOVED, id, p); }
    void release(const engine::Vec2& p, int id = 0) { send(engine::TouchPhase::ENDED, id, p); }
    // Moves in `steps` equal moves, one frame apart.
    void drag(const engine::Vec2& from, const engine::Vec2& to, int steps = 8, int id = 0) {
        for (int i = 1; i <= steps; ++i) {
            move(from + (to - from) * (static_cast<float>(i) / steps), id);
            frames(1);
        }
    }
    void tap(const engine::Vec2& p) {
        press(p);
        frames(1);
        release(p);
        frames(1);
    }

    // The world point at the centre of a cell.
    engine::Vec2 cell_point(int index) const {
        const FieldSizes& s = field->get_sizes();
        const engine::Vec2 corner = field->getCellPosition(index);
        return field->convert_to_world(corner + engine::Vec2(s.cell / 2.0f, s.cell / 2.0f));
    }
    engine::Vec2 cell_point(int column, int row) const {
        return cell_point(column + row * field->get_sizes().width);
    }

    const std::vector<int>& states() { return field->getStates(); }
    int state(int index) { return field->getCellState(index); }

    fs::path dir;
    Window win;
    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    engine::RefPtr<engine::GLView> view;
    std::unique_ptr<PlayLayout> layout;
    FieldOriginal* field = nullptr;
    HudOriginal* hud = nullptr;
    Controls* controls = nullptr;
    Path path = Path::ENGINE;
    engine::RefPtr<engine::EventListenerTouchAllAtOnce> listener;
    std::unique_ptr<kelo::Direct_touch> direct;

private:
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

}  // namespace play_test
