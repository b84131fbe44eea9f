// Board geometry: the sizes of the board view, the place of each cell, the tiling of the area
// inside the paper frame into blocks of at most 5 x 5 cells, and the greedy merge of a block's
// cells into rectangles of one state. Engine-free; all values in points at scale 1.
//
// Blocks are counted from the board's top-left corner: a partial block row lies at the bottom and
// a partial block column at the right.
#pragma once

#include <vector>

// The board geometry, read by the input modes, the heads-up display and the tutorials.
struct FieldSizes {
    int gap = 0;           // margin around each 5 x 5 block
    int cell = 0;          // one cell's side
    int frame = 0;         // width of the paper frame strip
    int frame_height = 0;  // height of the frame picture
    bool doubled = true;   // clues repeated below and right of the board
    int total_columns = 0;
    int total_rows = 0;
    int width = 0;  // board size in cells
    int height = 0;
    int clue_columns = 0;  // most clues in a row
    int clue_rows = 0;     // most clues in a column
    int inner_width = 0;
    int inner_height = 0;
    int board_width = 0;
    int board_height = 0;
    int left_panel_width = 0;
    int top_panel_height = 0;
    int cells = 0;
    int outer_width = 0;
    int outer_height = 0;
    int edge_margin = 0;   // set by the heads-up display
    int palette_band = 0;  // room for the colour palette above and below the board
};

namespace board_layout {

// Sizes of the atlas pictures the geometry is built from.
struct Picture_sizes {
    float base_empty_width = 0;  // a whole block picture
    float cell_fill_width = 0;   // one cell
    float frame_height = 0;      // the paper strip picture
};

// gap, cell and frame from the pictures; the rest from the puzzle. doubled needs at least 11
// columns and the doubling setting.
FieldSizes compute(const Picture_sizes& pictures, int width, int height, int clue_columns,
                   int clue_rows, bool doubling_enabled, int palette_band);

// The room kept for the colour palette: frame x ceil(colours / (shorter side / button - 1)).
// 0 when the sizes leave no room for a palette row.
int palette_band(int frame, int colors, float shorter_side, float button_height);

struct Point {
    float x = 0;
    float y = 0;
};

// The lower-left corner of a cell in container coordinates.
Point cell_position(const FieldSizes& sizes, int index);

// The cell index under a container point, or -1 (block gaps and panels hit nothing).
int cell_at(const FieldSizes& sizes, float x, float y);

// Edge flags of a block or a rectangle: whether the gap margin is drawn on that side.
enum Edge { LEFT = 1, TOP = 2, RIGHT = 4, BOTTOM = 8, ALL_EDGES = 15 };

enum class Block_place { BOARD, LEFT_PANEL, TOP_PANEL, FRAME };

struct Block {
    int x = 0;  // lower-left corner
    int y = 0;
    int width = 0;  // in cells, 0 to 5
    int height = 0;
    int edges = ALL_EDGES;
    Block_place place = Block_place::FRAME;
    bool panel = false;  // a clue-panel block (top, left or their copies)
    // Board blocks: the block index (block column + block row x ceil(width / 5)).
    int index = -1;
    // Clue-panel blocks: the first cell's clue column (left and right panels, counted from the
    // panel's left) or clue row (top and bottom panels, counted from the panel's top), and the
    // board column or row of the first cell; -1 where it does not apply.
    int first_clue_column = -1;
    int first_clue_row = -1;
    int first_board_column = -1;
    int first_board_row = -1;
    bool copy = false;  // a doubled panel (bottom or right)
};

// The blocks in building order: block rows from the bottom up, each from left to right. Each
// block's position is the running position (start (frame, frame + palette band)); a block's
// width in points is that of its picture cut (cells plus the margins whose flags are set).
std::vector<Block> tile(const FieldSizes& sizes);

// Size of a block's picture cut in points.
int block_extent(int cells, bool first_margin, bool second_margin, int cell, int gap);

struct Rect {
    int x = 0;  // in cells, y from the block's top
    int y = 0;
    int w = 0;
    int h = 0;
    int state = 0;
};

// Rectangles of equal state found greedily in reading order (grow right, then down).
std::vector<Rect> merge(const std::vector<int>& states, int width, int height);

// Lower-left corner of clue i of a column (i = 0 nearest the board) and of its doubled copy
// (count = the column's number of clues).
Point column_clue_position(const FieldSizes& sizes, int column, int i);
Point column_clue_copy_position(const FieldSizes& sizes, int column, int i, int count);
Point row_clue_position(const FieldSizes& sizes, int row, int i);
Point row_clue_copy_position(const FieldSizes& sizes, int row, int i, int count);

}  // namespace board_layout
