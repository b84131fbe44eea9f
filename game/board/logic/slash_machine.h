// Line checks: which clue numbers of a line are proven satisfied. Engine-free; runs on the worker.
//
// A clue is satisfied when the placement of the clues packed from the line's start and the one
// packed from its end put that clue on the same cells, and all of them are filled. Example, clues
// 3 1 (line order) on F F F X F: both placements agree on both runs, so both are satisfied.
#pragma once

#include <cstdint>
#include <vector>

#include "game/board/logic/numbers.h"

class Slash_machine {
public:
    // numbers: clue lengths in stored order; colors: their game colours (empty: all 0).
    Slash_machine(const std::vector<int>& numbers, const std::vector<int>& colors);

    // One flag per clue in the line's order from its start; empty when no placement fits.
    std::vector<bool> get_slashes(const std::vector<int>& cells) const;

    // Places the clues from the line's start; false when the scan finds no placement.
    static bool fill(const std::vector<int>& line, Numbers& numbers);

private:
    Numbers _first;   // clues in the line's order
    Numbers _second;  // stored order: the line's order from its end
    int _count;
};

// The satisfied stored positions (ascending) of a line's clues. numbers and numbers_color are in
// stored order; numbers_color holds positions in colors and is empty in black-and-white puzzles.
// Bad data (a colour position outside colors, lists not aligned, no clue) gives an empty answer
// and false in *ok; nothing throws.
std::vector<int> check_line(const std::vector<int>& cells, const std::vector<int>& numbers,
                            const std::vector<int>& numbers_color, const std::vector<int>& colors,
                            bool* ok = nullptr);

// A line check as queued by a board: the line, its clues and the answer. The generation names the
// board that asked, so that an answer coming back after that board ended can be dropped.
struct Line_check {
    int x = -1;  // column, or -1 for a row
    int y = -1;  // row, or -1 for a column
    std::vector<int> cells;
    std::vector<int> numbers;
    std::vector<int> numbers_color;
    std::vector<int> colors;
    bool autocomplete = false;
    std::uint64_t generation = 0;
    std::vector<int> response;

    // Fills response; false on bad data (response empty).
    bool run() {
        bool ok = true;
        response = check_line(cells, numbers, numbers_color, colors, &ok);
        return ok;
    }
};

// A new generation token for a board; never 0, never repeated within the process.
std::uint64_t next_board_generation();
