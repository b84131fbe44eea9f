/*
 * Paints lines of cells directly under the finger. onTouchBegan decides whether the touch may
 * paint at once, a long press can start painting through enableLongMove, and onTouchMoved feeds
 * the finger's path to onMove, which paints cells as the line grows and restores them as it
 * shrinks. _touched, _current and _previous hold the line's first cell and its last two, _axis its
 * direction and _paint_state the state it spreads. onTouchEnded closes the history step,
 * onTouchCancelled takes it back, and both clear this shared state for the next touch.
 */
#include "game/board/controls_original.h"

#include <cmath>

#include "engine/base/director.h"
#include "engine/input/touch.h"
#include "game/board/cell.h"
#include "game/board/field.h"
#include "game/board/game_layout.h"
#include "game/board/hud.h"
#include "game/board/logic/controls_rules.h"
#include "game/data/logic/puzzle.h"
#include "game/data/preferences.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/native/native.h"

namespace {

controls_rules::Point point(const engine::Vec2& v) {
    return {v.x, v.y};
}
engine::Vec2 vec(const controls_rules::Point& p) {
    return {p.x, p.y};
}

bool finite(const engine::Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

// Together with the object's address this key names the pending long press, so scheduling and
// cancelling must use the same one.
const std::string ControlsOriginal::LONG_MOVE_KEY = "ControlsOriginal::enableLongMove";

ControlsOriginal* ControlsOriginal::create(GameLayout* owner) {
    auto* controls = new ControlsOriginal(owner);
    controls->autorelease();
    return controls;
}

ControlsOriginal::ControlsOriginal(const Game_entity* master) : Controls(master) {
    if (field != nullptr) _sizes = field->get_sizes();
    if (puzzle != nullptr) {
        const auto& colors = puzzle->get_colors();
        if (!colors.empty()) _color = colors.front();
        _history.set_h_box_count(puzzle->width);
        _history.set_board(puzzle->width * puzzle->height, colors);
    }
    // With a tutorial present _last is kept however long the pause, and a cancelled touch does not
    // clear it either.
    _forgetting = tutorial == nullptr;
    _autocomplete = t_singleton<Preferences>::i()->is_autocomplete_enabled();
    _last_end_time = now_ms();
    schedule_update();
}

ControlsOriginal::~ControlsOriginal() {
    unschedule_update();
    // The scheduled call captures this object and must not fire after it is gone.
    cancel_long_move();
}

double ControlsOriginal::now_ms() const {
    return engine::Director::getInstance()->getTotalTime() * 1000.0;
}

void ControlsOriginal::cancel_long_move() {
    // The destructor comes here too, possibly when the director no longer exists; asking this way
    // does not create a new one.
    if (auto* director = engine::Director::getInstanceIfExists()) {
        director->getScheduler()->unschedule(LONG_MOVE_KEY, this);
    }
}

int ControlsOriginal::getCellIndex(const engine::Vec2& p) const {
    return controls_rules::cell_index(_sizes, point(p));
}

int ControlsOriginal::getCellIndexByFirst(const engine::Vec2& p, const engine::Vec2& start) {
    return controls_rules::cell_on_line(_sizes, _axis, point(p), point(start));
}

// ---- Cells -------------------------------------------------------------------------------

void ControlsOriginal::touchCell(int index, int state, bool autocomplete, bool bubble) {
    if (field == nullptr || index < 0 || index >= _sizes.cells) return;
    Cell* cell = field->getCell(index);
    if (cell == nullptr) return;
    cell->setColorId(_color);
    if (state == STATE_OF_TOOL) {
        if (_fill_mode == FILL_AUTO) {
            // In a running line each cell takes the line's state; without one the cell goes on to
            // its own next state.
            state = _paint_state != FILL_AUTO ? _paint_state : cell->getNextState();
        } else if (_fill_mode == FILL_COLOR) {
            state = _color;
        } else {
            state = _fill_mode;
        }
    }
    changeCell(_history, cell, index, state, autocomplete, bubble);
}

void ControlsOriginal::unTouchCell(int index) {
    unTouch(_history, index);
}

void ControlsOriginal::finishHistory() {
    // The step is copied, so the loop below stays valid even if autocompletion adds changes to the
    // history.
    const History_step step = _history.get();
    if (step.empty()) return;
    if (_autocomplete && field != nullptr) {
        for (const auto& change : step) field->checkCell(change.index, true);
    }
    _history.finish();
}

bool ControlsOriginal::undo() {
    const bool changed = restoreStep(_history.remove());
    const History_step left = _history.getPrevious();
    // If the step now on top changed a single cell, that cell becomes the end from which the next
    // touch can continue a line.
    if (left.size() == 1) _last = left.front().index;
    return changed;
}

void ControlsOriginal::reset() {
    _history.clear();
}

void ControlsOriginal::setUndo(std::string undo) {
    if (!_history.setUndo(undo)) {
        logger::addEvent(__PRETTY_FUNCTION__, "undo text dropped");
    }
}

void ControlsOriginal::stop() {
    if (hud != nullptr) hud->setCounterNum(0);
    // enableLongMove does not look at _stopped, so a pending call has to be dropped here.
    cancel_long_move();
    unschedule_update();
    _stopped = true;
}

// ---- Touches -----------------------------------------------------------------------------

bool ControlsOriginal::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    (void)event;
    if (touch == nullptr || field == nullptr || _stopped) return true;
    // 1. The continuation window.
    if (_window_open) {
        const double elapsed = std::floor(now_ms() - _last_end_time);
        if (elapsed > controls_rules::CONTINUE_MS) {
            _window_open = false;
            if (elapsed > controls_rules::FORGET_MS && _forgetting) _last = -1;
        }
    }
    // 2. Where the finger is.
    _start_location = touch->getLocation();
    _start_point = _last_point = field->convert_to_node(touch);
    _touch = touch;
    _touched = finite(_start_point) ? getCellIndex(_start_point) : -1;
    // Other negative results are folded into -1, because enableLongMove compares with exactly that
    // value.
    if (_touched < 0) _touched = -1;
    // 3, 4. Continuing the last line.
    const bool neighbouring =
        controls_rules::continues_line(_last, _touched, _sizes.width, _window_open);
    _moved = false;
    _painting = neighbouring && _last >= 0 && _touched >= 0;
    // 5. With the switch controls a tool paints at once; without one the board only moves (no
    // continuation of an earlier line either).
    if (_controls_version == 1) {
        if (_fill_mode == FILL_AUTO) {
            // Clearing _touched also makes the long press return without painting.
            _touched = -1;
            _painting = false;
        } else if (_touched >= 0) {
            _painting = true;
            // The line starts at the touched cell itself, so _anchor below equals _touched and
            // onTouchMoved skips its step 4.
            _last = _touched;
        }
    }
    // 6.
    if (_painting) {
        _anchor = _last;
        // The continued line repeats the state of the cell it starts from. touchCell uses this
        // only in FILL_AUTO; another fill mode overrides it.
        _paint_state = field->getCellState(_last);
        if (owner != nullptr) owner->chooseMoveMode();
    } else {
        _window_open = true;
    }
    // 7.
    engine::Director::getInstance()->getScheduler()->scheduleOnce(
        [this](float) { enableLongMove(); }, this, LONG_PRESS, LONG_MOVE_KEY);
    return true;
}

void ControlsOriginal::enableLongMove() {
    cancel_long_move();
    if (_touched == -1 || field == nullptr) return;
    // Cleared so that in FILL_AUTO the pressed cell goes on to its next state. The result is read
    // back below and becomes the state of the line dragged from it.
    _paint_state = FILL_AUTO;
    touchCell(_touched, STATE_OF_TOOL, false, false);
    _paint_state = field->getCellState(_touched);
    _painting = true;
    _last = _anchor = _touched;
    // Being unequal to _anchor, -1 makes onTouchMoved start the line at the anchor. It also keeps
    // onTouchEnded from changing the cell a second time if the finger lifts without moving.
    _touched = -1;
    if (owner != nullptr) owner->chooseMoveMode();
    if (hud != nullptr) {
        hud->setCounterNum(1);
        hud->setCounterPosition(_start_location);
    }
    native::vibrate();
}

void ControlsOriginal::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    (void)event;
    if (touch == nullptr || field == nullptr || _stopped) return;
    _touch = touch;
    const engine::Vec2 p = field->convert_to_node(touch);
    if (!finite(p)) return;
    // 2.
    const float half = static_cast<float>(_sizes.cell / 2);
    // A touch counts as moved once it is more than half a cell from its start on either axis: with
    // a cell of 40, a shift of 20 is still a press and 21 is a move. The long press is dropped at
    // the next move event after that.
    if (_moved) {
        cancel_long_move();
    } else if (std::fabs(p.x - _start_point.x) > half || std::fabs(p.y - _start_point.y) > half) {
        _moved = true;
    }
    // 3.
    if (!_painting || !_moved) return;
    // 4. A line begun by continuation or by the long press starts at the anchor's centre.
    if (_touched != _anchor && _anchor >= 0) {
        // With _current set, onMove does not paint the anchor again. _touched now equals _anchor,
        // so this block runs once per line.
        _touched = _current = _anchor;
        // The longer distance decides: from (100, 100) to (130, 110) it is 30 against 10, so the
        // axis is 1. Equal distances give 2.
        _axis = std::fabs(_start_point.x - p.x) > std::fabs(_start_point.y - p.y) ? 1 : 2;
        _start_point = vec(controls_rules::cell_centre(_sizes, _anchor));
        // Covers the stretch from the anchor's centre to the finger, so the cells between them are
        // not left out.
        checkMove(_start_point, p);
    }
    // 5.
    checkMove(_last_point, p);
    _last_point = p;
    // The interpolated points are followed by the finger's real position, which line_step is told
    // apart by the flag.
    onMove(p, false);
    // 6.
    const int side = check_side(touch->getLocation());
    if (side != _side) {
        _side = side;
        move_field(side);
    }
    // 7.
    if (hud != nullptr) hud->setCounterPosition(touch->getLocation());
}

