// Playing on the board: the board view, the heads-up display and the input mode of the setting
// "controls_version" on the board fixture's running (headless) scene, under a stand-in puzzle
// screen that routes the first finger the way the real one does. Fingers arrive either through
// the engine's touch dispatch or as raw direct touches; both deliver engine touches to the input
// mode. Gestures are replayed at a fixed frame time; line checks run on the real worker.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "engine/input/event_dispatcher.h"
#include "game/board/hud.h"
#include "game/board/tutorial.h"
#include "kelo/ui/button.h"
#include "kelo/ui/direct_touch.h"
#include "kelo/ui/toast.h"

namespace play_test {

namespace fs = std::filesystem;

using board_test::make_puzzle;
using board_test::Picture;
using board_test::Window;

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
    // The arrows stay as a test sets them.
    void onFieldPositionChanged() override {}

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

class PlayFixture : public board_test::BoardFixture {
protected:
    void start(const Window& window = Window(), bool with_view = false) {
        win = window;
        BoardFixture::start(window, with_view);
        textures::initialization();
        preferences()->set_autocomplete_enabled(false);
    }

    void TearDown() override {
        if (field != nullptr) drain();  // line checks still queued end on the worker
        close();
        BoardFixture::TearDown();
        play.reset();
        kelo::Button::set_default_sprite_9_function({});
        kelo::Button::set_default_text_color_function({});
        kelo::Toast::set_default_sprite_9_function({});
        kelo::Darken_node::set_default_sprite_9_function({});
        t_singletons::destroy_all();  // any the screen's teardown reached again
    }

    Preferences* preferences() { return t_singleton<Preferences>::i(); }

    // The board, display and input mode of `puzzle` with the given input version.
    // Without `tips` the one-time tips count as shown, since they would cover the board.
    void open(std::shared_ptr<Puzzle> puzzle, int controls_version, Path p = Path::ENGINE,
              Tutorial* tutorial = nullptr, bool tips = false) {
        close();
        path = p;
        preferences()->set_controls_version(controls_version);
        t_singleton<kelo::common_preferences>::i()->set_hint_showed("hints", !tips);
        t_singleton<kelo::common_preferences>::i()->set_hint_showed("controls", !tips);
        play = std::make_unique<PlayLayout>();
        play->puzzle = std::move(puzzle);
        play->tutorial = tutorial;
        Field* board = Field::create(play.get());
        ASSERT_NE(board, nullptr);
        play->set_entity(board);
        host->addChild(board, 0);
        field = static_cast<FieldOriginal*>(board);
        Hud* display = Hud::create(play.get());
        ASSERT_NE(display, nullptr);
        play->set_entity(display);
        display->setRelativePositionByParent(0.5f, 0.5f);
        display->setRelativeSizeByParent(1, 1);
        host->addChild(display, 1);
        hud = static_cast<HudOriginal*>(display);
        input = Controls::create(play.get());
        input->retain();
        play->set_entity(input);
        if (path == Path::ENGINE) {
            listener.reset(engine::EventListenerTouchAllAtOnce::create());
            listener->onTouchesBegan = [this](const auto& t, engine::Event*) { play->began(t); };
            listener->onTouchesMoved = [this](const auto& t, engine::Event*) { play->moved(t); };
            listener->onTouchesEnded = [this](const auto& t, engine::Event*) {
                play->ended(t, false);
            };
            listener->onTouchesCancelled = [this](const auto& t, engine::Event*) {
                play->ended(t, true);
            };
            director->getEventDispatcher()->addEventListenerWithFixedPriority(listener.get(), 1);
        } else {
            direct = std::make_unique<kelo::Direct_touch>();
            direct->update_viewport(engine::Rect(0, 0, win.width, win.height), 1, 1);
            using Touches = std::vector<engine::Touch*>;
            direct->register_handler(kelo::Direct_touch::BEGAN,
                                     [this](const Touches& t, engine::Event*) { play->began(t); });
            direct->register_handler(kelo::Direct_touch::MOVED,
                                     [this](const Touches& t, engine::Event*) { play->moved(t); });
            direct->register_handler(
                kelo::Direct_touch::ENDED,
                [this](const Touches& t, engine::Event*) { play->ended(t, false); });
            direct->register_handler(
                kelo::Direct_touch::CANCELLED,
                [this](const Touches& t, engine::Event*) { play->ended(t, true); });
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
        if (input) {
            input->stop();
            input->release();
            input = nullptr;
        }
        if (field) field->removeFromParent();
        if (hud) hud->removeFromParent();
        field = nullptr;
        hud = nullptr;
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

    Window win;
    std::unique_ptr<PlayLayout> play;
    HudOriginal* hud = nullptr;
    Controls* input = nullptr;
    Path path = Path::ENGINE;
    engine::RefPtr<engine::EventListenerTouchAllAtOnce> listener;
    std::unique_ptr<kelo::Direct_touch> direct;
};

}  // namespace play_test
