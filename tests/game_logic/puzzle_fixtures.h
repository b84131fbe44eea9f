// Small puzzles for board-rule tests, drawn as text: '#' or a letter filled, '.' empty.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "game/data/logic/puzzle_data.h"

namespace fixtures {

// Rows of equal length. '#' is colour position 0; 'a', 'b', ... are positions 0, 1, ...
inline Puzzle_data puzzle(const std::vector<std::string>& rows,
                          const std::vector<int>& colors = {0}) {
    const int height = static_cast<int>(rows.size());
    const int width = height ? static_cast<int>(rows[0].size()) : 0;
    std::vector<int> positions;
    for (const auto& r : rows)
        for (char c : r) positions.push_back(c == '.' ? -1 : c == '#' ? 0 : c - 'a');
    return puzzle_from_solution(width, height, positions, colors);
}

// A random solution with the given fill ratio (percent) and colour count.
inline Puzzle_data random_puzzle(std::mt19937& rng, int width, int height, int percent,
                                 int colours = 1) {
    std::vector<int> positions(static_cast<size_t>(width) * height);
    for (auto& p : positions)
        p = static_cast<int>(rng() % 100) < percent ? static_cast<int>(rng() % colours) : -1;
    std::vector<int> colors;
    for (int c = 0; c < colours; ++c) colors.push_back(colours == 1 ? 0 : 3 + 2 * c);
    return puzzle_from_solution(width, height, positions, colors);
}

}  // namespace fixtures
