// The input mode of the puzzle screen: it receives the first finger's touches, turns them into
// cell changes on the board (every change through touchCell, which records the previous state
// first) and offers the operations through which the heads-up display, the hint answer and the
// tutorials act on the board. Main thread only.
#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/math/geometry.h"
#include "game/board/logic/game_entity.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class Controls : public engine::Ref, public Game_entity {
public:
    // Fill-mode values of setFillMode and the pseudo-state of touchCell.
    static constexpr int FILL_AUTO = -3;
    static constexpr int FILL_COLOR = 0;
    static constexpr int FILL_CROSS = -1;
    static constexpr int FILL_EMPTY = -2;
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

    int _controls_version = 0;
};
