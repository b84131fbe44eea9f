/*
 * Paints rectangles of cells with two floating pens. Touches on the board arrive in the onTouch
 * methods: a lift without a drag shows or hides the pens, and a drag shifts them together with
 * _tip_point. Pen strokes arrive in fill, whose first call goes to fillOne and fixes _origin and
 * _stroke_state, while later calls go to fillMany, which keeps the painted cells equal to the
 * rectangle between origin and tip. done and cancel close the history step and clear the stroke.
 * While _side is not 0, update repeats fillMany, because the board slides under a pen that may be
 * still.
 */
#include "game/board/controls_filler.h"

#include <algorithm>
#include <cmath>

#include "engine/input/touch.h"
#include "game/board/cell.h"
#include "game/board/field.h"
#include "game/board/filler.h"
#include "game/board/game_layout.h"
#include "game/board/hud.h"
#include "game/board/logic/controls_rules.h"
#include "game/data/logic/puzzle.h"
#include "game/data/preferences.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/native/screen.h"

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

// The pen's tip in world coordinates.
engine::Vec2 tip_of(const Filler* pen) {
    const engine::Node* parent = pen->getParent();
    // Without a parent there is no node to convert through, so the tip is used as it stands.
    return parent != nullptr ? parent->convertToWorldSpace(pen->getTip()) : pen->getTip();
}

}  // namespace

ControlsFiller* ControlsFiller::create(GameLayout* owner) {
    auto* controls = new ControlsFiller(owner);
    controls->autorelease();
    return controls;
}

ControlsFiller::ControlsFiller(const Game_entity* master) : Controls(master) {
    if (field != nullptr) _sizes = field->get_sizes();
    if (hud != nullptr) {
        _fill_pen = hud->getFillerFill();
        _cross_pen = hud->getFillerCross();
    }
    if (_fill_pen != nullptr) _fill_pen->setControls(this);
    if (_cross_pen != nullptr) _cross_pen->setControls(this);
    if (puzzle != nullptr) {
        _history.set_h_box_count(puzzle->width);
        _history.set_board(puzzle->width * puzzle->height, puzzle->get_colors());
    }
    _autocomplete = t_singleton<Preferences>::i()->is_autocomplete_enabled();
    schedule_update();
}

ControlsFiller::~ControlsFiller() {
    unschedule_update();
    // The constructor gave the pens a pointer to this object; it is cleared here so that they
    // cannot call into a destroyed one.
    if (_fill_pen != nullptr) _fill_pen->setControls(nullptr);
    if (_cross_pen != nullptr) _cross_pen->setControls(nullptr);
}

int ControlsFiller::getCellIndex(const engine::Vec2& p) const {
    return controls_rules::cell_index_by_column_first(_sizes, point(p));
}

// ---- Cells -------------------------------------------------------------------------------

void ControlsFiller::touchCell(int index, int state, bool autocomplete, bool bubble) {
    if (state == STATE_OF_TOOL) {
        // FILL_AUTO in _stroke_state means that no stroke is running, so there is no tool state to
        // paint with.
        if (_stroke_state == FILL_AUTO) return;
        state = _stroke_state;
    }
    if (field == nullptr || index < 0 || index >= _sizes.cells) return;
    if (field->getCellState(index) == state) return;
    if (Cell* cell = field->getCell(index)) {
        changeCell(_history, cell, index, state, autocomplete, bubble);
    }
}

void ControlsFiller::unTouchCell(int index) {
    unTouch(_history, index);
}

void ControlsFiller::finishHistory() {
    if (!_history.get().empty()) _history.finish();
}

bool ControlsFiller::undo() {
    const bool changed = restoreStep(_history.remove());
    disable();
    return changed;
}

void ControlsFiller::reset() {
    _history.clear();
    disable();
}

void ControlsFiller::stop() {
    disable();
    unschedule_update();
    // The touch handlers and fill test this flag. done and cancel need no test, since disable has
    // cleared _shown and onTouchEnded no longer reaches enable.
    _stopped = true;
}

void ControlsFiller::setUndo(std::string undo) {
    if (!_history.setUndo(undo)) logger::addEvent(__PRETTY_FUNCTION__, "undo text dropped");
}

