// The board input modes' rules that need no engine: which cell lies under a point, the axis lock
// of a painted line, the continuation of the last line, the growing and shrinking of a line, the
// screen-edge scrolling and the pens' rectangles. Engine-free: points are plain pairs in the zoom
// container's coordinates (y up) unless a name says screen.
//
// Codes of a point outside the board: -4 left of it, -2 right, -1 above, -3 below.
#pragma once

#include <cmath>
#include <vector>

#include "game/board/logic/board_layout.h"

namespace controls_rules {

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

constexpr int LEFT = -4;
constexpr int RIGHT = -2;
constexpr int ABOVE = -1;
constexpr int BELOW = -3;
// No cell on the locked line yet (the finger has not left the first cell).
constexpr int NO_LINE_CELL = -5;

// A new touch within this time of the last touch end may continue the last line from a
// neighbour; after the longer one the last cell is forgotten.
constexpr int CONTINUE_MS = 700;
constexpr int FORGET_MS = 1400;

// Lower-left corner of a cell where the board draws it (blocks of 5 counted from the top-left).
Point cell_origin(const FieldSizes& g, int index);
Point cell_centre(const FieldSizes& g, int index);

// Column and row under a point: the exact inverse of the drawing, each gap between two blocks
// split at its middle. A column outside is LEFT or RIGHT, a row outside ABOVE or BELOW.
struct Cell_pos {
    int column = 0;
    int row = 0;
};
Cell_pos cell_indexes(const FieldSizes& g, Point p);
// The cell index, or the code of the first test that fails: left, above, right, below.
int cell_index(const FieldSizes& g, Point p);
// The cell index, or the column's code when the column is outside, else the row's.
int cell_index_by_column_first(const FieldSizes& g, Point p);
// A pair clamped onto the board: left -> 0, right -> width - 1, above -> 0, below -> height - 1.
Cell_pos normalize(const FieldSizes& g, Cell_pos pos);

// The cell on the locked line: while `axis` is 0 it becomes 1 (row) once the finger is more than
// half a cell from `start` in x, else 2 (column) once it is that far in y; NO_LINE_CELL while
// undecided. Along a row the cell under (p.x, start.y), along a column under (start.x, p.y).
int cell_on_line(const FieldSizes& g, int& axis, Point p, Point start);

// Whether a touch on `touched` continues the line that ended on `last`: the cell itself, or
// while the window is open one of its eight neighbours (not across the board's side edges).
bool continues_line(int last, int touched, int width, bool window_open);

// The finger's way from `from` to `to` in steps of half a cell along the longer axis, so that a
// fast stroke skips no cell; `step` gets each point reached. Nothing while neither axis moved
// more than half a cell.
template <class F>
void interpolate(Point from, Point to, int half_cell, F&& step) {
    if (half_cell <= 0) return;
    const float dx = std::fabs(to.x - from.x);
    const float dy = std::fabs(to.y - from.y);
    if (!(dx > half_cell) && !(dy > half_cell)) return;
    const float larger = dx > dy ? dx : dy;
    const float smaller = dx > dy ? dy : dx;
    const int n = static_cast<int>(std::floor(larger / half_cell));
    const float along = static_cast<float>(half_cell);
    const float across = half_cell * (smaller / larger);
    const float sx = to.x >= from.x ? 1.0f : -1.0f;
    const float sy = to.y >= from.y ? 1.0f : -1.0f;
    const float step_x = sx * (dx > dy ? along : across);
    const float step_y = sy * (dx > dy ? across : along);
    for (int i = 0; i < n; ++i) {
        from.x += step_x;
        from.y += step_y;
        step(from);
    }
}

// What a new cell of a painted line does. The line grows when the new cell `c` is at least as
// far from the first cell `t` as the previous one `q` was; otherwise `q` is restored, except on
// an interpolated step that jumped over the cell before it (`e` strictly between q and c).
enum class Line_step { GROW, RESTORE, KEEP };
Line_step line_step(int t, int c, int q, int e, bool interpolated);

// Cells of the line from `touched` to `current`, both included.
int line_length(int axis, int touched, int current, int width);

// The screen edge the line runs into: 1 left, 2 top, 3 right, 4 bottom, 0 none. `d` is previous
// minus current cell, `margin` the edge zone, `location` the finger on screen.
int edge_side(Point location, int d, int width, float margin, float screen_width,
              float screen_height);

// The zoom container as the edge scrolling sees it.
struct Viewport {
    float scale = 1.0f;
    Point position;
    float content_width = 0.0f;
    float content_height = 0.0f;
    Point anchor;
    float screen_width = 0.0f;
    float screen_height = 0.0f;
};
// How far the board must move so that its edge on `side` lies one scaled cell inside the screen;
// false when that edge is already inside. `bottom_extra` is taken off the bottom edge value (the
// pens keep their body in view).
bool edge_offset(const FieldSizes& g, const Viewport& v, int side, Point& offset,
                 float bottom_extra = 0.0f);
// Seconds for that move: |offset| / 5c * sqrt(10c / |offset|).
float edge_duration(int cell, Point offset);

// ---- Pens -----------------------------------------------------------------------------------

// The count the pen's cursor shows between the summoning cell `a` and the cell `b` under it: the
// larger distance in columns or rows plus one, from three on; -1 otherwise.
int empty_line_num(int a, int b, int width);
// The run of cells equal to `a`'s state, from `a` back towards `origin` along the stroke's
// longer direction, up to the board's edge; -1 when a < 0 or a is the origin.
int line_num(int a, int origin, int width, int height, const std::vector<int>& states);
// The cells of the rectangle between two (column, row) pairs, both included, column by column.
std::vector<int> rectangle(int width, Cell_pos a, Cell_pos b);
bool in_rectangle(int width, Cell_pos a, Cell_pos b, int index);
// The snap that keeps a pen stroke in its row or column: while the stroke runs along a row
// (column) and the pen wanders off it vertically (horizontally) by less than cell * sqrt(length),
// the offset cancels the wander; beyond that it keeps its last value.
Point snap_offset(const FieldSizes& g, int origin, int current, Point tip_point, Point p,
                  Point offset);

}  // namespace controls_rules
