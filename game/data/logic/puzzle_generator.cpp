/*
 * Generates random puzzles whose size, fill and colour count follow from the id. draw_board fills
 * a Board from the two generators passed in; encode then scans it for clues and packs clues,
 * solution and colour names into a Puzzle_row. State lives in those generators, so the order of
 * draws is part of the result: adding, dropping or moving a draw changes what a given seed
 * produces.
 */
#include "game/data/logic/puzzle_generator.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace puzzle_generator {

namespace {

constexpr int64_t MODULUS = 2147483647;  // 2^31 - 1

// Appends a finished run, if any, to the line being scanned.
struct Line_scan {
    std::vector<int> numbers;
    std::vector<int> colors;
    int count = 0;
    int previous = -1;

    void flush() {
        if (count > 0) {
            numbers.push_back(count);
            colors.push_back(previous);
            count = 0;
        }
    }
    // Flushing before previous is updated gives the finished run its own colour. Feeding 1, 1, -1,
    // 0 and then finishing gives numbers {2, 1} and colors {1, 0}; the empty cell flushes the 2
    // and starts no count.
    void add(int value) {
        if (value != previous) flush();
        if (value >= 0) ++count;
        previous = value;
    }
    void finish(catalogue::Lines& clue_lines, catalogue::Lines* color_lines) {
        flush();
        if (numbers.empty()) {
            numbers.push_back(0);
            colors.push_back(0);
        }
        clue_lines.push_back(std::move(numbers));
        if (color_lines != nullptr) color_lines->push_back(std::move(colors));
    }
};

}  // namespace

uint32_t seed_from_seconds(int64_t seconds) {
    int64_t s = seconds % MODULUS;
    // The remainder of a negative time is negative, so -1 becomes 2147483646. Zero is replaced
    // because a generator that only multiplies would stay at 0.
    if (s < 0) s += MODULUS;
    return s == 0 ? 1u : static_cast<uint32_t>(s);
}

int uniform(Random& random, int a, int b) {
    // A range of one value returns without advancing the generator, so later draws are not
    // shifted.
    if (b <= a) return a;
    return std::uniform_int_distribution<int>(a, b)(random);
}

float size_factor(int id) {
    int j = (id - FIRST_ID) % 12;
    if (j < 0) j += 12;
    return static_cast<float>(j) / 11.0f;
}

float growth(int id) {
    return static_cast<float>(id - FIRST_ID) / 23.0f;
}

int threshold(int id) {
    return static_cast<int>(40.0f + (1.0f - growth(id)) * 40.0f);
}

// For id 1856 the factor is 5 / 11, giving sides from int(14.09) = 14 to int(19.36) = 19.
int min_side(int id) {
    return static_cast<int>(5.0f + 20.0f * size_factor(id));
}

int max_side(int id) {
    return static_cast<int>(8.0f + 25.0f * size_factor(id));
}

int colors_count(int id, int palette_size, Random& random) {
    // With one distinct colour, most is 1 and uniform returns its lower bound 2; draw_board then
    // caps that to 1.
    const int most = std::min(palette_size, static_cast<int>(2.0f + 4.0f * size_factor(id)));
    return uniform(random, 2, most);
}

Clues scan_clues(int width, int height, const std::vector<int>& cells, bool with_colors) {
    Clues out;
    auto at = [&](int x, int y) {
        const size_t i =
            static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
        return i < cells.size() ? cells[i] : -1;
    };
    for (int x = 0; x < width; ++x) {
        Line_scan line;
        // Walking from the far end yields stored order directly, with no reversal afterwards.
        for (int y = height - 1; y >= 0; --y) line.add(at(x, y));
        line.finish(out.top, with_colors ? &out.top_color : nullptr);
    }
    for (int y = 0; y < height; ++y) {
        Line_scan line;
        for (int x = width - 1; x >= 0; --x) line.add(at(x, y));
        line.finish(out.left, with_colors ? &out.left_color : nullptr);
    }
    return out;
}

