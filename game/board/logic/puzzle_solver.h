// Complete solver for whole puzzles: does a puzzle have exactly one solution, and can it be solved
// line by line. Engine-free; reads no clock: the work is bounded by a step budget.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "game/data/logic/puzzle_data.h"

enum class Solution_count { none, unique, multiple, unknown };

struct Puzzle_solve_limits {
    long max_steps = 5000000;  // line solves; over the budget the count is unknown
    const std::atomic<bool>* cancelled = nullptr;
};

struct Puzzle_solve_result {
    Solution_count count = Solution_count::unknown;
    // Line solving alone (with the colour rule of crossing lines) decides every cell.
    bool line_solvable = false;
    // The first solution found: per cell -1 or a game colour; empty when none was found.
    std::vector<int> solution;
    long steps = 0;
    std::optional<std::string> error;  // the puzzle data is not valid
};

// Counts solutions up to two: line solving to a fixed point, then a depth-first search that tries
// each value of one undecided cell. The puzzle's stored solution is not used.
Puzzle_solve_result solve_puzzle(const Puzzle_data& puzzle, const Puzzle_solve_limits& limits = {});
