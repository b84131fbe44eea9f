// Puzzles made from a picture of their solution, for the board's tests and benchmarks.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/data/logic/catalogue_codec.h"
#include "game/data/logic/puzzle.h"

namespace board_puzzles {

// Rows of a solution picture: '.' empty, 'a' + k filled with colour position k ('#' is 'a').
using Picture = std::vector<std::string>;

inline int position_of(char c) {
    return c == '#' ? 0 : c - 'a';
}

// Runs of a line in the line's order: (length, colour position).
inline std::vector<std::pair<int, int>> runs_of(const std::string& line) {
    std::vector<std::pair<int, int>> runs;
    for (size_t i = 0; i < line.size();) {
        if (line[i] == '.') {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < line.size() && line[j] == line[i]) ++j;
        runs.push_back({static_cast<int>(j - i), position_of(line[i])});
        i = j;
    }
    return runs;
}

// A deterministic picture of any size with `colours` colour positions.
inline Picture pattern(int w, int h, int colours = 1) {
    Picture p(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x * 7 + y * 3 + x * y) % 5 < 2)
                p[static_cast<size_t>(y)][static_cast<size_t>(x)] =
                    colours == 1 ? '#' : static_cast<char>('a' + (x + y) % colours);
    return p;
}

// A puzzle whose clues come from the picture; `colors` is the JSON list of colour names (empty:
// black and white). Needs the cipher settings loaded (kelo::config).
inline std::shared_ptr<Puzzle> make_puzzle(const Picture& picture, const std::string& colors = "",
                                           int id = 100, int level = 2, int number = 11) {
    const int height = static_cast<int>(picture.size());
    const int width = height ? static_cast<int>(picture[0].size()) : 0;
    const bool colour = !colors.empty();
    catalogue::Lines top, left, top_color, left_color;
    int nums_width = 0, nums_height = 0;
    auto add = [&](const std::string& line, catalogue::Lines& clues, catalogue::Lines& colours,
                   int& most) {
        std::vector<int> c, k;
        const auto runs = runs_of(line);
        // Stored nearest the board first: a column from its bottom, a row from its right.
        for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
            c.push_back(it->first);
            k.push_back(it->second);
        }
        if (c.empty()) {
            c.push_back(0);
            k.push_back(0);
        }
        most = std::max(most, static_cast<int>(c.size()));
        clues.push_back(c);
        if (colour) colours.push_back(k);
    };
    for (int x = 0; x < width; ++x) {
        std::string column;
        for (int y = 0; y < height; ++y)
            column += picture[static_cast<size_t>(y)][static_cast<size_t>(x)];
        add(column, top, top_color, nums_height);
    }
    for (const std::string& row : picture) add(row, left, left_color, nums_width);
    std::string solution;
    for (const std::string& row : picture)
        for (char c : row) solution += static_cast<char>(c == '.' ? 0 : position_of(c) + 1);
    Puzzle_row r;
    r.id = id;
    r.puzzle_id = id;
    r.level = level;
    r.number = number;
    r.width = width;
    r.height = height;
    r.nums_width = nums_width;
    r.nums_height = nums_height;
    r.nums = catalogue::encode_text(catalogue::join_groups(top, left, top_color, left_color));
    r.colors = colors;
    r.solution = catalogue::encode_text(solution);
    return std::make_shared<Puzzle>(r);
}

// The states of a picture row by row: '#' or letters filled with the colour at that position,
// 'x' crossed, '.' empty.
inline std::vector<int> states_of(const Picture& picture, const std::vector<int>& colors = {0}) {
    std::vector<int> states;
    for (const std::string& row : picture)
        for (char c : row)
            states.push_back(c == '.'   ? -2
                             : c == 'x' ? -1
                                        : colors[static_cast<size_t>(position_of(c))]);
    return states;
}

}  // namespace board_puzzles
