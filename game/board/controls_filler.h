// The filler input mode (controls version 2). A tap on the board summons two floating pens by
// the tapped cell, a fill pen and a cross pen; dragging on the board moves them like a cursor
// while the board highlights the cell under their tip; pressing a pen and dragging it paints the
// rectangle from the stroke's first cell to the tip (a straight run, held by a snap), restoring
// cells the tip leaves again; a stroke that starts on a cell of the pen's state erases.
// Releasing closes one undo step and hides the pens; a tap while they show hides them.
// Main thread only.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/ref.h"
#include "engine/math/geometry.h"
#include "game/board/controls.h"
#include "game/board/logic/board_layout.h"
#include "game/board/logic/history.h"
#include "kelo/core/event_manager.h"

class Filler;

class ControlsFiller : public Controls, public kelo::a_updatable {
public:
    static constexpr float SUMMON_MOVE_DURATION = 0.35f;

    // Autoreleased.
    static ControlsFiller* create(GameLayout* owner);
    ~ControlsFiller() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    bool undo() override;
    void reset() override;
    void stop() override;
    void setFillMode(int mode) override { (void)mode; }
    void setColorId(int color) override { (void)color; }
    void touchCell(int index, int state, bool autocomplete, bool bubble) override;
    void finishHistory() override;
    void cancel() override;
    void fill(const engine::Vec2& tip, int mode, const engine::Vec2& finger) override;
    void done() override;
    void setUndo(std::string undo) override;
    std::string getUndo() override { return _history.getUndo(); }
    void setDotsEnabled(bool enabled) override { _cross_on = enabled; }
    void setAutoCompleteEnabled(bool enabled) override { _autocomplete = enabled; }
    void update_highlight() override;
    void update(float dt) override;

    // ---- Steps ----------------------------------------------------------------------------
    int getCellIndex(const engine::Vec2& p) const;
    void enable(const engine::Vec2& p);
    void disable();
    void resetTouch();
    int getEmptyLineNum(int a, int b) const;
    int getLineNum(int a) const;
    void fillOne(const engine::Vec2& p);
    void fillMany(const engine::Vec2& p);
    void unTouchCell(int index);
    int check_side(const engine::Vec2& tip, const engine::Vec2& finger) const;
    void move_field(int side);

    // ---- For the tests ------------------------------------------------------------------
    const History& get_history() const { return _history; }
    bool is_shown() const { return _shown; }
    bool is_dragging() const { return _dragging; }
    int get_stroke_state() const { return _stroke_state; }
    int get_origin_cell() const { return _origin; }
    int get_edge_side() const { return _side; }
    const engine::Vec2& get_tip_point() const { return _tip_point; }
    const engine::Vec2& get_snap_offset() const { return _snap; }
    bool is_cross_on() const { return _cross_on; }
    bool is_autocomplete() const { return _autocomplete; }

protected:
    explicit ControlsFiller(const Game_entity* master);
    void hide_pens();
    void recover();

    FieldSizes _sizes;
    Filler* _fill_pen = nullptr;   // the heads-up display's
    Filler* _cross_pen = nullptr;  // the heads-up display's
    engine::Vec2 _tip_point;
    engine::Vec2 _summon_point;
    engine::Vec2 _pen_location;
    engine::Vec2 _finger;
    bool _shown = false;
    bool _dragging = false;
    int _side = 0;
    bool _autocomplete = false;
    int _stroke_state = FILL_AUTO;
    History _history;
    int _origin = -1;
    int _current = -1;
    int _previous = -1;
    std::unordered_map<int, bool> _stroke;
    engine::Vec2 _snap;
    bool _cross_on = true;
    bool _stopped = false;
    engine::Vec2 _touch_start;
    engine::Vec2 _touch_previous;
};
