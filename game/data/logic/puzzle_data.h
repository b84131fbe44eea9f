// Plain puzzle data the board rules work on: clue lines, colours and solution of one puzzle.
// Engine-free. The catalogue's records convert to it; nothing here reads a database.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Clue lines are kept in stored order, nearest the board first: a column lists its runs from
// the bottom up, a row from the right end leftward. A line without runs is the single clue 0.
struct Puzzle_data {
    int width = 0;
    int height = 0;
    std::vector<std::vector<int>> top;   // one line per column, left to right
    std::vector<std::vector<int>> left;  // one line per row, top to bottom
    std::vector<std::vector<int>>
        top_color;  // colour positions aligned with top; empty in black-and-white
    std::vector<std::vector<int>>
        left_color;             // colour positions aligned with left; empty in black-and-white
    std::vector<int> colors;    // colour position -> game colour; {0} in black-and-white
    std::vector<int> solution;  // per cell in row order: -1 empty or a game colour; may be empty

    bool is_color() const { return !top_color.empty() || !left_color.empty(); }
    int cell_count() const { return width * height; }
};

// Largest boards the saved texts can hold.
constexpr int MAX_PUZZLE_COLUMNS = 126;
constexpr int MAX_PUZZLE_ROWS = 128;

// Returns a short description of the first fault, or nothing when the puzzle is sound:
// sizes within limits, one clue line per column and row, colour lines empty or aligned value for
// value, colour positions inside the colour list, clue values >= 0, solution empty or one known
// state per cell.
std::optional<std::string> validate_puzzle(const Puzzle_data& puzzle);

// The clue line of a run-length encoding, in line order (start to end), with the colour of each
// run. A line with no run gives the single clue 0 (colour position 0).
struct Line_clues {
    std::vector<int> numbers;
    std::vector<int> colors;  // colour positions
};
Line_clues clues_of_line(const std::vector<int>& cells_by_position);

// Builds a puzzle from a solution given as colour positions per cell (-1 empty, else a position in
// colors). Clues are derived in stored order; colour lines are filled when colors has more than
// one entry. The stored solution holds game colours.
Puzzle_data puzzle_from_solution(int width, int height, const std::vector<int>& positions,
                                 const std::vector<int>& colors = {0});
