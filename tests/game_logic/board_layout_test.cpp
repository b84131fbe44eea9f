/*
 * Checks the arithmetic that places a puzzle board, its clue panels and its margins, without any
 * screen. compute turns picture sizes and puzzle dimensions into one FieldSizes, and the position,
 * hit test and tiling functions take that struct, so a change in compute shows up in their tests
 * too. Cells are numbered row by row from the top left while y grows upward, so cell 0 has the
 * largest y. Several tests compare two functions with each other, such as cell_at with
 * cell_position, and others use numbers worked out by hand. palette_band and merge need no
 * FieldSizes and are tested alone.
 */
#include "game/board/logic/board_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace board_layout;

// The pictures of the 480-wide atlas: 29-point cells, 1-point gaps, a 21-point frame picture.
const Picture_sizes kPictures{147, 29, 21};

// Keeps the picture sizes fixed so that a test varies only the puzzle. cw is the number of clue
// columns beside the board and ch the number of clue rows above it.
FieldSizes sizes(int w, int h, int cw, int ch, bool doubling = true, int band = 0) {
    return compute(kPictures, w, h, cw, ch, doubling, band);
}

TEST(BoardLayout, GeometryFromPicturesAndPuzzle) {
    const FieldSizes s = sizes(15, 20, 4, 7);
    EXPECT_EQ(s.cell, 29);
    EXPECT_EQ(s.gap, 1);
    EXPECT_EQ(s.frame, 31);
    EXPECT_EQ(s.frame_height, 21);
    EXPECT_TRUE(s.doubled);
    EXPECT_EQ(s.total_columns, 15 + 2 * 4);
    EXPECT_EQ(s.total_rows, 20 + 2 * 7);
    // Fifteen columns make three blocks: two joints of 2 gaps and one gap at each end are 6, so
    // the width is 435 + 6 = 441. Twenty rows make four blocks, with 8 gaps and a height of 588.
    EXPECT_EQ(s.board_width, 1 * 5 + 29 * 15 + 1);
    EXPECT_EQ(s.board_height, 1 * 7 + 29 * 20 + 1);
    // A panel has one gap less than a board of the same size, as the gap beside the board belongs
    // to the board. Four clue columns give 116 + 1 = 117, and seven clue rows cross one joint,
    // giving 203 + 3 = 206.
    EXPECT_EQ(s.left_panel_width, 1 * 1 + 29 * 4);
    EXPECT_EQ(s.top_panel_height, 1 * 3 + 29 * 7);
    // The left panel counts twice because a doubled board repeats it on the right: 441 + 2 * 117 =
    // 675.
    EXPECT_EQ(s.inner_width, s.board_width + 2 * s.left_panel_width);
    EXPECT_EQ(s.outer_height, s.inner_height + 62);
    EXPECT_EQ(s.cells, 300);
}

// Ten columns is the widest board without doubling and eleven the narrowest with it, but only
// while the setting is on.
TEST(BoardLayout, DoublingNeedsElevenColumnsAndTheSetting) {
    EXPECT_FALSE(sizes(10, 10, 3, 3).doubled);
    EXPECT_TRUE(sizes(11, 10, 3, 3).doubled);
    EXPECT_FALSE(sizes(11, 10, 3, 3, false).doubled);
}

// The band grows in whole rows of 31 points. When nothing fits, or when the last argument is zero,
// the answer is 0, so that zero must not be used as a divisor.
TEST(BoardLayout, PaletteBand) {
    EXPECT_EQ(palette_band(31, 4, 480, 80), 31);  // five buttons a row
    EXPECT_EQ(palette_band(31, 6, 480, 80), 62);  // two rows
    EXPECT_EQ(palette_band(31, 6, 80, 80), 0);    // no room for a row
    EXPECT_EQ(palette_band(31, 6, 480, 0), 0);
}

// Cells lie on the 5 x 5 grid counted from the top-left: 2 x gap between blocks, a partial block
// row at the bottom.
TEST(BoardLayout, CellPositions) {
    const FieldSizes s = sizes(7, 7, 2, 2);  // not doubled; 7 rows: rows 5 and 6 partial
    const float x0 = s.frame + s.left_panel_width + s.gap;
    // Without doubling no clue copy lies below the board, and the partial bottom row has no margin
    // under it, so the lowest cells start right at the frame.
    const float y0 = s.frame;
    // The expected offsets count the joints passed. Column 5 opens the second block, so its x is 5
    // * 29 + 2 past x0. Row 4 has rows 5 and 6 and one joint below it, so its y is 2 * 29 + 2
    // above y0.
    struct Case {
        int column, row_from_top;
        float x, y;
    } cases[] = {
        {0, 6, x0, y0},
        {1, 5, x0 + 29, y0 + 29},
        {4, 4, x0 + 4 * 29, y0 + 2 * 29 + 2},
        {5, 4, x0 + 5 * 29 + 2, y0 + 2 * 29 + 2},
        {6, 0, x0 + 6 * 29 + 2, y0 + 6 * 29 + 2},
    };
    for (const Case& c : cases) {
        const Point p = cell_position(s, c.row_from_top * 7 + c.column);
        EXPECT_EQ(p.x, c.x) << c.column << "," << c.row_from_top;
        EXPECT_EQ(p.y, c.y) << c.column << "," << c.row_from_top;
    }
    // Doubled: the bottom clue copy and a gap lie below the board.
    const FieldSizes d = sizes(12, 10, 2, 3);
    // Column 11 of row 9 is the last cell, number 119. Its y is 31 + 88 + 1 = 120.
    EXPECT_EQ(cell_position(d, 11 * 1 + 9 * 12).y, d.frame + d.top_panel_height + d.gap);
}