// ---- Summoning and hiding ----------------------------------------------------------------

void ControlsFiller::enable(const engine::Vec2& p) {
    if (_shown || field == nullptr || _fill_pen == nullptr) return;
    const int cell = getCellIndex(p);
    // A tap beside the board has no cell and summons nothing.
    if (cell < 0) return;
    _shown = true;
    field->highlightCell(cell, -1);
    const engine::Vec2 world = field->convert_to_world(p);
    _fill_pen->show(world);
    const bool cross = _cross_on && _cross_pen != nullptr;
    if (cross) _cross_pen->show(world);
    // Keep the lower pen on screen: the board moves up, and the pens with it.
    const Filler* lower = cross ? _cross_pen : _fill_pen;
    const engine::Vec2 lower_world =
        lower->getParent() != nullptr
            ? lower->getParent()->convertToWorldSpace(lower->getPosition())
            : lower->getPosition();
    // The lower edge of the pen follows from its anchor: at y 40 with height 200 and anchor 0.5 it
    // lies at 40 - 100 = -60, and the board then moves up by 60.
    const float bottom = lower_world.y - lower->getContentSize().height * lower->getAnchorPoint().y;
    if (bottom < 0) {
        field->move_by(engine::Vec2(0, -bottom), SUMMON_MOVE_DURATION,
                       [this](const engine::Vec2& position, const engine::Vec2& previous) {
                           // Each step of the move hands over the board's new and former position;
                           // adding the difference to both pens keeps them over the same cells
                           // while the board slides.
                           const engine::Vec2 d = position - previous;
                           if (_fill_pen != nullptr) {
                               _fill_pen->setPosition(_fill_pen->getPosition() + d);
                           }
                           if (_cross_pen != nullptr) {
                               _cross_pen->setPosition(_cross_pen->getPosition() + d);
                           }
                       });
    }
}

void ControlsFiller::disable() {
    // undo, reset and stop call this in whatever state the mode is; with the pens hidden it
    // returns here and leaves the board's position and scale alone.
    if (!_shown) return;
    _shown = false;
    if (field != nullptr) {
        field->highlightCell(-1, -1);
        field->recover_position_and_scale(true);
    }
    hide_pens();
}

void ControlsFiller::hide_pens() {
    if (_fill_pen != nullptr) _fill_pen->hide();
    if (_cross_on && _cross_pen != nullptr) _cross_pen->hide();
}

void ControlsFiller::resetTouch() {
    // Back to "no stroke", which makes the next fill call start a new one through fillOne.
    // _tip_point and _summon_point are kept.
    _stroke_state = FILL_AUTO;
    _dragging = false;
    _origin = _current = _previous = -1;
    _stroke.clear();
    _snap = engine::Vec2::ZERO;
    if (_side != 0) {
        _side = 0;
        if (field != nullptr) field->stop_moving();
    }
}

void ControlsFiller::recover() {
    if (field != nullptr) field->recover_position_and_scale(true);
}

void ControlsFiller::update_highlight() {
    // During an edge scroll the highlight is left to fillMany, which update keeps calling.
    if (!_shown || _side != 0 || field == nullptr || _fill_pen == nullptr) return;
    // The tip is read again from the pen itself, because the point added up from finger moves no
    // longer fits once the board has moved or changed its scale.
    _tip_point = field->convert_to_node(tip_of(_fill_pen));
    field->highlightCell(getCellIndex(_tip_point), -1);
}

// ---- The board's touches (the cursor) ----------------------------------------------------

bool ControlsFiller::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    (void)event;
    // The result of this method is true exactly when the pens are shown. A touch that begins while
    // they are hidden only stores the point at which onTouchEnded may summon them.
    if (touch == nullptr || field == nullptr || _stopped) return _shown;
    _touch_start = _touch_previous = touch->getLocation();
    if (_shown) return true;
    engine::Vec2 p = field->convert_to_node(touch);
    if (!finite(p)) return false;
    const int cell = getCellIndex(p);
    if (cell >= 0) {
        // The point moves to the middle of the touched cell, so the pens come up at the same place
        // wherever in the cell the finger landed. Off the board it stays as it is, and enable
        // turns it down.
        p = field->getCellPosition(cell) + engine::Vec2(_sizes.cell * 0.5f, _sizes.cell * 0.5f);
    }
    _summon_point = _tip_point = p;
    return false;
}

