/*
 * Checks the geometry and counting behind touch input on plain numbers, with no scene or window.
 * Boards come from sizes(), and cells are numbered row by row from the top left, so an index is
 * row times columns plus column, while y grows upwards and a lower row has a smaller y. The tests
 * go from turning a point into a cell, through locking, continuing and interpolating a stroke, to
 * edge scrolling, pen counts and snapping. Each test builds its own input, so they share no state
 * and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/board/logic/controls_rules.h"

namespace {

using namespace controls_rules;

// Cell 10, gap 1, frame 6, clue panels 20 wide and high.
FieldSizes sizes(int width, int height, bool doubled = false) {
    FieldSizes s;
    s.cell = 10;
    s.gap = 1;
    s.frame = 6;
    s.width = width;
    s.height = height;
    s.doubled = doubled;
    s.left_panel_width = 20;
    s.top_panel_height = 20;
    const int k = doubled ? 2 : 1;
    // (width + 4) / 5 rounds up to the number of blocks of five. A width of 7 gives 2 blocks, so 3
    // gaps plus 70 for the cells make 73; a width of 12 gives 3 blocks and 125. A doubled board
    // gets one more gap.
    s.board_width = s.gap * (2 * ((width + 4) / 5) - 1) + s.cell * width + (doubled ? s.gap : 0);
    s.board_height = s.gap * (2 * ((height + 4) / 5) - 1) + s.cell * height + (doubled ? s.gap : 0);
    // A doubled board counts the top clue panel twice.
    s.inner_height = s.board_height + k * s.top_panel_height;
    s.palette_band = 0;
    s.edge_margin = 40;
    return s;
}

TEST(ControlsRules, EveryCellCentreAndCornerHitsItsCell) {
    const FieldSizes boards[] = {sizes(5, 5), sizes(7, 12), sizes(12, 7, true), sizes(15, 3)};
    for (const auto& s : boards) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        for (int i = 0; i < s.width * s.height; ++i) {
            const Point o = cell_origin(s, i);
            EXPECT_EQ(cell_index(s, cell_centre(s, i)), i);
            // The origin is the lower left corner of a cell, so small positive offsets stay inside
            // it. 9.99 stays just short of the cell size of 10.
            EXPECT_EQ(cell_index(s, {o.x + 0.01f, o.y + 0.01f}), i);
            EXPECT_EQ(cell_index(s, {o.x + 9.99f, o.y + 9.99f}), i);
        }
    }
}

TEST(ControlsRules, PointsOutsideAndInGaps) {
    const FieldSizes s = sizes(7, 7);
    const Point first = cell_origin(s, 0);  // top-left cell
    const Point last = cell_origin(s, 48);  // bottom-right cell
    struct Case {
        const char* name;
        Point p;
        int index;
        int by_column_first;
    };
    // The two lookups differ when a point is outside in both directions: right and above gives
    // ABOVE from one and RIGHT from the other. Cell 4 ends 50 units from the first origin and the
    // gap is split at 51, so 50.9 belongs to cell 4 and 51.1 to cell 5. NaN and huge coordinates
    // must still give an outside marker and not a made-up cell.
    const Case cases[] = {
        {"left", {first.x - 0.5f, first.y + 5}, LEFT, LEFT},
        {"above", {first.x + 5, first.y + 10.5f}, ABOVE, ABOVE},
        {"right", {last.x + 10.5f, last.y + 5}, RIGHT, RIGHT},
        {"below", {last.x + 5, last.y - 0.5f}, BELOW, BELOW},
        {"left and above", {first.x - 1, first.y + 11}, LEFT, LEFT},
        {"right and above", {last.x + 11, first.y + 11}, ABOVE, RIGHT},
        {"gap between blocks, left half", {first.x + 50.9f, first.y + 5}, 4, 4},
        {"gap between blocks, right half", {first.x + 51.1f, first.y + 5}, 5, 5},
        {"gap between block rows, upper half", {first.x + 5, first.y - 40.9f}, 28, 28},
        {"gap between block rows, lower half", {first.x + 5, first.y - 41.1f}, 35, 35},
        {"not a number", {std::numeric_limits<float>::quiet_NaN(), 0}, LEFT, LEFT},
        {"far away", {1e30f, -1e30f}, RIGHT, RIGHT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cell_index(s, c.p), c.index);
        EXPECT_EQ(cell_index_by_column_first(s, c.p), c.by_column_first);
    }
    // Outside markers are clamped to the nearest real cell: LEFT becomes column 0 and BELOW
    // becomes row 6 on this 7 by 7 board.
    EXPECT_EQ(normalize(s, {LEFT, BELOW}).column, 0);
    EXPECT_EQ(normalize(s, {LEFT, BELOW}).row, 6);
    EXPECT_EQ(normalize(s, {RIGHT, ABOVE}).column, 6);
    EXPECT_EQ(normalize(s, {RIGHT, ABOVE}).row, 0);
}

TEST(ControlsRules, AxisLock) {
    const FieldSizes s = sizes(10, 10);
    const Point start = cell_centre(s, 33);
    struct Case {
        const char* name;
        int axis;
        Point p;
        int axis_after;
        int cell;
    };
    // Axis 0 is undecided, 1 is locked to the row and 2 to the column. Half a cell is 5, so a move
    // of 4 decides nothing, and a move of 6 across locks the row even with 20 upwards. Once the
    // row is locked, 22 across and 30 down still gives cell 35, two columns on from 33.
    const Case cases[] = {
        {"still inside half a cell", 0, {start.x + 4, start.y - 4}, 0, NO_LINE_CELL},
        {"along the row", 0, {start.x + 11, start.y + 4}, 1, 34},
        {"along the column", 0, {start.x + 3, start.y - 11}, 2, 43},
        {"x decides first", 0, {start.x + 6, start.y + 20}, 1, 34},
        {"row kept when the finger turns a corner", 1, {start.x + 22, start.y - 30}, 1, 35},
        {"column kept", 2, {start.x + 30, start.y + 22}, 2, 13},
        {"row leaving the board", 1, {start.x - 60, start.y}, 1, LEFT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The call writes the chosen axis back through its argument, so each case works on its own
        // copy.
        int axis = c.axis;
        EXPECT_EQ(cell_on_line(s, axis, c.p, start), c.cell);
        EXPECT_EQ(axis, c.axis_after);
    }
}

TEST(ControlsRules, ContinuationFromTheLastCell) {
    struct Case {
        const char* name;
        int last, touched;
        bool open;
        bool continues;
    };
    // 5 columns.
    const Case cases[] = {
        {"the cell itself, window closed", 12, 12, false, true},
        {"a diagonal neighbour, window open", 12, 18, true, true},
        {"a diagonal neighbour, window closed", 12, 18, false, false},
        {"up and left", 12, 6, true, true},
        {"up and right", 12, 8, true, true},
        {"down and left", 12, 16, true, true},
        {"the cell below", 12, 17, true, true},
        {"two cells away", 12, 14, true, false},
        {"two rows below", 12, 22, true, false},
        {"two rows above", 12, 2, true, false},
        {"two rows down, one column over", 12, 23, true, false},
        {"two rows up, one column over", 12, 1, true, false},
        {"column 0 is not next to the row above's end", 9, 10, true, false},
        {"the row above's end is not next to column 0", 10, 4, true, false},
        {"no last cell", -1, 3, true, false},
        {"touch outside", 3, -4, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Neighbours are compared by row and column, not by index: 9 and 10 follow each other but
        // are the end of one row and the start of the next. The last cell itself continues the
        // line even with the window closed, while any other cell needs it open.
        EXPECT_EQ(continues_line(c.last, c.touched, 5, c.open), c.continues);
    }
}

TEST(ControlsRules, InterpolationStepsHalfACell) {
    std::vector<Point> steps;
    // Steps are measured along the longer axis: 32 / 5 leaves room for 6 points, each 5 across and
    // 8 * 5 / 32 = 1.25 down. The end point is not passed to the callback.
    interpolate({0, 0}, {32, -8}, 5, [&](Point p) { steps.push_back(p); });
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_FLOAT_EQ(steps[0].x, 5);
    EXPECT_FLOAT_EQ(steps[0].y, -1.25f);
    EXPECT_FLOAT_EQ(steps[5].x, 30);
    EXPECT_FLOAT_EQ(steps[5].y, -7.5f);
    steps.clear();
    // A stroke of exactly one step has no point strictly between its ends, so nothing is reported.
    interpolate({0, 0}, {5, -5}, 5, [&](Point p) { steps.push_back(p); });
    EXPECT_TRUE(steps.empty());
    interpolate({0, 0}, {0, std::numeric_limits<float>::infinity()}, 5,
                [&](Point p) { steps.push_back(p); });
    EXPECT_TRUE(steps.size() < 2u) << "an infinite stroke does not loop";
}

TEST(ControlsRules, LineGrowsAndShrinks) {
    struct Case {
        const char* name;
        int t, c, q, e;
        bool interpolated;
        Line_step step;
    };
    const Case cases[] = {
        {"first move", 10, 11, -1, -1, false, Line_step::GROW},
        {"away from the first cell", 10, 13, 12, 11, false, Line_step::GROW},
        {"back towards it", 10, 12, 13, 12, false, Line_step::RESTORE},
        {"back past the first cell grows the other side", 10, 9, 10, 11, false, Line_step::GROW},
        {"leftwards line going back", 10, 8, 7, 8, true, Line_step::RESTORE},
        {"interpolated jump over the cell before", 10, 11, 13, 12, true, Line_step::KEEP},
        {"the same jump, not interpolated", 10, 11, 13, 12, false, Line_step::RESTORE},
        {"leftwards interpolated jump", 10, 9, 7, 8, true, Line_step::KEEP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The interpolated flag alone can change the answer: 10, 11, 13, 12 gives KEEP with it and
        // RESTORE without it.
        EXPECT_EQ(line_step(c.t, c.c, c.q, c.e, c.interpolated), c.step);
    }
    // Both ends count, so 12 to 16 is 5 cells. On axis 2 the difference is divided by the columns,
    // 40 / 10 + 1 = 5, and the order of the ends does not matter.
    EXPECT_EQ(line_length(1, 12, 16, 10), 5);
    EXPECT_EQ(line_length(2, 12, 52, 10), 5);
    EXPECT_EQ(line_length(2, 52, 12, 10), 5);
}

TEST(ControlsRules, EdgeSides) {
    // 10 columns, zone 32, screen 480 x 800.
    struct Case {
        const char* name;
        Point location;
        int d;
        int side;
    };
    // Sides are 1 left, 2 top, 3 right, 4 bottom and 0 none. Being in a zone is not enough, as the
    // move must also head for that edge. The zone excludes its limit, so x = 32 is already
    // outside.
    const Case cases[] = {
        {"left, moving left", {20, 400}, 1, 1},    {"left, moving right", {20, 400}, -1, 0},
        {"left zone ends", {32, 400}, 1, 0},       {"top, moving up", {200, 790}, 10, 2},
        {"top, moving left", {200, 790}, 1, 0},    {"right, moving right", {470, 400}, -1, 3},
        {"bottom, moving down", {200, 5}, -10, 4}, {"middle", {200, 400}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(edge_side(c.location, c.d, 10, 32, 480, 800), c.side);
    }
}

TEST(ControlsRules, EdgeScrollBringsTheEdgeOneCellInside) {
    const FieldSizes s = sizes(20, 20);
    Viewport v;
    v.scale = 2;
    v.anchor = {0.5f, 0.5f};
    v.content_width = 300;
    v.content_height = 300;
    v.screen_width = 480;
    v.screen_height = 800;
    v.position = {100, 400};  // left edge of the content at -200
    Point offset;
    ASSERT_TRUE(edge_offset(s, v, 1, offset));
    // The content is 300 * 2 = 600 wide and centred on x = 100, so it starts at -200. The clue
    // panel and frame take (20 + 6) * 2 = 52, which puts the board edge at -148 and asks for an
    // offset of 168.
    const float board_left = 100 - 300 + (20 + 6) * 2.0f;
    EXPECT_FLOAT_EQ(board_left + offset.x, 20.0f) << "one scaled cell inside";
    EXPECT_FLOAT_EQ(offset.y, 0);
    v.position = {400, 400};
    EXPECT_FALSE(edge_offset(s, v, 1, offset)) << "the left edge is inside";
    v.position = {400, 400};  // content from 100 to 700 across
    ASSERT_TRUE(edge_offset(s, v, 3, offset));
    // The board is 207 wide, so its right edge is at 100 + 233 * 2 = 566 and has to move by -106
    // to reach 460.
    EXPECT_FLOAT_EQ(100 + (20 + 6 + s.board_width) * 2.0f + offset.x, 480 - 20.0f);
    v.position = {240, 100};  // content from -200 up
    ASSERT_TRUE(edge_offset(s, v, 4, offset));
    const float bottom =
        -200 + (s.frame + s.inner_height - s.top_panel_height - s.board_height) * 2.0f;
    EXPECT_FLOAT_EQ(bottom + offset.y, 20.0f);
    ASSERT_TRUE(edge_offset(s, v, 4, offset, 15));
    EXPECT_FLOAT_EQ(bottom + offset.y, 35.0f) << "the pens' extra is added";
    EXPECT_FALSE(edge_offset(s, v, 0, offset));
    // The duration grows with the square root of the distance, here 0.8 * 1.58, about 1.26. At
    // distance 0 this formula would be zero times infinity, hence the separate check below.
    EXPECT_NEAR(edge_duration(10, {40, 0}), 40 / 50.0f * std::sqrt(100 / 40.0f), 1e-5);
    EXPECT_EQ(edge_duration(10, {0, 0}), 0);
}

TEST(ControlsRules, PenCounts) {
    // 10 x 10.
    struct Count {
        const char* name;
        int a, b, expected;
    };
    // Both ends are counted, so 11 to 13 is 3 and the diagonal 11 to 44 is 4. Fewer than three
    // cells gives -1.
    const Count empty_cases[] = {
        {"no cell", 11, -1, -1},       {"same", 11, 11, -1},    {"two apart", 11, 12, -1},
        {"three in a row", 11, 13, 3}, {"diagonal", 11, 44, 4}, {"column", 11, 71, 7},
    };
    for (const auto& c : empty_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(empty_line_num(c.a, c.b, 10), c.expected);
    }
    std::vector<int> states(100, -2);
    for (int i = 12; i <= 16; ++i) states[i] = 0;  // row 1, columns 2..6
    states[42] = 0;
    // The count runs from the first cell towards the second and does not pass it: 14 back to 12 is
    // 3 although 15 and 16 share the state. From 42 towards 2, cell 32 differs at once, which
    // leaves 1.
    const Count run_cases[] = {
        {"run back to the origin", 16, 12, 5}, {"run stops at a different state", 14, 12, 3},
        {"origin to the right", 12, 16, 5},    {"vertical run", 42, 2, 1},
        {"the origin itself", 12, 12, -1},     {"outside", -2, 12, -1},
    };
    for (const auto& c : run_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(line_num(c.a, c.b, 10, 10, states), c.expected);
    }
    // The corners may come in any order. Cells are listed column by column, the upper row first.
    EXPECT_EQ(rectangle(10, {3, 1}, {1, 2}), (std::vector<int>{11, 21, 12, 22, 13, 23}));
    EXPECT_TRUE(in_rectangle(10, {3, 1}, {1, 2}, 22));
    EXPECT_FALSE(in_rectangle(10, {3, 1}, {1, 2}, 24));
}

TEST(ControlsRules, SnapKeepsAStrokeInItsLine) {
    const FieldSizes s = sizes(10, 10);
    const Point tip{100, 100};
    // Along a row, four cells long: bound 10 * sqrt(4) = 20.
    Point o = snap_offset(s, 11, 15, tip, {140, 85}, {});
    // The finger is 15 below the tip's row, so the offset lifts it back by 15, which is within the
    // bound of 20. In the next call it is 30 off, so the earlier offset comes back unchanged.
    EXPECT_FLOAT_EQ(o.y, 15);
    o = snap_offset(s, 11, 15, tip, {140, 70}, {0, 15});
    EXPECT_FLOAT_EQ(o.y, 15) << "beyond the bound the offset is kept";
    // Along a column, four rows: bound 20 across.
    o = snap_offset(s, 11, 51, tip, {88, 60}, {});
    EXPECT_FLOAT_EQ(o.x, 12);
    EXPECT_FLOAT_EQ(o.y, 0);
    // With start and end in the same cell there is no direction to snap to, so the offset passed
    // in is returned.
    o = snap_offset(s, 11, 11, tip, {88, 60}, {3, 4});
    EXPECT_FLOAT_EQ(o.x, 3) << "no line yet";
}

}  // namespace