TEST(BoardLayout, HitTestInvertsCellPositions) {
    for (const FieldSizes& s : {sizes(5, 5, 1, 1), sizes(13, 7, 3, 4), sizes(23, 17, 6, 5)}) {
        for (int i = 0; i < s.cells; ++i) {
            const Point p = cell_position(s, i);
            // Half a point inside two opposite corners is enough to catch a cell that is shifted
            // or has the wrong size, without testing the exact border.
            EXPECT_EQ(cell_at(s, p.x + 0.5f, p.y + 0.5f), i);
            EXPECT_EQ(cell_at(s, p.x + s.cell - 0.5f, p.y + s.cell - 0.5f), i);
        }
        const Point first = cell_position(s, 0);
        EXPECT_EQ(cell_at(s, first.x - 1, first.y + 1), -1);  // the gap left of the board
        const Point last = cell_position(s, s.cells - 1);
        EXPECT_EQ(cell_at(s, last.x + s.cell + 0.5f, last.y + 1), -1);
    }
}

// The tiling covers the inner area exactly, with margins between blocks on every shared edge.
TEST(BoardLayout, TilingCoversTheInnerArea) {
    for (const FieldSizes& s :
         {sizes(5, 5, 1, 1), sizes(10, 25, 5, 12), sizes(13, 7, 3, 4), sizes(30, 30, 10, 9),
          sizes(45, 45, 14, 13), sizes(12, 12, 5, 5, false)}) {
        const std::vector<Block> blocks = tile(s);
        int right = 0, top = 0;
        std::set<int> board;
        for (const Block& b : blocks) {
            // An extent is the cells plus one gap for each flagged edge, so five cells with both
            // margins take 5 * 29 + 2 = 147 points.
            const int w = block_extent(b.width, b.edges & LEFT, b.edges & RIGHT, s.cell, s.gap);
            const int h = block_extent(b.height, b.edges & BOTTOM, b.edges & TOP, s.cell, s.gap);
            right = std::max(right, b.x + w);
            top = std::max(top, b.y + h);
            if (b.place == Block_place::BOARD) {
                // insert reports false for an index seen before. Together with the count after the
                // loop this proves that each board block appears exactly once.
                EXPECT_TRUE(board.insert(b.index).second);
                // Board blocks sit where their top-left cell is.
                const int columns = (s.width + 4) / 5;
                // Block indices run row by row from the top. For width 13 there are 3 block
                // columns, so block 4 is row 1, column 1, and its first cell is 5 * 13 + 5 = 70.
                const int cell = (b.index / columns) * 5 * s.width + (b.index % columns) * 5;
                const Point p = cell_position(s, cell);
                const bool left = b.edges & LEFT;
                EXPECT_EQ(b.x + (left ? s.gap : 0), p.x);
                const bool bottom = b.edges & BOTTOM;
                // A block's origin is its bottom left corner including the margin, while its first
                // cell is at the top, so height - 1 cells lie in between.
                EXPECT_EQ(b.y + (bottom ? s.gap : 0) + (b.height - 1) * s.cell, p.y);
            }
        }
        EXPECT_EQ(right, s.frame + s.inner_width);
        EXPECT_EQ(top, s.frame + s.inner_height);
        EXPECT_EQ(static_cast<int>(board.size()), ((s.width + 4) / 5) * ((s.height + 4) / 5));
    }
}

TEST(BoardLayout, PanelsAndEdgeFlags) {
    const FieldSizes s = sizes(12, 7, 3, 2);  // doubled, partial column and row
    int left = 0, top = 0, copies = 0;
    for (const Block& b : tile(s)) {
        if (b.place == Block_place::LEFT_PANEL) ++left;
        if (b.place == Block_place::TOP_PANEL) ++top;
        if (b.panel && b.copy) ++copies;
        const bool board = b.place == Block_place::BOARD;
        // Twelve columns split into 5 + 5 + 2, so a width of 2 marks the partial last column,
        // which ends without a margin. The same holds for the bottom row of 7 = 5 + 2.
        if (board && b.width == 2) {
            EXPECT_FALSE(b.edges & RIGHT);
        }
        if (board && b.height == 2) {
            EXPECT_FALSE(b.edges & BOTTOM);
        }
        if (board && b.index == 0) {
            EXPECT_EQ(b.edges, ALL_EDGES);
        }
        if (b.x == s.frame) {
            EXPECT_FALSE(b.edges & LEFT);
        }
        if (b.y == s.frame) {
            EXPECT_FALSE(b.edges & BOTTOM);
        }
    }
    EXPECT_EQ(left, 2);  // beside the two board block rows
    EXPECT_EQ(top, 3);   // above the three board block columns
    // Doubling repeats the two left panels on the right and the three top panels below, which
    // makes 2 + 3 = 5 copies.
    EXPECT_EQ(copies, 5);
}

