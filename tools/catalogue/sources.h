// Readable puzzle sources of the catalogue builder.
//
// A catalogue folder holds catalogue.txt (its kind and levels) and puzzle files (*.txt, read in
// name order). In catalogue.txt:
//   kind bw | color
//   level <level id> <page size> <name key>
// A puzzle block:
//   puzzle <id> <level id> [irregular]
//   name <name key>
//   source <credit text>
//   colors <char>=<colour name> ...     (colour catalogues; '.' is always empty)
//   picture
//   <one line per row of the picture>
// A blank line ends the picture. In black-and-white any character other than '.' is a filled
// cell. Outside pictures '#' starts a comment line.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace catalogue_tool {

struct Level_source {
    int level_id = 0;
    int page_size = 0;
    std::string name;
    int count = 0;     // set by the builder
    int wi_count = 0;  // set by the builder
};

struct Puzzle_source {
    std::string file;
    int line = 0;
    int id = 0;
    int level = 0;
    bool irregular = false;
    std::string name;
    std::string source;
    std::vector<std::pair<char, std::string>> palette;  // in colour-position order
    std::vector<std::string> rows;

    int width() const { return rows.empty() ? 0 : static_cast<int>(rows.front().size()); }
    int height() const { return static_cast<int>(rows.size()); }
};

struct Catalogue_source {
    bool colour = false;
    std::vector<Level_source> levels;
    std::vector<Puzzle_source> puzzles;  // in file order
};

// Reads a catalogue folder; on a fault, returns false with a message naming file and line.
bool read_catalogue(const std::string& folder, Catalogue_source& out, std::string& error);
// Reads the puzzle blocks of one file (used for loose candidate files too).
bool read_puzzles(const std::string& path, bool colour, std::vector<Puzzle_source>& out,
                  std::string& error);

// Colour positions per cell in row order (-1 empty); false with a message for an unknown
// character or rows of unequal length.
bool picture_positions(const Puzzle_source& p, bool colour, std::vector<int>& out,
                       std::string& error);

}  // namespace catalogue_tool