void ControlsFiller::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    (void)event;
    if (touch == nullptr || field == nullptr || !_shown || _stopped) return;
    if (owner != nullptr) owner->chooseMoveMode();
    const engine::Vec2 location = touch->getLocation();
    if (!finite(location)) return;
    if (!_dragging) {
        const engine::Vec2 d = location - _touch_start;
        // Passing the minimum on one axis is enough to make the touch a drag; below it on both,
        // the touch still counts as a tap.
        if (!screen::isExceededTouchMin(d.x) && !screen::isExceededTouchMin(d.y)) return;
        _dragging = true;
        // The drag is measured from here and not from _touch_start, otherwise the pens would jump
        // by the distance used up in passing the minimum.
        _touch_previous = location;
        return;
    }
    const engine::Vec2 delta = location - _touch_previous;
    _touch_previous = location;
    if (_fill_pen != nullptr) _fill_pen->setPosition(_fill_pen->getPosition() + delta);
    if (_cross_pen != nullptr && _cross_on) {
        _cross_pen->setPosition(_cross_pen->getPosition() + delta);
    }
    const float scale = field->get_container()->getScale();
    // The finger moves in screen units but _tip_point is in board units, so the shift is divided
    // by the scale: at scale 2 a move of 10 is 5 on the board. The test keeps a zero scale out of
    // the division.
    if (scale > 0) _tip_point = _tip_point + delta * (1.0f / scale);
    const int summon = getCellIndex(_summon_point);
    const int under = getCellIndex(_tip_point);
    field->highlightCell(under, getEmptyLineNum(summon, under));
}

void ControlsFiller::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    (void)touch, (void)event;
    if (_stopped) return;
    if (!_shown) {
        // Uses the point stored by onTouchBegan. A lift after a drag takes neither branch, so the
        // pens stay where they were moved.
        enable(_tip_point);
    } else if (!_dragging) {
        disable();
    }
    resetTouch();
}

void ControlsFiller::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    (void)touch, (void)event;
    if (_stopped) return;
    if (!_history.get().empty()) {
        // The open step is closed first so that it is the one undo takes out and restores.
        _history.finish();
        undo();
    }
    disable();
    resetTouch();
}

int ControlsFiller::getEmptyLineNum(int a, int b) const {
    return controls_rules::empty_line_num(a, b, _sizes.width);
}

int ControlsFiller::getLineNum(int a) const {
    if (field == nullptr) return -1;
    return controls_rules::line_num(a, _origin, _sizes.width, _sizes.height, field->getStates());
}

// ---- Pen strokes -------------------------------------------------------------------------

void ControlsFiller::fill(const engine::Vec2& tip, int mode, const engine::Vec2& finger) {
    if (!_shown || field == nullptr || _stopped) return;
    // A NaN or infinite coordinate must not reach the conversion to a cell index.
    if (!finite(tip) || !finite(finger)) return;
    _pen_location = tip;
    _finger = finger;
    const engine::Vec2 p = field->convert_to_node(tip);
    if (_stroke_state == FILL_AUTO) {
        _stroke_state = mode;
        fillOne(p);
        return;
    }
    // fillMany has to come before check_side, which reads the direction of travel from the
    // _current and _previous it updates.
    fillMany(p);
    const int side = check_side(tip, finger);
    // The scroll is started or stopped only when the side changes; repeating it on each pen move
    // would start the move anew each time.
    if (side != _side) {
        _side = side;
        move_field(side);
    }
}

void ControlsFiller::fillOne(const engine::Vec2& p) {
    const int cell = getCellIndex(p);
    if (cell < 0 || field == nullptr) return;
    _origin = cell;
    // Starting on a cell that already has the pen's state turns the whole stroke into an eraser.
    // This must be settled before touchCell, which reads _stroke_state.
    if (field->getCellState(cell) == _stroke_state) _stroke_state = cell_state::EMPTY;
    touchCell(cell, STATE_OF_TOOL, false, false);
    _stroke[cell] = true;
    field->highlightCell(cell, -1);
}

