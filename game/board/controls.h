// The input mode of the puzzle screen: it receives the first finger's touches, turns them into
// cell changes on the board (every change through touchCell, which records the previous state
// first) and offers the operations through which the heads-up display, the hint answer and the
// tutorials act on the board. Main thread only.
#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/math/geometry.h"
#include "game/board/logic/board_layout.h"
#include "game/board/logic/cell_state.h"
#include "game/board/logic/game_entity.h"
#include "game/board/logic/history.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class Cell;

class Controls : public engine::Ref, public Game_entity {
public:
    // Fill-mode values of setFillMode and the pseudo-state of touchCell.
    static constexpr int FILL_AUTO = fill_mode::AUTO;
    static constexpr int FILL_COLOR = fill_mode::COLOR;
    static constexpr int FILL_CROSS = fill_mode::CROSS;
    static constexpr int FILL_EMPTY = fill_mode::EMPTY;
    static constexpr int STATE_OF_TOOL = -10;

    // The mode of the setting "controls_version"; autoreleased.
    static Controls* create(GameLayout* owner);

    ~Controls() override;

    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event) = 0;
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event) = 0;
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event) = 0;
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event) = 0;
    // True when some cell changed.
    virtual bool undo() = 0;
    virtual void reset() = 0;
    virtual void stop() = 0;
    virtual void setFillMode(int mode) = 0;
    virtual void setColorId(int color) = 0;
    virtual void touchCell(int index, int state, bool autocomplete, bool bubble) = 0;
    virtual void finishHistory() = 0;
    virtual bool is_enabled() { return false; }
    virtual void cancel() {}
    virtual void fill(const engine::Vec2& tip, int mode, const engine::Vec2& finger) {
        (void)tip, (void)mode, (void)finger;
    }
    virtual void done() {}
    virtual void setUndo(std::string undo) = 0;
    virtual std::string getUndo() = 0;
    virtual void setDotsEnabled(bool enabled) { (void)enabled; }
    virtual void setAutoCompleteEnabled(bool enabled) { (void)enabled; }
    virtual void update_highlight() {}
    virtual int get_version() { return _controls_version; }

protected:
    // Copies the owner's components and reads "controls_version" once.
    explicit Controls(const Game_entity* master);

    // Records the cell's state in the open step, then gives it `state` with animation and
    // re-checks its row and column; nothing when the cell has that state already.
    void changeCell(History& history, Cell* cell, int index, int state, bool autocomplete,
                    bool bubble);
    // Takes the cell's change out of the open step and restores its recorded state.
    void unTouch(History& history, int index);
    // Sets a cell back to `previous` with animation and re-checks its lines without
    // autocomplete; false when the board has no such cell or the cell has that state already.
    bool restoreCell(int index, int previous);
    // Restores the changes of an undone step in recorded order; true when a cell changed.
    bool restoreStep(const History_step& step);
    // Scrolls the board until its edge on `side` (1 left, 2 top, 3 right, 4 bottom) lies one cell
    // inside the screen, or stops the scroll (0). `bottom_extra` moves the bottom edge further
    // up; the move takes `time_factor` times the usual time.
    void scrollToEdge(const FieldSizes& sizes, int side, float bottom_extra = 0.0f,
                      float time_factor = 1.0f);

    int _controls_version = 0;
};
