/*
 * Answers geometric questions about touches on the board without keeping state; what must last
 * between calls, such as the locked axis, is held by the caller. Points are measured from the
 * top-left cell and turned into a column and row, or into negative codes when they lie outside.
 * The line and pen rules work on plain cell indexes and split them by the board width where
 * columns and rows matter. Several of them therefore reject negative indexes before that split.
 */
#include "game/board/logic/controls_rules.h"

#include <algorithm>
#include <cstdlib>

namespace controls_rules {

namespace {

// The position of a coordinate measured from the first cell's edge in units of blocks of five
// cells that are 2 gaps apart; a gap counts half to each side.
int block_cell(float d, int cell, int gap) {
    const float pitch = 5.0f * cell + 2.0f * gap;
    // Far beyond any board (at most 128 cells): no overflow on the way to an int.
    if (d > pitch * 64) return 64 * 5;
    const int block = static_cast<int>(std::floor(d / pitch));
    const float within = d - block * pitch;
    int k;
    if (within < 5.0f * cell) {
        k = std::min(4, static_cast<int>(within / cell));
    } else {
        // With cell 20 and gap 2 the pitch is 104: a distance of 101 still counts to cell 4, 103
        // already to cell 5, the first of the next block.
        k = within < 5.0f * cell + gap ? 4 : 5;
    }
    return block * 5 + k;
}

}  // namespace

Point cell_origin(const FieldSizes& g, int index) {
    if (g.width <= 0 || g.height <= 0) return {};
    const board_layout::Point p = board_layout::cell_position(g, index);
    return {p.x, p.y};
}

Point cell_centre(const FieldSizes& g, int index) {
    Point p = cell_origin(g, index);
    p.x += g.cell * 0.5f;
    p.y += g.cell * 0.5f;
    return p;
}

Cell_pos cell_indexes(const FieldSizes& g, Point p) {
    // Degenerate sizes and non-finite points keep this pair, so they read as outside the board.
    Cell_pos pos{LEFT, ABOVE};
    if (g.cell <= 0 || g.width <= 0 || g.height <= 0) return pos;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return pos;
    const Point first = cell_origin(g, 0);  // the top-left cell
    const float dx = p.x - first.x;
    // Measured downwards from the top edge of the first cell, so rows grow with dy.
    const float dy = first.y + g.cell - p.y;
    if (dx < 0) {
        pos.column = LEFT;
    } else {
        const int column = block_cell(dx, g.cell, g.gap);
        pos.column = column >= g.width ? RIGHT : column;
    }
    if (dy < 0) {
        pos.row = ABOVE;
    } else {
        const int row = block_cell(dy, g.cell, g.gap);
        pos.row = row >= g.height ? BELOW : row;
    }
    return pos;
}

int cell_index(const FieldSizes& g, Point p) {
    // A point both right of and above the board gives ABOVE here but RIGHT in
    // cell_index_by_column_first.
    const Cell_pos pos = cell_indexes(g, p);
    if (pos.column == LEFT) return LEFT;
    if (pos.row == ABOVE) return ABOVE;
    if (pos.column == RIGHT) return RIGHT;
    if (pos.row == BELOW) return BELOW;
    return pos.column + g.width * pos.row;
}

int cell_index_by_column_first(const FieldSizes& g, Point p) {
    const Cell_pos pos = cell_indexes(g, p);
    if (pos.column < 0) return pos.column;
    if (pos.row < 0) return pos.row;
    return pos.column + g.width * pos.row;
}

Cell_pos normalize(const FieldSizes& g, Cell_pos pos) {
    if (pos.column == LEFT) pos.column = 0;
    if (pos.column == RIGHT) pos.column = g.width - 1;
    if (pos.row == ABOVE) pos.row = 0;
    if (pos.row == BELOW) pos.row = g.height - 1;
    return pos;
}

int cell_on_line(const FieldSizes& g, int& axis, Point p, Point start) {
    const int half = g.cell / 2;
    if (axis == 0) {
        // x is tested first, so a diagonal move past both limits locks the row. A non-zero axis
        // skips this block and stays locked until the caller resets it.
        if (std::fabs(start.x - p.x) > half) {
            axis = 1;
        } else if (std::fabs(start.y - p.y) > half) {
            axis = 2;
        } else {
            return NO_LINE_CELL;
        }
    }
    if (axis == 1) return cell_index(g, {p.x, start.y});
    return cell_index(g, {start.x, p.y});
}

bool continues_line(int last, int touched, int width, bool window_open) {
    if (last < 0 || touched < 0 || width <= 0) return false;
    if (touched == last) return true;
    if (!window_open) return false;
    // Comparing columns and rows separately keeps the side edges apart: with width 10, cells 9 and
    // 10 are 9 columns apart.
    const int dc = touched % width - last % width;
    const int dr = touched / width - last / width;
    return std::abs(dc) <= 1 && std::abs(dr) <= 1;
}

Line_step line_step(int t, int c, int q, int e, bool interpolated) {
    // A q of -1 always grows the line. With t = 10, q = 14 and c = 12 it shrinks: an interpolated
    // step with e = 13 is kept, any other restores q.
    if (q == -1 || std::abs(c - t) >= std::abs(q - t)) return Line_step::GROW;
    if (interpolated) {
        const bool between = t < e ? (c < e && e < q) : (q < e && e < c);
        if (between) return Line_step::KEEP;
    }
    return Line_step::RESTORE;
}

int line_length(int axis, int touched, int current, int width) {
    const int d = std::abs(touched - current);
    if (axis == 1 || width <= 0) return d + 1;
    // Along a column indexes differ by the width: from 23 to 53 at width 10 is 3 + 1 = 4 cells.
    return d / width + 1;
}

int edge_side(Point location, int d, int width, float margin, float screen_width,
              float screen_height) {
    // The sign and size of d give the direction, so being near an edge counts only while moving
    // towards it. With width 10, d = 1 is a step left and d = 10 a step up.
    if (location.x < margin && 0 < d && d < width) return 1;
    if (location.y > screen_height - margin && d >= width) return 2;
    if (location.x > screen_width - margin && -width < d && d < 0) return 3;
    if (location.y < margin && d <= -width) return 4;
    return 0;
}

bool edge_offset(const FieldSizes& g, const Viewport& v, int side, Point& offset,
                 float bottom_extra) {
    const float s = v.scale;
    // Screen position of the container's lower-left corner, found by taking the scaled anchor
    // share off its position.
    const float left = v.position.x - v.content_width * v.anchor.x * s;
    const float bottom = v.position.y - v.content_height * v.anchor.y * s;
    const float board_top =
        static_cast<float>(g.palette_band + g.frame + g.inner_height - g.top_panel_height);
    const float cs = g.cell * s;
    offset = {};
    switch (side) {
        case 1: {
            const float edge = left + (g.left_panel_width + g.frame) * s;
            if (edge >= 0) return false;
            // An edge at -30 with scaled cells of 40 moves by 70 and ends at 40.
            offset = {-edge + cs, 0.0f};
            return true;
        }
        case 2: {
            const float edge = bottom + board_top * s - v.screen_height;
            if (edge <= 0) return false;
            offset = {0.0f, -(edge + cs)};
            return true;
        }
        case 3: {
            const float edge =
                left + (g.left_panel_width + g.frame + g.board_width) * s - v.screen_width;
            if (edge <= 0) return false;
            offset = {-(edge + cs), 0.0f};
            return true;
        }
        case 4: {
            // Taking bottom_extra off makes the edge count as lower, so a board that is moved ends
            // that much higher.
            const float edge = bottom + (board_top - g.board_height) * s - bottom_extra;
            if (edge >= 0) return false;
            offset = {0.0f, -edge + cs};
            return true;
        }
        default:
            return false;
    }
}

float edge_duration(int cell, Point offset) {
    const float length = std::hypot(offset.x, offset.y);
    if (cell <= 0 || !(length > 0)) return 0.0f;
    // Grows with the square root of the distance: 2.5 cells take 1 second and 10 cells take 2. The
    // test above keeps a zero length out of the division.
    return length / (5.0f * cell) * std::sqrt(10.0f * cell / length);
}

int empty_line_num(int a, int b, int width) {
    if (a < 0 || b < 0 || b == a || width <= 0) return -1;
    // In 10 columns, cells 11 and 13 give 2 + 1 = 3; direct neighbours give -1.
    const int d = std::max(std::abs(a % width - b % width), std::abs(a / width - b / width));
    return d + 1 >= 3 ? d + 1 : -1;
}

int line_num(int a, int origin, int width, int height, const std::vector<int>& states) {
    const int cells = width * height;
    if (a < 0 || origin < 0 || a == origin || a >= cells || width <= 0 ||
        static_cast<int>(states.size()) < cells) {
        return -1;
    }
    const int ac = a % width, ar = a / width;
    const int oc = origin % width, orow = origin / width;
    // On a tie the run goes along the row. It does not stop at the origin, but at the first other
    // state or the board's edge.
    const bool vertical = std::abs(ar - orow) > std::abs(ac - oc);
    const int dc = vertical ? 0 : (oc < ac ? -1 : 1);
    const int dr = vertical ? (orow < ar ? -1 : 1) : 0;
    const int state = states[a];
    int count = 0;
    for (int c = ac, r = ar; c >= 0 && c < width && r >= 0 && r < height; c += dc, r += dr) {
        if (states[c + r * width] != state) break;
        ++count;
    }
    return count;
}

std::vector<int> rectangle(int width, Cell_pos a, Cell_pos b) {
    std::vector<int> cells;
    const int c0 = std::min(a.column, b.column), c1 = std::max(a.column, b.column);
    const int r0 = std::min(a.row, b.row), r1 = std::max(a.row, b.row);
    // Outside codes are negative, so a pair not yet clamped by normalize gives an empty list.
    // Keeping to the upper bounds is up to the caller.
    if (c0 < 0 || r0 < 0) return cells;
    cells.reserve(static_cast<size_t>((c1 - c0 + 1) * (r1 - r0 + 1)));
    for (int c = c0; c <= c1; ++c) {
        for (int r = r0; r <= r1; ++r) cells.push_back(c + r * width);
    }
    return cells;
}

bool in_rectangle(int width, Cell_pos a, Cell_pos b, int index) {
    if (width <= 0 || index < 0) return false;
    const int c = index % width, r = index / width;
    return c >= std::min(a.column, b.column) && c <= std::max(a.column, b.column) &&
           r >= std::min(a.row, b.row) && r <= std::max(a.row, b.row);
}

Point snap_offset(const FieldSizes& g, int origin, int current, Point tip_point, Point p,
                  Point offset) {
    if (origin < 0 || current < 0 || current == origin || g.width <= 0) return offset;
    if (origin / g.width == current / g.width) {
        const float x = static_cast<float>(std::abs(origin - current));
        // x is at least 1 here, so the root is never zero. A stroke from cell 20 to cell 24 has x
        // = 4 and allows a wander of less than two cells.
        if (std::fabs(tip_point.y - p.y) < g.cell * x / std::sqrt(x)) {
            offset.y = tip_point.y - p.y;
        }
    } else if (origin % g.width == current % g.width) {
        const float x = static_cast<float>(std::abs(origin - current) / g.width);
        if (std::fabs(tip_point.x - p.x) < g.cell * x / std::sqrt(x)) {
            offset.x = tip_point.x - p.x;
        }
    }
    return offset;
}

}  // namespace controls_rules
