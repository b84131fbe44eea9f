// The tap-and-paint input mode (controls versions 0 and 1). Version 0: a tap moves a cell to its
// next state, holding a finger still for 0.4 s starts painting, and a new touch next to the end
// of the line just painted continues that line. Version 1: every touch paints at once with the
// tool chosen on the heads-up display; with no tool the finger only moves the board. A painted
// line runs along one row or column, restores cells when the finger goes back, shows a run
// counter by the finger and scrolls the board at a screen edge. Main thread only.
#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/math/geometry.h"
#include "game/board/controls.h"
#include "game/board/logic/board_layout.h"
#include "game/board/logic/history.h"
#include "kelo/core/event_manager.h"

class ControlsOriginal : public Controls, public kelo::a_updatable {
public:
    static constexpr float LONG_PRESS = 0.4f;
    static const std::string LONG_MOVE_KEY;

    // Autoreleased.
    static ControlsOriginal* create(GameLayout* owner);
    ~ControlsOriginal() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    bool undo() override;
    void reset() override;
    void stop() override;
    void setFillMode(int mode) override { _fill_mode = mode; }
    void setColorId(int color) override { _color = color; }
    void touchCell(int index, int state, bool autocomplete, bool bubble) override;
    void finishHistory() override;
    void setUndo(std::string undo) override;
    std::string getUndo() override { return _history.getUndo(); }
    void setAutoCompleteEnabled(bool enabled) override { _autocomplete = enabled; }
    void update(float dt) override;

    // ---- Steps ----------------------------------------------------------------------------
    int getCellIndex(const engine::Vec2& p) const;
    // The cell on the locked line (locks the axis on the first call that leaves half a cell).
    int getCellIndexByFirst(const engine::Vec2& p, const engine::Vec2& start);
    void enableLongMove();
    // Extends the line to the container point `p`.
    void onMove(const engine::Vec2& p, bool interpolated);
    // Extends the line in half-cell steps from `from` to `to`.
    void checkMove(const engine::Vec2& from, const engine::Vec2& to);
    void unTouchCell(int index);
    int check_side(const engine::Vec2& location) const;
    void move_field(int side);

    // ---- For the tests ------------------------------------------------------------------
    const History& get_history() const { return _history; }
    int get_last_cell() const { return _last; }
    int get_touched_cell() const { return _touched; }
    int get_current_cell() const { return _current; }
    int get_paint_state() const { return _paint_state; }
    int get_axis() const { return _axis; }
    bool is_painting() const { return _painting; }
    bool is_window_open() const { return _window_open; }
    int get_edge_side() const { return _side; }
    int get_fill_mode() const { return _fill_mode; }
    int get_color() const { return _color; }
    bool is_autocomplete() const { return _autocomplete; }

protected:
    explicit ControlsOriginal(const Game_entity* master);
    void stop_edge_scroll();
    void cancel_long_move();
    double now_ms() const;

    FieldSizes _sizes;
    int _paint_state = FILL_AUTO;
    int _current = -1;
    int _previous = -1;
    int _touched = -1;
    int _last = -1;
    int _anchor = -1;
    engine::Vec2 _start_point;
    engine::Vec2 _last_point;
    engine::Vec2 _start_location;
    engine::RefPtr<engine::Touch> _touch;
    int _axis = 0;
    bool _painting = false;
    bool _moved = false;
    int _side = 0;
    bool _window_open = true;
    bool _forgetting = true;
    bool _autocomplete = false;
    int _color = 0;
    int _fill_mode = FILL_AUTO;
    History _history;
    double _last_end_time = 0;  // milliseconds on the frame clock
    bool _stopped = false;
};
