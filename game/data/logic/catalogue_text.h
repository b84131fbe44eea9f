// Readable text of catalogue puzzles: clue lines in reading order and the solution picture.
// Used by the catalogue dumper and by checks of the shipped catalogues. Engine-free.
#pragma once

#include <string>
#include <vector>

#include "game/data/logic/puzzle.h"

namespace catalogue {

// A clue line in reading order (top to bottom, left to right), as "3 1"; colour lines append
// the colour position of each number after a colon: "3:0 1:1".
std::string line_text(const std::vector<int>& stored_numbers,
                      const std::vector<int>& stored_colors);
// The solution as rows of characters: '.' empty, '#' filled in black-and-white, 'a' + position
// in colour puzzles.
std::vector<std::string> picture(Puzzle& puzzle);
// Several lines: id, level, number, size, name, source, colours, column and row clues (reading
// order), the picture.
std::string describe(Puzzle& puzzle);

// Clue lines derived from a picture of colour positions per cell (-1 empty), in stored order
// (columns from the bottom up, rows from the right leftward). Colour lines are filled when
// `colour` is true.
struct Clues {
    Lines top, left, top_color, left_color;
};
Clues clues_of_picture(int width, int height, const std::vector<int>& positions, bool colour);

}  // namespace catalogue