void ControlsOriginal::checkMove(const engine::Vec2& from, const engine::Vec2& to) {
    // A fast finger can cross several cells between two events; points half a cell apart visit the
    // ones in between.
    controls_rules::interpolate(point(from), point(to), _sizes.cell / 2,
                                [this](controls_rules::Point p) { onMove(vec(p), true); });
}

void ControlsOriginal::onMove(const engine::Vec2& p, bool interpolated) {
    // The first cell is painted when the line starts to move and not at touch down. Once _current
    // is set this no longer happens.
    if (_current == -1 && _touched >= 0) touchCell(_touched, STATE_OF_TOOL, false, false);
    const int i = getCellIndexByFirst(p, _start_point);
    if (i >= 0 && i != _current) {
        // Keeps the cell from two steps back, so line_step sees three in a row. For 5, 6, 5 it
        // gets _current 5, _previous 6 and e 5.
        const int e = _previous;
        _previous = _current;
        if (_touched < 0) _touched = i;
        _current = i;
        switch (controls_rules::line_step(_touched, _current, _previous, e, interpolated)) {
            case controls_rules::Line_step::GROW:
                touchCell(_current, STATE_OF_TOOL, false, false);
                break;
            case controls_rules::Line_step::RESTORE:
                // The cell just left is the one put back, with the state recorded before this line
                // painted it.
                unTouchCell(_previous);
                break;
            case controls_rules::Line_step::KEEP:
                break;
        }
    }
    if (hud != nullptr && _touched >= 0 && _current >= 0) {
        hud->setCounterNum(controls_rules::line_length(_axis, _touched, _current, _sizes.width));
    }
}