TEST(BoardLayout, GreedyMerge) {
    const int E = -2, X = -1, F = 0;
    struct Case {
        const char* what;
        std::vector<int> states;
        int w, h;
        std::vector<Rect> rects;
    };
    // Each rectangle starts at the first cell not yet covered, grows right while the state stays
    // the same, then down while the whole width matches. With the middle cell filled, the first
    // one stops after two rows, as row 2 is interrupted. In the colour case, the three cells of
    // state 3 form an L and need two rectangles.
    const std::vector<Case> cases = {
        {"untouched block is one rectangle", std::vector<int>(25, E), 5, 5, {{0, 0, 5, 5, E}}},
        {"one filled cell in the middle",
         {E, E, E, E, E, E, E, E, E, E, E, E, F, E, E, E, E, E, E, E, E, E, E, E, E},
         5,
         5,
         {{0, 0, 5, 2, E}, {0, 2, 2, 3, E}, {2, 2, 1, 1, F}, {3, 2, 2, 3, E}, {2, 3, 1, 2, E}}},
        {"rows of different states",
         {F, F, X, X, E, E},
         2,
         3,
         {{0, 0, 2, 1, F}, {0, 1, 2, 1, X}, {0, 2, 2, 1, E}}},
        {"colours differ", {0, 3, 3, 3}, 2, 2, {{0, 0, 1, 1, 0}, {1, 0, 1, 2, 3}, {0, 1, 1, 1, 3}}},
    };
    for (const Case& c : cases) {
        const std::vector<Rect> got = merge(c.states, c.w, c.h);
        // The size must match before the loop, or got[i] and c.rects[i] could be read past the end
        // of the shorter list.
        ASSERT_EQ(got.size(), c.rects.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x, c.rects[i].x) << c.what << " " << i;
            EXPECT_EQ(got[i].y, c.rects[i].y) << c.what << " " << i;
            EXPECT_EQ(got[i].w, c.rects[i].w) << c.what << " " << i;
            EXPECT_EQ(got[i].h, c.rects[i].h) << c.what << " " << i;
            EXPECT_EQ(got[i].state, c.rects[i].state) << c.what << " " << i;
        }
    }
    EXPECT_TRUE(merge({E, E}, 2, 2).empty());  // too few states
}

// Clue digits lie in their panels: the top clues above the board, the copies below it, the
// row clues to its left and their copies to its right, each in a cell of the tiling.
TEST(BoardLayout, CluePositions) {
    const FieldSizes s = sizes(12, 7, 6, 7);
    const float board_left = s.frame + s.left_panel_width;
    const float board_right = board_left + s.board_width;
    const float board_bottom = s.frame + s.top_panel_height;
    const float board_top = board_bottom + s.board_height;
    for (int i = 0; i < 7; ++i) {
        // Clue 0 is the one nearest the board in the top and left panels. In the copies the
        // highest index is nearest, so a line of clues reads in the same order on both sides of
        // the board.
        const Point top = column_clue_position(s, 3, i);
        EXPECT_GE(top.y, board_top);
        EXPECT_LE(top.y + s.cell, s.frame + s.inner_height);
        const Point copy = column_clue_copy_position(s, 3, i, 7);
        EXPECT_GE(copy.y, s.frame);
        EXPECT_LE(copy.y + s.cell, board_bottom);
        EXPECT_EQ(top.x, cell_position(s, 3).x);
    }
    // The clue nearest the board touches it (one margin each side).
    EXPECT_EQ(column_clue_position(s, 0, 0).y, board_top + s.gap);
    EXPECT_EQ(column_clue_copy_position(s, 0, 6, 7).y, board_bottom - s.gap - s.cell);
    for (int i = 0; i < 6; ++i) {
        const Point left = row_clue_position(s, 2, i);
        EXPECT_LE(left.x + s.cell, board_left);
        EXPECT_GE(left.x, s.frame);
        const Point copy = row_clue_copy_position(s, 2, i, 6);
        EXPECT_GE(copy.x, board_right);
        EXPECT_LE(copy.x + s.cell, s.frame + s.inner_width);
        EXPECT_EQ(left.y, cell_position(s, 2 * 12).y);
    }
    EXPECT_EQ(row_clue_position(s, 0, 0).x, board_left - s.gap - s.cell);
    EXPECT_EQ(row_clue_copy_position(s, 0, 5, 6).x, board_right + s.gap);
}

}  // namespace