void ControlsFiller::fillMany(const engine::Vec2& tip_point) {
    if (_origin < 0 || field == nullptr) return;
    // The former offset and cell go in and the new offset comes out, so the snap carries over from
    // one call to the next. resetTouch sets it back to zero.
    _snap = vec(controls_rules::snap_offset(_sizes, _origin, _current, point(_tip_point),
                                            point(tip_point), point(_snap)));
    const engine::Vec2 p = tip_point + _snap;
    const int k = getCellIndex(p);
    const controls_rules::Cell_pos to =
        controls_rules::normalize(_sizes, controls_rules::cell_indexes(_sizes, point(p)));
    // Splits the index into column and row: with a width of 10, cell 23 is column 3, row 2.
    const controls_rules::Cell_pos from{_origin % _sizes.width, _origin / _sizes.width};
    for (auto& [cell, flagged] : _stroke) {
        if (flagged && !controls_rules::in_rectangle(_sizes.width, from, to, cell)) {
            // The entry stays in the map with false: erasing it would invalidate the loop's
            // iterator, and the loop below can flag it again if the tip returns.
            flagged = false;
            unTouchCell(cell);
        }
    }
    for (int cell : controls_rules::rectangle(_sizes.width, from, to)) {
        // A cell not yet in the map is inserted as false. The flag is set even where touchCell
        // changes nothing because the state already matches; unTouchCell then finds no record and
        // leaves that cell alone.
        bool& flagged = _stroke[cell];
        if (flagged) continue;
        flagged = true;
        touchCell(cell, STATE_OF_TOOL, false, false);
    }
    field->highlightCell(k, getLineNum(k));
    // Updated only on a change of cell, so _previous stays the last different one and the
    // direction survives small moves within a cell.
    if (k != _current) {
        _previous = _current;
        _current = k;
    }
}

void ControlsFiller::done() {
    if (!_shown) return;
    if (_autocomplete && field != nullptr) {
        // Strokes paint with autocomplete off, since their cells may still be restored. The lines
        // are completed here, before finish closes the step that this loop reads.
        for (const auto& change : _history.get()) field->checkCell(change.index, true);
    }
    _history.finish();
    disable();
    resetTouch();
    // resetTouch may have called stop_moving after disable asked the board to return, so the
    // return is asked for again.
    recover();
}

void ControlsFiller::cancel() {
    if (!_shown) return;
    // Cells painted so far stay on the board and are not autocompleted, whereas onTouchCancelled
    // takes them back.
    _history.finish();
    disable();
    resetTouch();
    recover();
}

// ---- Edge scrolling ----------------------------------------------------------------------

int ControlsFiller::check_side(const engine::Vec2& tip, const engine::Vec2& finger) const {
    // Both cells are known only after the tip has reached two different ones, so a fresh stroke
    // cannot scroll yet.
    if (field == nullptr || _current < 0 || _previous < 0) return 0;
    const engine::Size& screen = field->getContentSize();
    const float m = 0.8f * _sizes.edge_margin;
    // The difference of indexes gives the direction: with a width of 10, going from 23 to 22 gives
    // 1 (left), to 24 gives -1 (right), to 13 gives 10 (up) and to 33 gives -10 (down). The board
    // scrolls only if the tip or the finger is near the edge it is heading for.
    const int d = _previous - _current;
    const int w = _sizes.width;
    if (std::min(tip.x, finger.x) < m && 0 < d && d < w) return 1;
    if (std::max(tip.y, finger.y) > screen.height - m && d >= w) return 2;
    if (std::max(tip.x, finger.x) > screen.width - m && -w < d && d < 0) return 3;
    if (std::min(tip.y, finger.y) < m && d <= -w) return 4;
    return 0;
}

void ControlsFiller::move_field(int side) {
    // The pen's body below its tip stays in view at the bottom edge; the pens scroll slower.
    scrollToEdge(_sizes, side, std::fabs(_pen_location.y - _finger.y), 1.5f);
}

void ControlsFiller::update(float dt) {
    (void)dt;
    if (_side == 0 || field == nullptr) return;
    // _pen_location does not follow the board, so converting it again gives the cell that has now
    // slid under the tip.
    fillMany(field->convert_to_node(_pen_location));
}