Board draw_board(int id, int k, bool with_colors, const std::vector<Palette_color>& palette,
                 Random& colors_random, Random& random) {
    Board board;
    const int low = min_side(id);
    const int high = max_side(id);
    board.width = uniform(random, low, high);
    board.height = uniform(random, low, high);

    if (with_colors && !palette.empty()) {
        // Distinct game colours: a palette with repeated entries must not stall the draw.
        std::vector<int> distinct;
        for (const auto& c : palette) {
            if (std::find(distinct.begin(), distinct.end(), c.index) == distinct.end())
                distinct.push_back(c.index);
        }
        const int available = static_cast<int>(distinct.size());
        if (k <= 0) k = colors_count(id, available, colors_random);
        // Without this cap the loop below could never collect k different game colours and would
        // not end.
        k = std::min(k, available);
        std::vector<int> chosen_indexes;
        while (static_cast<int>(board.colors.size()) < k) {
            const int p = uniform(random, 0, static_cast<int>(palette.size()) - 1);
            const int index = palette[static_cast<size_t>(p)].index;
            if (std::find(chosen_indexes.begin(), chosen_indexes.end(), index) !=
                chosen_indexes.end())
                continue;
            chosen_indexes.push_back(index);
            // The palette position p is kept, not the game colour, because encode uses it to look
            // up the name.
            board.colors.push_back(p);
        }
    }

    board.cells.assign(static_cast<size_t>(board.width) * static_cast<size_t>(board.height), -1);
    const int limit = threshold(id);
    const int k_chosen = static_cast<int>(board.colors.size());
    // run counts filled cells still to get the current colour. Empty cells do not reduce it and it
    // carries over row ends, so one drawn run may show up as several clue runs. Without colours,
    // color stays 0.
    int run = 0;
    int color = 0;
    for (int& cell : board.cells) {
        // m takes 101 values, so limit 80 fills about 79% of the cells and limit 40 about 40%.
        const int m = uniform(random, 0, 100);
        if (m >= limit) continue;
        if (run == 0) {
            run = uniform(random, 1, board.width);
            if (k_chosen > 0) color = uniform(random, 0, k_chosen - 1);
        }
        cell = color;
        --run;
    }
    return board;
}

Puzzle_row encode(int id, const Board& board, bool with_colors,
                  const std::vector<Palette_color>& palette) {
    const Clues clues = scan_clues(board.width, board.height, board.cells, with_colors);

    Puzzle_row row;
    row.puzzle_id = id;
    row.level = RANDOM_LEVEL;
    row.number = id - FIRST_ID;
    row.wi_number = row.number;
    row.name = "Random";
    row.source = "";
    // Id 1862 gives 11 / 23 * 100 = 47.8, stored as "47".
    row.cycles =
        std::to_string(static_cast<int>(static_cast<float>(id - FIRST_ID) / 23.0f * 100.0f));
    row.width = board.width;
    row.height = board.height;
    row.size = board.width * board.height;
    // The most clue numbers of any row and of any column (an empty line shows its single 0).
    for (const auto& line : clues.left)
        row.nums_width = std::max(row.nums_width, static_cast<int>(line.size()));
    for (const auto& line : clues.top)
        row.nums_height = std::max(row.nums_height, static_cast<int>(line.size()));
    row.nums = catalogue::encode_text(
        catalogue::join_groups(clues.top, clues.left, clues.top_color, clues.left_color));

    std::string solution;
    solution.reserve(board.cells.size());
    // The shift by one makes empty cells byte 0 and colour position 0 byte 1.
    for (int v : board.cells) solution.push_back(static_cast<char>(v + 1));
    row.solution = catalogue::encode_text(solution);

    if (!board.colors.empty()) {
        nlohmann::json names = nlohmann::json::array();
        for (int p : board.colors) {
            if (p >= 0 && static_cast<size_t>(p) < palette.size())
                names.push_back(palette[static_cast<size_t>(p)].name);
        }
        // With replace, a name that is not valid UTF-8 gets substitute characters; the default
        // handler would throw.
        row.colors = names.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return row;
}

Puzzle_row generate(int id, int k, bool with_colors, const std::vector<Palette_color>& palette,
                    Random& colors_random, Random& random) {
    return encode(id, draw_board(id, k, with_colors, palette, colors_random, random), with_colors,
                  palette);
}

}  // namespace puzzle_generator