void ControlsOriginal::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    (void)touch, (void)event;
    if (_stopped) return;
    if (_touched >= 0) {
        // If the line never left its first cell, a tap in FILL_AUTO should advance the cell by its
        // own state and not repeat the state of the line being continued.
        if (_current == _touched || _current == -1) _paint_state = FILL_AUTO;
        // A tap takes effect on release, once it is clear that the finger did not move.
        if (!_moved) touchCell(_touched, STATE_OF_TOOL, false, false);
        _last_end_time = now_ms();
    }
    _axis = 0;
    // The end of the line must be saved before the next statement clears the indexes.
    _last = _current >= 0 ? _current : _touched;
    _touched = _current = _previous = -1;
    _paint_state = FILL_AUTO;
    _painting = false;
    if (hud != nullptr) hud->setCounterNum(0);
    // Comes after the tap's touchCell, so that change belongs to the step being closed.
    finishHistory();
    cancel_long_move();
    stop_edge_scroll();
    _touch = nullptr;
}

void ControlsOriginal::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    (void)touch, (void)event;
    if (_stopped) return;
    _touched = _current = _previous = -1;
    _axis = 0;
    _paint_state = FILL_AUTO;
    _painting = false;
    if (hud != nullptr) hud->setCounterNum(0);
    if (_forgetting) _last = -1;
    if (!_history.get().empty()) {
        // Closed first so that undo takes out this step and restores its cells.
        _history.finish();
        undo();
    }
    cancel_long_move();
    stop_edge_scroll();
    _touch = nullptr;
}

// ---- Edge scrolling ----------------------------------------------------------------------

int ControlsOriginal::check_side(const engine::Vec2& location) const {
    if (field == nullptr) return 0;
    const engine::Size& screen = field->getContentSize();
    // The difference of indexes tells the direction of travel: with a width of 10, going from cell
    // 23 to 24 gives -1 and to 33 gives -10.
    return controls_rules::edge_side(point(location), _previous - _current, _sizes.width,
                                     0.8f * _sizes.edge_margin, screen.width, screen.height);
}

void ControlsOriginal::move_field(int side) {
    scrollToEdge(_sizes, side);
}

void ControlsOriginal::stop_edge_scroll() {
    // With no edge scroll running, stop_moving is not called, so another move of the board can go
    // on.
    if (_side == 0) return;
    _side = 0;
    if (field != nullptr) field->stop_moving();
}

void ControlsOriginal::update(float dt) {
    (void)dt;
    if (_side == 0 || _touch.get() == nullptr || field == nullptr) return;
    // The finger may be still while the board slides beneath it; converting the touch again gives
    // a new board point, and the line grows as if the finger had moved.
    const engine::Vec2 p = field->convert_to_node(_touch.get());
    if (!finite(p)) return;
    checkMove(_last_point, p);
    _last_point = p;
    onMove(p, false);
}
