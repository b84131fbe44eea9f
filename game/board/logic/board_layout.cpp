/*
 * Turns picture sizes and puzzle dimensions into one set of integer sizes and derives from it the
 * place of each block, cell and clue. compute fills the FieldSizes that the placing functions
 * read, and no state is kept between calls. tile adds up bands of columns and rows, while the cell
 * and clue functions reach the same places by closed formulas, so a change to the margins has to
 * be made in both. Coordinates grow upwards but board rows are numbered downwards, so several
 * functions flip the row.
 */
#include "game/board/logic/board_layout.h"

#include <cmath>

namespace board_layout {
namespace {

int blocks_of(int n) {
    return (n + 4) / 5;
}

// Cells of the partial block of n cells (5 when none is partial).
int partial(int n) {
    // A multiple of five gives 5 rather than 0, so the end block of 10 cells is a whole one; 12
    // cells give 2.
    return n % 5 == 0 ? 5 : n % 5;
}

// The extent of a run of n cells in blocks of five with 2 x gap between blocks.
int run_extent(int n, int cell, int gap) {
    if (n <= 0) return 0;
    // Each block has a margin on both sides, but one outer margin of the run is left out. With
    // cell 20 and gap 2, 12 cells take 2 * 5 + 240 = 250.
    return gap * (2 * blocks_of(n) - 1) + cell * n;
}

// Block columns (left to right) or block rows (bottom to top) of the tiling.
struct Band {
    int cells = 0;
    bool first = true;   // left or bottom margin
    bool second = true;  // right or top margin
    enum Kind { NEAR_PANEL, BOARD, EXTRA, FAR_PANEL } kind = BOARD;
    int index = 0;       // block within its kind, from the left or from the bottom
    int first_cell = 0;  // first cell of the band within its kind, from the left or bottom
};

// The blocks of a clue panel of `cells` lines; the partial block first or last.
void add_panel(std::vector<Band>& bands, Band::Kind kind, int cells, bool partial_first) {
    const int n = blocks_of(cells);
    int first_cell = 0;
    for (int b = 0; b < n; ++b) {
        Band band;
        band.kind = kind;
        band.index = b;
        // The partial block belongs at the end away from the board: first in the left and bottom
        // panels, last in the right and top ones. Seven lines give 2, 5 or 5, 2.
        const bool is_partial = partial_first ? b == 0 : b == n - 1;
        band.cells = is_partial ? partial(cells) : 5;
        band.first_cell = first_cell;
        first_cell += band.cells;
        bands.push_back(band);
    }
}

// kind NEAR_PANEL is the left panel (columns) or the bottom copy (rows); FAR_PANEL the right copy
// (columns) or the top panel (rows).
std::vector<Band> columns_of(const FieldSizes& s) {
    std::vector<Band> bands;
    add_panel(bands, Band::NEAR_PANEL, s.clue_columns, true);
    const int board = blocks_of(s.width);
    for (int b = 0; b < board; ++b) {
        Band band;
        band.index = b;
        band.first_cell = 5 * b;
        band.cells = b == board - 1 ? partial(s.width) : 5;
        // A cut last block loses its right margin. With doubling, the EXTRA band puts that gap
        // back, so the board still ends in one margin before the right copy.
        if (b == board - 1 && s.width % 5 != 0) band.second = false;
        bands.push_back(band);
    }
    if (s.doubled && s.width % 5 != 0) {
        Band band;
        band.kind = Band::EXTRA;
        band.cells = 0;
        band.second = false;
        bands.push_back(band);
    }
    if (s.doubled) add_panel(bands, Band::FAR_PANEL, s.clue_columns, false);
    // Drops the outermost margins. Without doubling the last band is a board block, so this is the
    // margin run_extent leaves out of the board.
    if (!bands.empty()) bands.front().first = false, bands.back().second = false;
    return bands;
}

std::vector<Band> rows_of(const FieldSizes& s) {
    std::vector<Band> bands;
    if (s.doubled) add_panel(bands, Band::NEAR_PANEL, s.clue_rows, true);
    if (s.doubled && s.height % 5 != 0) {
        Band band;
        band.kind = Band::EXTRA;
        band.cells = 0;
        band.first = false;
        bands.push_back(band);
    }
    const int board = blocks_of(s.height);
    for (int b = 0; b < board; ++b) {
        Band band;
        band.index = b;
        // Counted from the bottom: a height of 12 gives bands starting at 0, 2 and 7 with 2, 5 and
        // 5 cells.
        band.first_cell = b == 0 ? 0 : partial(s.height) + 5 * (b - 1);
        band.cells = b == 0 ? partial(s.height) : 5;
        if (b == 0 && s.height % 5 != 0) band.first = false;
        bands.push_back(band);
    }
    add_panel(bands, Band::FAR_PANEL, s.clue_rows, false);
    if (!bands.empty()) bands.front().first = false, bands.back().second = false;
    return bands;
}

}  // namespace

FieldSizes compute(const Picture_sizes& pictures, int width, int height, int clue_columns,
                   int clue_rows, bool doubling_enabled, int palette_band) {
    FieldSizes s;
    s.cell = static_cast<int>(pictures.cell_fill_width);
    // Half of what the block picture has beyond five cells, measured with the truncated cell: a
    // block of 104 with cells of 20 gives a gap of 2.
    s.gap = static_cast<int>((pictures.base_empty_width - 5.0f * s.cell) * 0.5f);
    s.frame = static_cast<int>(pictures.frame_height * 1.5f);
    s.frame_height = static_cast<int>(pictures.frame_height);
    s.doubled = width >= 11 && doubling_enabled;
    const int k = s.doubled ? 2 : 1;
    s.width = width;
    s.height = height;
    s.clue_columns = clue_columns;
    s.clue_rows = clue_rows;
    s.total_columns = width + k * clue_columns;
    s.total_rows = height + k * clue_rows;
    // A doubled board has margins at both ends, hence the added gap. The sum must match the
    // margins set in columns_of and rows_of, or the copies shift against their blocks.
    s.board_width = run_extent(width, s.cell, s.gap) + (s.doubled ? s.gap : 0);
    s.board_height = run_extent(height, s.cell, s.gap) + (s.doubled ? s.gap : 0);
    s.left_panel_width = run_extent(clue_columns, s.cell, s.gap);
    s.top_panel_height = run_extent(clue_rows, s.cell, s.gap);
    s.inner_width = s.board_width + k * s.left_panel_width;
    s.inner_height = s.board_height + k * s.top_panel_height;
    s.cells = width * height;
    s.outer_width = s.inner_width + 2 * s.frame;
    s.outer_height = s.inner_height + 2 * s.frame;
    s.edge_margin = 0;
    s.palette_band = palette_band;
    return s;
}

int palette_band(int frame, int colors, float shorter_side, float button_height) {
    if (button_height <= 0) return 0;
    // Buttons per palette row, less one; it may be fractional. For 600 / 100 this is 5, so 12
    // colours need ceil(2.4) = 3 rows and the band is three frames high.
    const float per_row = shorter_side / button_height - 1.0f;
    if (per_row <= 0) return 0;
    return frame * static_cast<int>(std::ceil(colors / per_row));
}

Point cell_position(const FieldSizes& s, int index) {
    if (s.width <= 0) return {};
    const int c = index % s.width;
    const int r = s.height - index / s.width - 1;
    const int hm = s.height % 5;
    Point p;
    p.x =
        static_cast<float>(s.left_panel_width + s.frame + s.gap + c * s.cell + 2 * s.gap * (c / 5));
    // Inside the partial block r - hm is negative but above -5, so the division truncates to 0.
    // The gap over the partial block is added separately below: with height 12, row 7 gets 2 * gap
    // here and 2 * gap there.
    int y = s.frame + s.palette_band + s.cell * r + 2 * s.gap * ((r - hm) / 5);
    if (s.doubled) y += s.gap + s.top_panel_height;
    if (r >= hm && hm > 0) y += 2 * s.gap;
    p.y = static_cast<float>(y);
    return p;
}

namespace {

// The cell of a run of n cells in blocks of five under offset v from the run's start, with the
// first block `first` cells long; -1 in a gap or outside.
int cell_in_run(float v, int n, int first, int cell, int gap) {
    if (v < 0 || cell <= 0) return -1;
    int base = 0;
    // After a shorter leading block, v is measured from the first whole one. With cell 20, gap 2
    // and first 2, v = 50 becomes 6 and hits cell 2, while 42 falls in the gap.
    if (first < 5) {
        if (v < first * cell) return static_cast<int>(v / cell);
        v -= first * cell + 2 * gap;
        if (v < 0) return -1;
        base = first;
    }
    const float block = 5.0f * cell + 2.0f * gap;
    const int b = static_cast<int>(v / block);
    const float within = v - b * block;
    if (within >= 5.0f * cell) return -1;
    const int result = base + 5 * b + static_cast<int>(within / cell);
    return result < n ? result : -1;
}

}  // namespace

int cell_at(const FieldSizes& s, float x, float y) {
    const float x0 = static_cast<float>(s.left_panel_width + s.frame + s.gap);
    // Columns pass 5 because their partial block comes last, where the check against n cuts it
    // off; rows are measured from the bottom, where the partial block comes first.
    const int c = cell_in_run(x - x0, s.width, 5, s.cell, s.gap);
    float y0 = static_cast<float>(s.frame + s.palette_band);
    if (s.doubled) y0 += s.gap + s.top_panel_height;
    const int r = cell_in_run(y - y0, s.height, partial(s.height), s.cell, s.gap);
    if (c < 0 || r < 0) return -1;
    return (s.height - 1 - r) * s.width + c;
}

int block_extent(int cells, bool first_margin, bool second_margin, int cell, int gap) {
    return cells * cell + (first_margin ? gap : 0) + (second_margin ? gap : 0);
}

std::vector<Block> tile(const FieldSizes& s) {
    const std::vector<Band> columns = columns_of(s);
    const std::vector<Band> rows = rows_of(s);
    const int board_columns = blocks_of(s.width);
    const int board_rows = blocks_of(s.height);
    std::vector<Block> blocks;
    blocks.reserve(columns.size() * rows.size());
    int y = s.frame + s.palette_band;
    for (const Band& row : rows) {
        int x = s.frame;
        for (const Band& column : columns) {
            Block b;
            b.x = x;
            b.y = y;
            b.width = column.cells;
            b.height = row.cells;
            b.edges = (column.first ? LEFT : 0) | (row.second ? TOP : 0) |
                      (column.second ? RIGHT : 0) | (row.first ? BOTTOM : 0);
            const bool board_column = column.kind == Band::BOARD;
            const bool board_row = row.kind == Band::BOARD;
            const bool side_panel =
                column.kind == Band::NEAR_PANEL || column.kind == Band::FAR_PANEL;
            const bool end_panel = row.kind == Band::NEAR_PANEL || row.kind == Band::FAR_PANEL;
            const bool has_size = b.width > 0 && b.height > 0;
            if (board_column && board_row && has_size) {
                b.place = Block_place::BOARD;
                // Row bands count from the bottom and block indexes from the top. With 3 block
                // rows and 3 block columns, the bottom left block gets index 6.
                b.index = column.index + (board_rows - 1 - row.index) * board_columns;
            } else if (column.kind == Band::NEAR_PANEL && board_row && has_size) {
                b.place = Block_place::LEFT_PANEL;
            } else if (board_column && row.kind == Band::FAR_PANEL && has_size) {
                b.place = Block_place::TOP_PANEL;
            }
            // Copies get panel and their first cells here, yet keep place FRAME, so place alone
            // does not find them.
            if (side_panel && board_row && has_size) {
                b.panel = true;
                b.copy = column.kind == Band::FAR_PANEL;
                b.first_clue_column = column.first_cell;
                // Board rows counted from the top: the band's top cell.
                b.first_board_row = s.height - row.first_cell - row.cells;
            } else if (end_panel && board_column && has_size) {
                b.panel = true;
                b.copy = row.kind == Band::NEAR_PANEL;
                const int panel_rows = s.clue_rows;
                // Turns the band's start from the bottom into the number of its top line. With 7
                // clue rows the top panel's bands give 2 and 0, the bottom copy's 5 and 0.
                b.first_clue_row = panel_rows - row.first_cell - row.cells;
                b.first_board_column = column.first_cell;
            }
            blocks.push_back(b);
            x += block_extent(column.cells, column.first, column.second, s.cell, s.gap);
        }
        y += block_extent(row.cells, row.first, row.second, s.cell, s.gap);
    }
    return blocks;
}

// Starts at the first cell not yet covered and marks what it takes, so each cell ends up in
// exactly one rectangle. Too few states give no rectangles.
std::vector<Rect> merge(const std::vector<int>& states, int width, int height) {
    std::vector<Rect> rects;
    if (width <= 0 || height <= 0 || static_cast<int>(states.size()) < width * height) return rects;
    std::vector<char> covered(static_cast<size_t>(width * height), 0);
    auto at = [&](int x, int y) { return static_cast<size_t>(y * width + x); };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (covered[at(x, y)]) continue;
            const int state = states[at(x, y)];
            int w = 1;
            while (x + w < width && !covered[at(x + w, y)] && states[at(x + w, y)] == state) ++w;
            // The width is fixed before growing down: states 1 1 over 1 0 give a 2 x 1 rectangle,
            // then a 1 x 1 for each cell of the second row.
            int h = 1;
            for (; y + h < height; ++h) {
                bool same = true;
                for (int i = x; i < x + w && same; ++i)
                    same = !covered[at(i, y + h)] && states[at(i, y + h)] == state;
                if (!same) break;
            }
            for (int j = y; j < y + h; ++j)
                for (int i = x; i < x + w; ++i) covered[at(i, j)] = 1;
            rects.push_back({x, y, w, h, state});
        }
    }
    return rects;
}

