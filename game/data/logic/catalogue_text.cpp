/*
 * Renders a puzzle as text for reading, and derives clue lines from a picture in the order the
 * catalogue stores them. describe gathers the puzzle's fields, passes its clue lines through
 * line_text and ends with the rows from picture. clues_of_picture works the other way, feeding
 * columns and then rows to add_line. The two directions share one convention: stored lines run
 * from the far end, so line_text reads them backwards and add_line reverses them.
 */
#include "game/data/logic/catalogue_text.h"

#include <algorithm>
#include <sstream>

#include "game/data/logic/puzzle_data.h"

namespace catalogue {

std::string line_text(const std::vector<int>& numbers, const std::vector<int>& colors) {
    std::string out;
    // The test happens before the decrement, so the unsigned index stops at 0 without wrapping.
    // Stored numbers {1, 3} with colours {1, 0} print as "3:0 1:1".
    for (size_t k = numbers.size(); k-- > 0;) {
        if (!out.empty()) out += ' ';
        out += std::to_string(numbers[k]);
        if (k < colors.size()) out += ':' + std::to_string(colors[k]);
    }
    return out;
}

std::vector<std::string> picture(Puzzle& puzzle) {
    const std::string bytes = puzzle.getRawSolution(true);
    // Colour is recognised by the presence of column colour clues, not by the colour list.
    const bool colour = !puzzle.getTopColor().empty();
    std::vector<std::string> rows;
    for (int y = 0; y < puzzle.height; ++y) {
        std::string row;
        for (int x = 0; x < puzzle.width; ++x) {
            const size_t i = static_cast<size_t>(y) * puzzle.width + x;
            // A solution shorter than width x height shows its missing cells as empty instead of
            // reading past the end.
            const int b = i < bytes.size() ? static_cast<signed char>(bytes[i]) : 0;
            row += b <= 0 ? '.' : colour ? static_cast<char>('a' + b - 1) : '#';
        }
        rows.push_back(row);
    }
    return rows;
}

std::string describe(Puzzle& p) {
    std::ostringstream out;
    out << "puzzle " << p.puzzle_id << " level " << p.level << " number " << p.number
        << (p.irregular ? " irregular" : "") << "\n";
    out << "size " << p.width << "x" << p.height << " clues " << p.nums_width << "x"
        << p.nums_height << "\n";
    out << "name " << p.name << "\n";
    out << "source " << p.source << "\n";
    out << "colors " << (p.colors.empty() ? "(black-and-white)" : p.colors) << "\n";
    const auto& top = p.getTop();
    const auto& left = p.getLeft();
    const auto& tc = p.getTopColor();
    const auto& lc = p.getLeftColor();
    // A named empty vector lets both branches of the conditional below be lvalues of one type, so
    // no clue line is copied.
    static const std::vector<int> none;
    for (size_t x = 0; x < top.size(); ++x)
        out << "column " << x << ": " << line_text(top[x], x < tc.size() ? tc[x] : none) << "\n";
    for (size_t y = 0; y < left.size(); ++y)
        out << "row " << y << ": " << line_text(left[y], y < lc.size() ? lc[y] : none) << "\n";
    for (const auto& row : picture(p)) out << row << "\n";
    return out.str();
}

namespace {

void add_line(const std::vector<int>& cells, bool colour, Lines& numbers, Lines& colors) {
    Line_clues line = clues_of_line(cells);
    std::reverse(line.numbers.begin(),
                 line.numbers.end());  // stored order: from the far end of the line
    std::reverse(line.colors.begin(), line.colors.end());
    numbers.push_back(line.numbers);
    // Black-and-white pictures leave the colour groups empty, which is how picture tells the two
    // kinds apart.
    if (colour) colors.push_back(line.colors);
}

}  // namespace

Clues clues_of_picture(int width, int height, const std::vector<int>& positions, bool colour) {
    Clues out;
    // Positions missing from a short list count as empty cells. The list runs row by row, so in a
    // picture 5 wide, x 2 and y 1 give index 7.
    auto at = [&](int x, int y) {
        const size_t i = static_cast<size_t>(y) * width + x;
        return i < positions.size() ? positions[i] : -1;
    };
    // Black-and-white runs are split only by empty cells.
    auto cell = [&](int x, int y) { return colour ? at(x, y) : (at(x, y) >= 0 ? 0 : -1); };
    for (int x = 0; x < width; ++x) {
        std::vector<int> line;
        // Cells are gathered from the top down and the rows below from left to right; add_line
        // does the reversing.
        for (int y = 0; y < height; ++y) line.push_back(cell(x, y));
        add_line(line, colour, out.top, out.top_color);
    }
    for (int y = 0; y < height; ++y) {
        std::vector<int> line;
        for (int x = 0; x < width; ++x) line.push_back(cell(x, y));
        add_line(line, colour, out.left, out.left_color);
    }
    return out;
}

}  // namespace catalogue
