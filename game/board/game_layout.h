// The puzzle screen: one puzzle played on the board view, with the heads-up display, the input
// mode and the hint engine. It routes the fingers between the input mode and the zoomable
// board, saves the board and its undo text on a 120 s timer, when the app goes to the background
// and when it is left, restores them when opened, leads to the game-complete dialog, and goes
// back to the puzzle list. Every other screen opens it through Layouts::make_game. Main thread
// only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/input/event_listener.h"
#include "engine/math/geometry.h"
#include "game/board/logic/cell_state.h"
#include "game/board/logic/game_entity.h"
#include "game/screens/base_layout.h"

namespace kelo {
class MosaicBackgroundImage;
class Node;
}  // namespace kelo

class HintRequest;
class Hints;

class GameLayout : public BaseLayout, public Game_entity {
public:
    static const std::string SAVE_KEY;  // "SavePuzzle"
    static constexpr float SAVE_INTERVAL = 120.0f;
    static constexpr float ZOOM_STEP = 1.5f;

    // A new screen (autoreleased) for the puzzle; null when the catalogue does not know it or it
    // does not pass validation.
    static GameLayout* create(int puzzle_id);
    // Random puzzles (generated, saved as synced).
    static bool is_random(int puzzle_id);

    // A bare screen without puzzle, on which a test builds its own components.
    GameLayout();
    ~GameLayout() override;

    // ---- Screen hooks ---------------------------------------------------------------------
    bool init() override;
    const std::string& get_layout_name() const override;
    void enterLayout() override;
    void onEnterComplete() override;
    void exitLayout() override;
    void onPause() override;
    void onResume() override;
    void term() override;
    void onNodeChanged() override;
    void setTouchEnabled(bool enabled) override;
    void onBackKeyDown() override;
    void onMenuKeyDown() override;
    void onKeyDown(kelo::OnKeyDownHandler::KeyCode code) override;

    // ---- Operations the board, the input mode and the heads-up display call ----------------
    virtual void chooseMoveMode();
    virtual void undo();
    virtual void hint();
    void showHint(HintRequest* request);
    void reset();
    void generate();
    void showSaveDialog();
    void showLoadDialog();
    void show_controls_dialog();
    virtual void onFieldPositionChanged();
    void onFieldPositionChanged(const engine::Vec2& position);
    virtual void handleComplete();
    // Back to the puzzle list, at this puzzle's level and page.
    void menu();
    void menu(int level, int page, int puzzle_id);

    // ---- Steps ---------------------------------------------------------------------------
    // A write that fails keeps the board as it is (the next save point writes it) and shows
    // "Progress cannot be saved!" once per screen.
    void savePuzzle(bool solved);
    // "Progress cannot be saved!", once per screen.
    void say_save_failed();
    void loadPuzzle();
    void set_puzzle_complete();
    void showCompleteDialog(bool animated);
    void handleAlreadyCompleted();
    void scheduleAutoSave();
    // Not reached from the game: the full solver, the solution shown, the solving replayed.
    void solve();
    void fillBySolution();
    void show_autocompletion();

    // The screen's all-at-once touch handlers.
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event);

    // ---- For the tests -------------------------------------------------------------------
    int get_puzzle_id() const { return _puzzle_id; }
    bool is_completed() const { return _completed; }
    bool is_solved_before() const { return _solved_before; }
    bool is_completion_recorded() const { return _completion_recorded; }
    HintRequest* get_pending_hint() const { return _pending_hint.get(); }
    const std::shared_ptr<Hints>& get_hints() const { return _hints; }
    int get_fingers_down() const { return _fingers_down; }
    int get_pan_pending() const { return _pan_pending; }
    bool is_input_owning_touch() const { return _input_owns_touch; }
    const Cell_text* get_cell_text() const { return _cell_text.get(); }
    // The board as a saved-board text.
    std::string get_board_text() const;

protected:
    explicit GameLayout(int puzzle_id);

private:
    // A new hint request for the board as it is now (the full solver with `solve`).
    void queue_hint(bool solve);
    void touch_ended(const std::vector<engine::Touch*>& touches, engine::Event* event, bool ended);
    void release_background();
    void set_volume_zoom(bool enabled);
    void stop_timers();
    std::vector<int> read_board(const std::string& text, bool fill_wrong_length) const;
    void reopen(int puzzle_id);
    // The tutorial's pieces: hidden around dialogs, ended (hidden unless the screen itself
    // ends, unprepared, forgotten by every component) on completion, on leaving and at the end.
    void hide_tutorial();
    void show_tutorial();
    void end_tutorial(bool slide_out = true);
    // Keeps the board below the banner.
    void update_tutorial_boundaries(kelo::Node* banner);

    int _puzzle_id = -1;
    std::unique_ptr<Cell_text> _cell_text;
    std::shared_ptr<Hints> _hints;
    int _pan_pending = 0;
    bool _input_owns_touch = false;
    bool _single_touch = false;
    bool _completed = false;
    bool _solved_before = false;
    bool _completion_recorded = false;
    bool _save_failure_said = false;   // "Progress cannot be saved!" shown on this screen
    bool _completion_unsaved = false;  // the solved save failed: retried at the next save point
    bool _fps_registered = false;
    engine::RefPtr<HintRequest> _pending_hint;
    engine::RefPtr<engine::EventListenerTouchAllAtOnce> _touch_listener;
    engine::RefPtr<Controls> _controls;  // the input mode, retained
    engine::RefPtr<Tutorial> _tutorial;  // retained while the lesson runs
    int _fingers_down = 0;
    engine::Vec2 _touch_start;
    kelo::MosaicBackgroundImage* _background = nullptr;  // not owned
    // Liveness of this screen for callbacks that may outlive it (dialogs).
    std::shared_ptr<char> _alive = std::make_shared<char>(0);
};
