/*
 * Checks puzzles and builds them from solutions. validate_puzzle tests the board limits and the
 * colour list first, runs check_group over columns and then rows, looks at the solution last, and
 * returns at the first failure. puzzle_from_solution cuts the cells into lines, has clues_of_line
 * encode them, and reverses the runs into stored order. The functions share no state.
 */
#include "game/data/logic/puzzle_data.h"

#include <algorithm>

namespace {

// lines comes from a width or height already checked to be at least 1, so its conversion to size_t
// cannot wrap. The list sizes are compared before the loop because it indexes both lists by i.
std::optional<std::string> check_group(const std::vector<std::vector<int>>& clues,
                                       const std::vector<std::vector<int>>& colours, size_t lines,
                                       size_t colour_count, const char* name) {
    if (clues.size() != lines) return std::string(name) + ": wrong number of lines";
    if (!colours.empty() && colours.size() != lines)
        return std::string(name) + ": colour lines not aligned";
    for (size_t i = 0; i < lines; ++i) {
        if (clues[i].empty()) return std::string(name) + ": empty clue line";
        for (int v : clues[i])
            if (v < 0) return std::string(name) + ": negative clue";
        if (colours.empty()) continue;
        if (colours[i].size() != clues[i].size())
            return std::string(name) + ": colour line not aligned";
        for (int c : colours[i])
            if (c < 0 || static_cast<size_t>(c) >= colour_count)
                return std::string(name) + ": colour position outside the colour list";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> validate_puzzle(const Puzzle_data& p) {
    if (p.width < 1 || p.height < 1) return std::string("empty board");
    // This runs before cell_count() multiplies the sides; the largest accepted board has 126 * 128
    // = 16128 cells.
    if (p.width > MAX_PUZZLE_COLUMNS || p.height > MAX_PUZZLE_ROWS)
        return std::string("board too large");
    if (p.colors.empty()) return std::string("no colours");
    if (p.top_color.empty() != p.left_color.empty())
        return std::string("colour lines on one side only");
    if (auto e = check_group(p.top, p.top_color, p.width, p.colors.size(), "columns")) return e;
    if (auto e = check_group(p.left, p.left_color, p.height, p.colors.size(), "rows")) return e;
    if (!p.solution.empty()) {
        if (p.solution.size() != static_cast<size_t>(p.cell_count()))
            return std::string("solution size");
        for (int v : p.solution)
            if (v != -1 && std::find(p.colors.begin(), p.colors.end(), v) == p.colors.end())
                return std::string("solution holds an unknown colour");
    }
    return std::nullopt;
}

Line_clues clues_of_line(const std::vector<int>& cells) {
    Line_clues out;
    size_t i = 0;
    while (i < cells.size()) {
        if (cells[i] < 0) {
            ++i;
            continue;
        }
        // A run ends at a change of colour as well as at an empty cell: {-1, 2, 2, 0} gives
        // numbers {2, 1} and colors {2, 0}. j always passes i, since cells[i] equals itself, so
        // the outer loop advances.
        size_t j = i;
        while (j < cells.size() && cells[j] == cells[i]) ++j;
        out.numbers.push_back(static_cast<int>(j - i));
        out.colors.push_back(cells[i]);
        i = j;
    }
    if (out.numbers.empty()) {
        out.numbers.push_back(0);
        out.colors.push_back(0);
    }
    return out;
}

Puzzle_data puzzle_from_solution(int width, int height, const std::vector<int>& positions,
                                 const std::vector<int>& colors) {
    Puzzle_data p;
    p.width = width;
    p.height = height;
    p.colors = colors.empty() ? std::vector<int>{0} : colors;
    // One flag serves columns and rows, so both colour sides are filled or both stay empty, as
    // validate_puzzle demands.
    const bool colour = p.colors.size() > 1;
    auto at = [&](int x, int y) {
        size_t i = static_cast<size_t>(y) * width + x;
        return i < positions.size() ? positions[i] : -1;
    };
    auto add = [&](const std::vector<int>& line, std::vector<std::vector<int>>& clues,
                   std::vector<std::vector<int>>& colours) {
        Line_clues c = clues_of_line(line);
        // Numbers and colours are reversed together so that entry i of both still describes the
        // same run. Runs 2 then 1 from the top are stored as {1, 2}.
        std::reverse(c.numbers.begin(), c.numbers.end());  // stored order: from the far end
        std::reverse(c.colors.begin(), c.colors.end());
        clues.push_back(c.numbers);
        if (colour) colours.push_back(c.colors);
    };
    for (int x = 0; x < width; ++x) {
        std::vector<int> line;
        for (int y = 0; y < height; ++y) line.push_back(at(x, y));
        add(line, p.top, p.top_color);
    }
    for (int y = 0; y < height; ++y) {
        std::vector<int> line;
        for (int x = 0; x < width; ++x) line.push_back(at(x, y));
        add(line, p.left, p.left_color);
    }
    p.solution.reserve(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Clue colours stay positions, but the solution takes game colours: with colors {7,
            // 3}, position 1 is stored as 3.
            int v = at(x, y);
            p.solution.push_back(v >= 0 && static_cast<size_t>(v) < p.colors.size() ? p.colors[v]
                                                                                    : -1);
        }
    return p;
}