Point column_clue_position(const FieldSizes& s, int column, int i) {
    const int bx = s.frame + s.left_panel_width;
    const int by = s.frame + s.palette_band + s.inner_height - s.top_panel_height;
    return {static_cast<float>(bx + s.gap + column * s.cell + 2 * s.gap * (column / 5)),
            static_cast<float>(by + s.gap + i * s.cell + 2 * s.gap * (i / 5))};
}

Point column_clue_copy_position(const FieldSizes& s, int column, int i, int count) {
    const int by = s.frame + s.palette_band + s.inner_height - s.top_panel_height;
    // Cells from the board down to this clue's lower edge: 1 for the last clue, count for clue 0,
    // which keeps the top panel's order from top to bottom. The zero-based cell v - 1 picks the
    // block.
    const int v = count - i;
    Point p = column_clue_position(s, column, i);
    p.y = static_cast<float>(by - s.board_height - s.gap - v * s.cell - 2 * s.gap * ((v - 1) / 5));
    return p;
}

Point row_clue_position(const FieldSizes& s, int row, int i) {
    const int bx = s.frame + s.left_panel_width;
    const int by = s.frame + s.palette_band + s.inner_height - s.top_panel_height;
    return {static_cast<float>(bx - s.gap - (i + 1) * s.cell - 2 * s.gap * (i / 5)),
            static_cast<float>(by - s.gap - (row + 1) * s.cell - 2 * s.gap * (row / 5))};
}

Point row_clue_copy_position(const FieldSizes& s, int row, int i, int count) {
    const int bx = s.frame + s.left_panel_width;
    // The last clue lands next to the board, so the copy reads from left to right in the same
    // order as the left panel.
    const int v = count - 1 - i;
    Point p = row_clue_position(s, row, i);
    p.x = static_cast<float>(bx + s.board_width + s.gap + v * s.cell + 2 * s.gap * (v / 5));
    return p;
}

}  // namespace board_layout
