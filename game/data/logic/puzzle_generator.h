// The random puzzle generator's rules as plain functions: sizes, colour counts, the fill and the
// clue scan, producing the stored columns of a generated puzzle. The minstd state is passed in,
// so a seed gives the same puzzle everywhere. Engine-free; reads no clock and no global state.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game/data/logic/catalogue_codec.h"
#include "game/data/logic/puzzle.h"

namespace puzzle_generator {

// Ids of the generated puzzles, inclusive; their level is RANDOM_LEVEL.
constexpr int FIRST_ID = 1851;
constexpr int LAST_ID = 1874;
constexpr int COUNT = LAST_ID - FIRST_ID + 1;
constexpr int RANDOM_LEVEL = -1;

// Minimal standard generator: multiplier 16807, increment 0, modulus 2^31 - 1.
using Random = std::minstd_rand0;

// A seed from a time in seconds: seconds mod (2^31 - 1), with 0 replaced by 1.
uint32_t seed_from_seconds(int64_t seconds);
// A uniform integer of [a, b] (a when b < a).
int uniform(Random& random, int a, int b);

// ((id - 1851) mod 12) / 11: 0 for 1851 and 1863, 1 for 1862 and 1874.
float size_factor(int id);
// (id - 1851) / 23: 0 for 1851, 1 for 1874.
float growth(int id);
// int(40 + (1 - growth) * 40): 80 for 1851 down to 40 for 1874.
int threshold(int id);
// Inclusive range of widths and heights: int(5 + 20 s) to int(8 + 25 s).
int min_side(int id);
int max_side(int id);
// U[2, min(palette size, int(2 + 4 s))]; palette_size is the number of distinct colours.
int colors_count(int id, int palette_size, Random& random);

// A colour the generator may choose: its game colour index and its name in the colour table.
struct Palette_color {
    int index = 0;
    std::string name;
};

// The clue lines of a board in stored order: columns left to right, each from the bottom up;
// rows top to bottom, each from the right end leftward. With colours, a change of colour ends a
// run and the colour lines hold each run's colour position; without, they stay empty. A line
// without runs is the single value 0 (colour 0).
struct Clues {
    catalogue::Lines top, left, top_color, left_color;
};
// cells: width x height values in row order, -1 empty, else a colour position.
Clues scan_clues(int width, int height, const std::vector<int>& cells, bool with_colors);

// One generated puzzle before encoding.
struct Board {
    int width = 0;
    int height = 0;
    std::vector<int> cells;   // row order, -1 empty, else a position in colors
    std::vector<int> colors;  // positions -> index into the palette, in the order chosen
};

// Draws the size, the colour set (with_colors only: k distinct palette entries, k capped at the
// number of distinct game colours of the palette; k = 0 draws colors_count) and the cells.
Board draw_board(int id, int k, bool with_colors, const std::vector<Palette_color>& palette,
                 Random& colors_random, Random& random);

// The stored columns of a generated puzzle: puzzle_id = id, level -1, number = wi_number =
// id - 1851, name "Random", empty source, cycles int((id - 1851) / 23 * 100), nums, colors
// (a JSON array of the chosen names, "" without colours) and solution in their stored forms.
Puzzle_row encode(int id, const Board& board, bool with_colors,
                  const std::vector<Palette_color>& palette);

// draw_board followed by encode.
Puzzle_row generate(int id, int k, bool with_colors, const std::vector<Palette_color>& palette,
                    Random& colors_random, Random& random);

}  // namespace puzzle_generator
